// The video recordings of one main window: the record button and the Capture Video command start
// and stop them. Each runs on one of three engines (recordingengine.h) and ends as one file named
// and placed as stills are, with the saved badge when the stop came from the button. The
// "advanced" capture engine preference films the window (ScreenCaptureEngine), otherwise the
// canvas picture is streamed (RendererStreamEngine); either hands over to the next when it cannot
// record, down to the frame recorder (FrameRecorderEngine).
//
// Only one recording exists at a time and stills wait while it runs or is saved. A new document
// state (another document, another version of it) cancels it and removes its partial file.
#pragma once

#include "recordingengine.h"

#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <optional>

class CaptureDestination;
class CaptureFeedbackBadge;
class CaptureRecordingController;
class CurrentSession;
class EditorClock;
class MainWindowSettingsSource;
class SarnPreferencesStore;
class SessionNotices;

// The engines a window records with, one of each kind.
struct RecordingEngines
{
    RecordingEngine &screenCapture;
    RecordingEngine &rendererStream;
    RecordingEngine &frameRecorder;
};

class VideoRecordingFlow : public QObject
{
    Q_OBJECT

public:
    using Engine = SarnRecordingEngineKind;

    // All of them must outlive the flow.
    VideoRecordingFlow(CurrentSession &session, const SarnPreferencesStore &preferences,
                       const MainWindowSettingsSource &settings,
                       CaptureRecordingController &capture, CaptureDestination &destination,
                       CaptureFeedbackBadge &badge, SessionNotices &notices, EditorClock &clock,
                       RecordingEngines engines, QObject *parent = nullptr);
    ~VideoRecordingFlow() override;

    // The engine of the recording running or being saved; None without one.
    Engine engine() const;
    // The file the running recording goes to; empty when none.
    QString outputPath() const { return m_outputPath; }

    // Stops a running recording, otherwise starts one. The record button passes true (the badge
    // shows when the file is saved), the menu command false.
    void toggleVideoRecording(bool showsCompletionFeedback);
    // Also the panel's stop button and the window going away, without the badge.
    void stopVideoRecording(bool showsCompletionFeedback);
    // Ends everything at once; the partial file goes too when discardingOutput.
    void resetVideoRecording(bool discardingOutput);

Q_SIGNALS:
    // A recording's file was written (also when no badge shows).
    void recordingSaved(const QString &path);

private:
    void startVideoRecording();
    void startWithOutput(const QString &path);
    void startEngine(Engine kind, const QString &path);
    RecordingEngine &engineOf(Engine kind) const;
    void connectEngine(RecordingEngine &engine);

    void restartElapsed(RecordingEngine *engine);
    void engineEndedRecording(RecordingEngine *engine);
    void engineSaved(RecordingEngine *engine, const QString &path);
    void engineFailed(RecordingEngine *engine, const QString &message);
    void handOver(RecordingEngine *engine, Engine next, const std::optional<QString> &errorText);
    void failRecording(const QString &message);

    void startRecordingTimer(std::chrono::milliseconds interval);
    void stopRecordingTimer();
    void recordingTimerTick();
    void updateElapsed();
    bool takeCompletionFeedback();

    CurrentSession &m_session;
    const SarnPreferencesStore &m_preferences;
    const MainWindowSettingsSource &m_settings;
    CaptureRecordingController &m_capture;
    CaptureDestination &m_destination;
    CaptureFeedbackBadge &m_badge;
    SessionNotices &m_notices;
    EditorClock &m_clock;
    std::array<RecordingEngine *, 3> m_engines;

    // The engine of the recording running or being saved.
    RecordingEngine *m_active = nullptr;
    QString m_outputPath;
    std::optional<std::chrono::steady_clock::time_point> m_startedAt;
    quint64 m_timerToken = 0;
    std::chrono::milliseconds m_timerInterval{0};
    // Counts document states and starts: a folder panel answered late starts nothing.
    quint64 m_generation = 0;
    bool m_isChoosingOutput = false;
};
