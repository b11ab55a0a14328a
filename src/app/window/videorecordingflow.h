// The video recordings of one main window: the record button and the Capture Video command
// start and stop them; each runs on one of three engines and ends as one file named and placed as
// stills are, with the saved badge when the stop came from the button.
//
// - Screen capture (the "advanced" engine): the window's own rendering of the canvas is filmed,
//   with the computer's sound when asked, while a floating panel shows the running time.
// - Renderer stream (the "standard" engine): the page records its canvas and sends the file in
//   pieces; at the end it is rewritten as the chosen format (H.264 in MP4 or MOV, or WebM).
// - Frame recorder: the renderer is asked for one picture at a time, 15 a second, and the window
//   encodes them itself. It takes over when neither of the others can record.
//
// Only one recording exists at a time and stills wait while it runs or is saved. A new document
// state (another document, another version of it) cancels it and removes its partial file.
#pragma once

#include <capture/capturerecords.h>
#include <capture/recordingfailure.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <memory>
#include <optional>

class CaptureDestination;
class CaptureRecordingController;
class CaptureRequestPort;
class EditorClock;
class MainWindowSettingsSource;
class MainWindowState;
class SarnCaptureAudioSource;
class SarnCaptureFrameSource;
class SarnCaptureRegion;
class SarnErrorNotice;
class SarnPreferencesStore;
class SarnRecordingConverter;
class SarnRecordingHUDController;
class SarnStreamCaptureRecorder;
class SarnVideoFrameRecorder;
class SarnWebVideoChunkRecorder;
class StillCaptureFlow;
enum class SarnVideoContainer;

// Where the renderer's recorder gets its commands: the window's renderer.
class VideoRecordingCommandPort
{
public:
    virtual ~VideoRecordingCommandPort() = default;
    virtual void sendVideoRecordingCommand(const SarnVideoRecordingCommand &command) = 0;
};

// What a screen recording films and listens to: the window's canvas and the computer's sound.
class ScreenCaptureSources
{
public:
    virtual ~ScreenCaptureSources() = default;
    // None when there is no window to film.
    virtual std::unique_ptr<SarnCaptureFrameSource> makeFrameSource() = 0;
    virtual std::unique_ptr<SarnCaptureAudioSource> makeAudioSource() = 0;
};

class VideoRecordingFlow : public QObject
{
    Q_OBJECT

public:
    enum class Engine { None, ScreenCapture, RendererStream, FrameRecorder };

    static constexpr int kFrameRecorderRate = 15;
    static constexpr int kRendererStreamRate = 60;
    static constexpr std::chrono::milliseconds framePeriod{1000 / kFrameRecorderRate};
    static constexpr std::chrono::milliseconds elapsedPeriod{200};
    // A picture the renderer has not sent by then will not come; the next tick asks again.
    static constexpr std::chrono::milliseconds frameAnswerTimeout{1000};
    // The page's end of a stopped stream recording that has not come by then will not come.
    static constexpr std::chrono::milliseconds streamFinishTimeout{10000};

    // All of them must outlive the flow.
    VideoRecordingFlow(MainWindowState &state, const SarnPreferencesStore &preferences,
                       const MainWindowSettingsSource &settings,
                       CaptureRecordingController &capture, CaptureDestination &destination,
                       StillCaptureFlow &stills, SarnErrorNotice &notice, EditorClock &clock,
                       CaptureRequestPort &frames, VideoRecordingCommandPort &renderer,
                       const SarnCaptureRegion &region, ScreenCaptureSources &screen,
                       SarnRecordingHUDController &hud, QObject *parent = nullptr);
    ~VideoRecordingFlow() override;

    Engine engine() const { return m_engine; }
    // The file the running recording goes to; empty when none.
    QString outputPath() const { return m_outputPath; }

    // Stops a running recording, otherwise starts one. The record button passes true (the badge
    // shows when the file is saved), the menu command false.
    void toggleVideoRecording(bool showsCompletionFeedback);
    // Also the panel's stop button and the window going away, without the badge.
    void stopVideoRecording(bool showsCompletionFeedback);
    // Ends everything at once; the partial file goes too when discardingOutput.
    void resetVideoRecording(bool discardingOutput);

