// The still captures of one main window: a request from the still button (which shows the saved
// badge) or the menu command (which does not) gets its file first, flies the previous picture
// towards the button, and asks the renderer for a picture; the answer is decoded, encoded in the
// chosen image format and written atomically. Answers are routed here: a library cover first,
// then recording frames, then the pending still (only the answer to its own request). A still
// whose answer does not come within the time-out is given up with a notice, so the button works
// again. A new document state forgets the pending still; another document also forgets the
// folder chosen for the last one.
#pragma once

#include <capture/capturerecords.h>

#include <QObject>
#include <QUuid>

#include <chrono>
#include <optional>

class AccountSaveCoordinator;
class CaptureDestination;
class CaptureRecordingController;
class EditorClock;
class MainWindowSettingsSource;
class MainWindowState;
class SarnErrorNotice;
class SarnPreferencesStore;

// Where capture requests go: the window's renderer.
class CaptureRequestPort
{
public:
    virtual ~CaptureRequestPort() = default;
    virtual void requestCapture(const SarnCaptureRequest &request) = 0;
};

class StillCaptureFlow : public QObject
{
    Q_OBJECT

public:
    // The answer the page has not given by then will not come.
    static constexpr std::chrono::milliseconds answerTimeout{5000};
    static constexpr std::chrono::milliseconds flyoutLifetime{410};
    static constexpr std::chrono::milliseconds feedbackLifetime{500};

    // All of them must outlive the flow.
    StillCaptureFlow(MainWindowState &state, const SarnPreferencesStore &preferences,
                     const MainWindowSettingsSource &settings, CaptureRecordingController &capture,
                     CaptureDestination &destination, AccountSaveCoordinator &accounts,
                     SarnErrorNotice &notice, EditorClock &clock, CaptureRequestPort &renderer,
                     QObject *parent = nullptr);

    // Nothing happens while capture is not allowed, without a document, while a still is
    // pending or its folder is being chosen, or while a recording runs or is being saved.
    void requestStillCapture(bool showsButtonFeedback);
    // Every answer of the renderer to a capture request.
    void handleCaptureEvent(const SarnCaptureEvent &event);
    // The badge, when the capture came from the button; it goes 0.5 s later.
    void showCaptureFeedback(const CaptureFeedback &feedback, bool showsButtonFeedback);

Q_SIGNALS:
    // An answer to a recording's picture request, for the recording to take.
    void videoFrameCaptured(const SarnCaptureEvent &event);

private:
    void startStillCapture(const QString &path, bool showsButtonFeedback);
    void saveStillCapture(const SarnCaptureEvent &event);
    void giveUpStillCapture(const QUuid &requestID);
    void showStillCaptureFlyout();
    void clearPendingStill();
    void resetForDocument();

    MainWindowState &m_state;
    const SarnPreferencesStore &m_preferences;
    const MainWindowSettingsSource &m_settings;
    CaptureRecordingController &m_capture;
    CaptureDestination &m_destination;
    AccountSaveCoordinator &m_accounts;
    SarnErrorNotice &m_notice;
    EditorClock &m_clock;
    CaptureRequestPort &m_renderer;
    // The request the pending still waits for; answers to others are not its.
    QUuid m_pendingRequestID;
    quint64 m_timeoutToken = 0;
    // Counts document states: a panel answered after the state changed starts nothing.
    quint64 m_documentGeneration = 0;
};
