// The still captures of one main window: a request from the still button (which shows the saved
// badge) or the menu command (which does not) gets its file first, flies the previous picture
// towards the button, and asks for the canvas picture (canvaspicture.h), whose answer comes back
// here alone.
// The answer is decoded, encoded in the chosen image format and written atomically on a worker;
// the still stays pending until its file is written, so nothing else starts meanwhile. A still
// whose answer does not come within the time-out is given up with a notice, so the button works
// again. A new document state forgets the pending still (its answer and its file are no longer
// wanted); another document also forgets the folder chosen for the last one.
#pragma once

#include <capture/capturerecords.h>

#include <QObject>
#include <QUuid>

#include <chrono>
#include <memory>
#include <optional>

class CaptureDestination;
class CaptureFeedbackBadge;
class CaptureRecordingController;
class CaptureRequestPort;
class CurrentSession;
class EditorClock;
class MainWindowSettingsSource;
class QThreadPool;
class SarnPreferencesStore;
class SarnStillSaveTicket;
class SessionNotices;
struct SarnStillSave;
struct SarnStillSaveResult;

class StillCaptureFlow : public QObject
{
    Q_OBJECT

public:
    // The answer the page has not given by then will not come. The page settles every request
    // of its own (the tool's frame has 3.2 s to draw), so this only catches a page that is gone;
    // on a loaded machine a drawn picture still takes seconds more to be composed, encoded and
    // sent (up to 4.6 s measured), and a tighter limit threw those stills away.
    static constexpr std::chrono::milliseconds answerTimeout{15000};
    static constexpr std::chrono::milliseconds flyoutLifetime{410};

    // All of them must outlive the flow; the stills are saved on the worker pool.
    StillCaptureFlow(CurrentSession &session, const SarnPreferencesStore &preferences,
                     const MainWindowSettingsSource &settings, CaptureRecordingController &capture,
                     CaptureDestination &destination, CaptureFeedbackBadge &badge,
                     SessionNotices &notices, EditorClock &clock, CaptureRequestPort &renderer,
                     QThreadPool &work, QObject *parent = nullptr);
    // A still being saved is not written once the flow is gone.
    ~StillCaptureFlow() override;

    // Nothing happens while capture is not allowed, without a document, while a still is
    // pending or its folder is being chosen, or while a recording runs or is being saved.
    void requestStillCapture(bool showsButtonFeedback);

private:
    void startStillCapture(const QString &path, bool showsButtonFeedback);
    void takeAnswer(const SarnCaptureEvent &event);
    void saveStillCapture(const SarnCaptureEvent &event);
    void stillSaved(quint64 generation, const std::optional<QString> &pageError,
                    const SarnStillSave &save, const SarnStillSaveResult &result);
    void giveUpStillCapture(const QUuid &requestID);
    void showStillCaptureFlyout();
    void clearPendingStill();
    // The pending still's answer and file are no longer wanted.
    void dropPendingStill();
    void resetForDocument();

    CurrentSession &m_session;
    const SarnPreferencesStore &m_preferences;
    const MainWindowSettingsSource &m_settings;
    CaptureRecordingController &m_capture;
    CaptureDestination &m_destination;
    CaptureFeedbackBadge &m_badge;
    SessionNotices &m_notices;
    EditorClock &m_clock;
    CaptureRequestPort &m_renderer;
    QThreadPool &m_work;
    // The request the pending still waits for, and when it went.
    QUuid m_pendingRequestID;
    std::chrono::steady_clock::time_point m_requestedAt;
    quint64 m_timeoutToken = 0;
    // The pending still's save on the worker, voided when it is no longer wanted.
    std::shared_ptr<SarnStillSaveTicket> m_saveTicket;
    // Counts document states: a panel answered or a save finished after the state changed does
    // nothing.
    quint64 m_documentGeneration = 0;
};