    // The renderer's answer to a picture request of the frame recorder.
    void appendRecordedVideoFrame(const SarnCaptureEvent &event);
    // Every report of the page's recorder that a library save did not take.
    void handleVideoRecordingEvent(const SarnVideoRecordingEvent &event);

    // The types the page's recorder is asked for, most wanted first: the chosen format's own,
    // then any other this system can rewrite into it.
    static QStringList streamMimeTypeCandidates(const QString &extension);

Q_SIGNALS:
    // A recording's file was written (also when no badge shows).
    void recordingSaved(const QString &path);

private:
    void startVideoRecording();
    void startWithOutput(const QString &path);
    void startFrameRecording(const QString &path);
    void startScreenCaptureRecording(const QString &path);
    void startWebStreamRecording(const QString &path);

    void startRecordingTimer(bool requestsFrames, std::chrono::milliseconds interval);
    void stopRecordingTimer();
    void recordingTimerTick();
    void requestVideoFrame();
    void updateElapsed();

    void finishFrameRecording(const std::optional<QString> &path,
                              const std::optional<SarnRecordingFailure> &failure);
    void handleScreenCaptureStartFailure(SarnStreamCaptureRecorder *recorder,
                                         const SarnRecordingFailure &failure);
    void finishScreenCaptureRecording(const std::optional<QString> &path,
                                      const std::optional<SarnRecordingFailure> &failure);
    void finishWebStreamRecording();
    void giveUpWaitingForStream();
    void completeWebStreamRecording(const std::optional<QString> &pagePath,
                                    const std::optional<SarnRecordingFailure> &failure);
    void convertedWebStreamRecording(const std::optional<QString> &path,
                                     const std::optional<SarnRecordingFailure> &failure);
    void fallBackToFrameRecording(const std::optional<QString> &errorText);

    void showSavedVideoFeedback(const QString &path, bool showsCompletionFeedback);
    void failVideoRecording(const QString &message);
    // Ends with the failure's message as an error, nothing kept.
    void abandonRecording(const SarnRecordingFailure &failure);
    bool takeCompletionFeedback();
    void endSaving();

    void cancelStreamRecorder(bool removingOutput);
    void cancelFrameRecorder();
    void closeWebVideoRecorder(bool removingOutput);
    void releaseFinishing();
    // The screen capture is over: its HUD closes and the window shows its chrome again.
    void endScreenCaptureChrome();

    MainWindowState &m_state;
    const SarnPreferencesStore &m_preferences;
    const MainWindowSettingsSource &m_settings;
    CaptureRecordingController &m_capture;
    CaptureDestination &m_destination;
    StillCaptureFlow &m_stills;
    SarnErrorNotice &m_notice;
    EditorClock &m_clock;
    CaptureRequestPort &m_frames;
    VideoRecordingCommandPort &m_renderer;
    const SarnCaptureRegion &m_region;
    ScreenCaptureSources &m_screen;
    SarnRecordingHUDController &m_hud;

    Engine m_engine = Engine::None;
    QString m_outputPath;
    std::optional<std::chrono::steady_clock::time_point> m_startedAt;
    quint64 m_timerToken = 0;
    bool m_timerRequestsFrames = false;
    std::chrono::milliseconds m_timerInterval{0};
    // Counts document states and starts: a folder panel answered late starts nothing.
    quint64 m_generation = 0;
    bool m_isChoosingOutput = false;

    std::unique_ptr<SarnVideoFrameRecorder> m_videoRecorder;
    QUuid m_pendingFrameRequestID;
    // The picture requests of the running frame recording, the latest few.
    QList<QUuid> m_frameRequestsAsked;
    static constexpr int kFrameRequestsRemembered = 8;
    // The latest picture encoded, held again at the stop.
    QByteArray m_lastVideoFrame;
    quint64 m_frameTimeoutToken = 0;

    std::unique_ptr<SarnStreamCaptureRecorder> m_streamRecorder;

    std::unique_ptr<SarnWebVideoChunkRecorder> m_webVideoRecorder;
    std::optional<QUuid> m_webVideoRecordingID;
    bool m_webVideoHasReceivedChunks = false;
    quint64 m_streamFinishToken = 0;

    // A recording being finished after its stop: it outlives the running state.
    std::unique_ptr<QObject> m_finishing;
    // The rewrite of the running recording's page file; others still running are abandoned.
    SarnRecordingConverter *m_converter = nullptr;
};
