// The still captures and video recordings of one editor window: the latest request and command
// for the renderer, the flyout, preview and feedback of the top bar, the flags and timing of a
// running recording and the recorders of its three engines. The capture, recording and document
// flows write it; the views read it. It only stores and announces.
#pragma once

#include <capture/capturerecords.h>

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

// The repeating timer that drives a running recording, built on the editor clock by the
// recording flows. Held here only, by identity.
class RecordingFrameTimer;

// Values notify when they change (numbers also whenever NaN is involved); the preview image,
// the frame timer and the stream recorder when another object is stored; the flyout and the
// two recorders without equality on every write. Storing a recorder, timer or image keeps it
// alive until it is replaced, but replacing or dropping one stops nothing: the recording flows
// invalidate timers and finish recorders themselves.
class CaptureRecordingController : public QObject
{
    Q_OBJECT
    // clang-format off
    // Latest still or video-frame capture request; the renderer bridge sends each id once.
    Q_PROPERTY(std::optional<SarnCaptureRequest> captureRequest
               READ captureRequest
               WRITE setCaptureRequest
               NOTIFY captureRequestChanged)
    // Latest start, stop or cancel for the in-page stream recorder; sent once per id.
    Q_PROPERTY(std::optional<SarnVideoRecordingCommand> videoRecordingCommand
               READ videoRecordingCommand
               WRITE setVideoRecordingCommand
               NOTIFY videoRecordingCommandChanged)
    Q_PROPERTY(bool isStillCapturePending
               READ isStillCapturePending
               WRITE setIsStillCapturePending
               NOTIFY isStillCapturePendingChanged)
    Q_PROPERTY(std::optional<StillCaptureFlyout> stillCaptureFlyout
               READ stillCaptureFlyout
               WRITE setStillCaptureFlyout
               NOTIFY stillCaptureFlyoutChanged)
    // 0 at the start of the flyout animation, 1 at its end.
    Q_PROPERTY(double stillCaptureFlyoutProgress
               READ stillCaptureFlyoutProgress
               WRITE setStillCaptureFlyoutProgress
               NOTIFY stillCaptureFlyoutProgressChanged)
    // The flyout already played, with the previous image, when the still was requested.
    Q_PROPERTY(bool didPlayInstantStillFlyout
               READ didPlayInstantStillFlyout
               WRITE setDidPlayInstantStillFlyout
               NOTIFY didPlayInstantStillFlyoutChanged)
    Q_PROPERTY(std::optional<QImage> stillCapturePreviewImage
               READ stillCapturePreviewImage
               WRITE setStillCapturePreviewImage
               NOTIFY stillCapturePreviewImageChanged)
    Q_PROPERTY(std::optional<CaptureFeedback> captureFeedback
               READ captureFeedback
               WRITE setCaptureFeedback
               NOTIFY captureFeedbackChanged)
    Q_PROPERTY(std::optional<QUrl> pendingStillCaptureURL
               READ pendingStillCaptureURL
               WRITE setPendingStillCaptureURL
               NOTIFY pendingStillCaptureURLChanged)
    Q_PROPERTY(bool showsNextStillCaptureButtonFeedback
               READ showsNextStillCaptureButtonFeedback
               WRITE setShowsNextStillCaptureButtonFeedback
               NOTIFY showsNextStillCaptureButtonFeedbackChanged)
    Q_PROPERTY(bool showsRecordingCompletionButtonFeedback
               READ showsRecordingCompletionButtonFeedback
               WRITE setShowsRecordingCompletionButtonFeedback
               NOTIFY showsRecordingCompletionButtonFeedbackChanged)
    Q_PROPERTY(bool isVideoFramePending
               READ isVideoFramePending
               WRITE setIsVideoFramePending
               NOTIFY isVideoFramePendingChanged)
    Q_PROPERTY(bool isVideoFrameEncoding
               READ isVideoFrameEncoding
               WRITE setIsVideoFrameEncoding
               NOTIFY isVideoFrameEncodingChanged)
    // Whatever the engine.
    Q_PROPERTY(bool isRecordingVideo
               READ isRecordingVideo
               WRITE setIsRecordingVideo
               NOTIFY isRecordingVideoChanged)
    Q_PROPERTY(bool isSavingRecording
               READ isSavingRecording
               WRITE setIsSavingRecording
               NOTIFY isSavingRecordingChanged)
    // Seconds.
    Q_PROPERTY(double recordingElapsed
               READ recordingElapsed
               WRITE setRecordingElapsed
               NOTIFY recordingElapsedChanged)
    Q_PROPERTY(std::optional<QDateTime> recordingStartedAt
               READ recordingStartedAt
               WRITE setRecordingStartedAt
               NOTIFY recordingStartedAtChanged)
    Q_PROPERTY(std::shared_ptr<RecordingFrameTimer> recordingFrameTimer
               READ recordingFrameTimer
               WRITE setRecordingFrameTimer
               NOTIFY recordingFrameTimerChanged)
    Q_PROPERTY(std::shared_ptr<SarnVideoFrameRecorder> videoRecorder
               READ videoRecorder
               WRITE setVideoRecorder
               NOTIFY videoRecorderChanged)
    Q_PROPERTY(std::optional<QUrl> recordingOutputURL
               READ recordingOutputURL
               WRITE setRecordingOutputURL
               NOTIFY recordingOutputURLChanged)
    Q_PROPERTY(std::optional<QUrl> sessionExportDirectoryURL
               READ sessionExportDirectoryURL
               WRITE setSessionExportDirectoryURL
               NOTIFY sessionExportDirectoryURLChanged)
    Q_PROPERTY(std::shared_ptr<SarnWebVideoChunkRecorder> webVideoRecorder
               READ webVideoRecorder
               WRITE setWebVideoRecorder
               NOTIFY webVideoRecorderChanged)
    // Recording events that carry another id are not this recording's.
    Q_PROPERTY(std::optional<QUuid> webVideoRecordingID
               READ webVideoRecordingID
               WRITE setWebVideoRecordingID
               NOTIFY webVideoRecordingIDChanged)
    Q_PROPERTY(bool isUsingWebStreamRecording
               READ isUsingWebStreamRecording
               WRITE setIsUsingWebStreamRecording
               NOTIFY isUsingWebStreamRecordingChanged)
    Q_PROPERTY(bool webVideoHasReceivedChunks
               READ webVideoHasReceivedChunks
               WRITE setWebVideoHasReceivedChunks
               NOTIFY webVideoHasReceivedChunksChanged)
    Q_PROPERTY(std::shared_ptr<SarnStreamCaptureRecorder> streamRecorder
               READ streamRecorder
               WRITE setStreamRecorder
               NOTIFY streamRecorderChanged)
    Q_PROPERTY(bool isUsingStreamCapture
               READ isUsingStreamCapture
               WRITE setIsUsingStreamCapture
               NOTIFY isUsingStreamCaptureChanged)
    // Frames come from snapshots of the web view, not capture requests.
    Q_PROPERTY(bool isUsingViewSnapshot
               READ isUsingViewSnapshot
               WRITE setIsUsingViewSnapshot
               NOTIFY isUsingViewSnapshotChanged)
    // clang-format on

public:
    // Leaves the members at their initial values: flags false, numbers 0, optionals and pointers
    // empty. A given parent deletes the controller, as usual for QObject.
    explicit CaptureRecordingController(QObject *parent = nullptr);

    // Returns a reference to the member, not a copy. A later write changes what a kept reference
    // shows, so copy the value to hold it across a setter call; the same goes for the other
    // getters that return a reference.
    const std::optional<SarnCaptureRequest> &captureRequest() const { return m_captureRequest; }
    // An empty optional clears the request. That leaves isStillCapturePending and
    // isVideoFramePending as they were.
    void setCaptureRequest(const std::optional<SarnCaptureRequest> &value);
    // Empty until a first command is stored, so test it before reading through it.
    const std::optional<SarnVideoRecordingCommand> &videoRecordingCommand() const
    {
        return m_videoRecordingCommand;
    }
    // Storing a command equal to the current one announces nothing, so a repeated command has to
    // differ from it to reach listeners.
    void setVideoRecordingCommand(const std::optional<SarnVideoRecordingCommand> &value);
    bool isStillCapturePending() const { return m_isStillCapturePending; }
    // Independent of the request: writing false here does not clear captureRequest, and storing a
    // request does not write true.
    void setIsStillCapturePending(bool value);
    const std::optional<StillCaptureFlyout> &stillCaptureFlyout() const
    {
        return m_stillCaptureFlyout;
    }
    // Does not rewind the animation: a progress of 1 left by an earlier flyout stays until
    // setStillCaptureFlyoutProgress writes 0.
    void setStillCaptureFlyout(const std::optional<StillCaptureFlyout> &value);
    double stillCaptureFlyoutProgress() const { return m_stillCaptureFlyoutProgress; }
    // Stored as given, without clamping to the range 0 to 1. Writing 0, 0.5, 0.5 and 1 onto a
    // fresh controller signals twice, for the first 0.5 and for the 1.
    void setStillCaptureFlyoutProgress(double value);
    bool didPlayInstantStillFlyout() const { return m_didPlayInstantStillFlyout; }
    // Neither a new flyout nor a new request resets this flag, so it has to be written for each
    // still.
    void setDidPlayInstantStillFlyout(bool value);
    // Two states can mean no picture: an empty optional, and a present QImage that is itself null.
    // Check both before drawing.
    const std::optional<QImage> &stillCapturePreviewImage() const
    {
        return m_stillCapturePreviewImage;
    }
    // QImage shares its pixels between copies until one is modified, so storing a large preview
    // does not duplicate it.
    void setStillCapturePreviewImage(const std::optional<QImage> &value);
    const std::optional<CaptureFeedback> &captureFeedback() const { return m_captureFeedback; }
    // Replaces the previous feedback at once; nothing here queues feedback or lets it expire.
    void setCaptureFeedback(const std::optional<CaptureFeedback> &value);
    const std::optional<QUrl> &pendingStillCaptureURL() const { return m_pendingStillCaptureURL; }
    // Handles the URL only: replacing or clearing it neither moves nor deletes the file it points
    // to.
    void setPendingStillCaptureURL(const std::optional<QUrl> &value);
    bool showsNextStillCaptureButtonFeedback() const
    {
        return m_showsNextStillCaptureButtonFeedback;
    }
    // No timer in this class takes the feedback back; it stays true until false is written.
    void setShowsNextStillCaptureButtonFeedback(bool value);
    bool showsRecordingCompletionButtonFeedback() const
    {
        return m_showsRecordingCompletionButtonFeedback;
    }
    // Separate from the still-capture feedback, so both can be true at the same time.
    void setShowsRecordingCompletionButtonFeedback(bool value);
    bool isVideoFramePending() const { return m_isVideoFramePending; }
    // Separate from isVideoFrameEncoding: moving a frame from pending to encoding takes two
    // writes, and listeners can see the state between them.
    void setIsVideoFramePending(bool value);
    bool isVideoFrameEncoding() const { return m_isVideoFrameEncoding; }
    void setIsVideoFrameEncoding(bool value);
    bool isRecordingVideo() const { return m_isRecordingVideo; }
    // Directly connected slots run before this call returns, so values they read together with the
    // flag, such as the start time or the recorder, should be stored first.
    void setIsRecordingVideo(bool value);
    bool isSavingRecording() const { return m_isSavingRecording; }
    // Does not depend on isRecordingVideo; the class can hold all four combinations of the two
    // flags.
    void setIsSavingRecording(bool value);
    double recordingElapsed() const { return m_recordingElapsed; }
    // Needs a write for each update: the value does not advance by itself, and a new start time
    // does not set it back to 0.
    void setRecordingElapsed(double value);
    const std::optional<QDateTime> &recordingStartedAt() const { return m_recordingStartedAt; }
    // An empty optional means that no start is noted; it does not stop the recording flag or the
    // frame timer.
    void setRecordingStartedAt(const std::optional<QDateTime> &value);
    // Null while no timer is stored. Copy the pointer, not the reference, to keep the timer alive
    // while a setter may replace it.
    const std::shared_ptr<RecordingFrameTimer> &recordingFrameTimer() const
    {
        return m_recordingFrameTimer;
    }
    void setRecordingFrameTimer(const std::shared_ptr<RecordingFrameTimer> &value);
    const std::shared_ptr<SarnVideoFrameRecorder> &videoRecorder() const { return m_videoRecorder; }
    // Signals also when the same recorder, or null over null, is written, so a listener must not
    // take the signal as proof of a new recorder.
    void setVideoRecorder(const std::shared_ptr<SarnVideoFrameRecorder> &value);
    const std::optional<QUrl> &recordingOutputURL() const { return m_recordingOutputURL; }
    // Stores the target only; it is not passed on to any of the recorders held here.
    void setRecordingOutputURL(const std::optional<QUrl> &value);
    const std::optional<QUrl> &sessionExportDirectoryURL() const
    {
        return m_sessionExportDirectoryURL;
    }
    // Independent of recordingOutputURL: changing the directory does not rebuild an output URL
    // that is already stored.
    void setSessionExportDirectoryURL(const std::optional<QUrl> &value);
    const std::shared_ptr<SarnWebVideoChunkRecorder> &webVideoRecorder() const
    {
        return m_webVideoRecorder;
    }
    // Does not write webVideoRecordingID or webVideoHasReceivedChunks, which describe the same
    // recording and need their own calls.
    void setWebVideoRecorder(const std::shared_ptr<SarnWebVideoChunkRecorder> &value);
    const std::optional<QUuid> &webVideoRecordingID() const { return m_webVideoRecordingID; }
    // Write a new identifier for each recording; one left over from the previous recording would
    // still match that recording's late events.
    void setWebVideoRecordingID(const std::optional<QUuid> &value);
    bool isUsingWebStreamRecording() const { return m_isUsingWebStreamRecording; }
    void setIsUsingWebStreamRecording(bool value);
    bool webVideoHasReceivedChunks() const { return m_webVideoHasReceivedChunks; }
    // Has to be set back to false before the next recording, or the chunks of the previous one
    // would count for it.
    void setWebVideoHasReceivedChunks(bool value);
    const std::shared_ptr<SarnStreamCaptureRecorder> &streamRecorder() const
    {
        return m_streamRecorder;
    }
    // Storing the recorder does not set isUsingStreamCapture; the two are written separately.
    void setStreamRecorder(const std::shared_ptr<SarnStreamCaptureRecorder> &value);
    bool isUsingStreamCapture() const { return m_isUsingStreamCapture; }
    void setIsUsingStreamCapture(bool value);
    bool isUsingViewSnapshot() const { return m_isUsingViewSnapshot; }
    // Does not clear captureRequest, so a request stored earlier stays readable while snapshots
    // are in use.
    void setIsUsingViewSnapshot(bool value);

Q_SIGNALS:
    // The signals carry no value; slots read it through the getter. Over a queued connection the
    // getter may already return a later value than the one that caused the signal.
    void captureRequestChanged();
    void videoRecordingCommandChanged();
    void isStillCapturePendingChanged();
    // Can fire without a difference in the value, as can the signals of the two uncompared
    // recorders.
    void stillCaptureFlyoutChanged();
    void stillCaptureFlyoutProgressChanged();
    void didPlayInstantStillFlyoutChanged();
    void stillCapturePreviewImageChanged();
    void captureFeedbackChanged();
    void pendingStillCaptureURLChanged();
    void showsNextStillCaptureButtonFeedbackChanged();
    void showsRecordingCompletionButtonFeedbackChanged();
    void isVideoFramePendingChanged();
    void isVideoFrameEncodingChanged();
    void isRecordingVideoChanged();
    void isSavingRecordingChanged();
    // Fires for each different value written, so slots connected here run as often as the
    // recording flow updates the time.
    void recordingElapsedChanged();
    void recordingStartedAtChanged();
    void recordingFrameTimerChanged();
    void videoRecorderChanged();
    void recordingOutputURLChanged();
    void sessionExportDirectoryURLChanged();
    void webVideoRecorderChanged();
    void webVideoRecordingIDChanged();
    void isUsingWebStreamRecordingChanged();
    void webVideoHasReceivedChunksChanged();
    void streamRecorderChanged();
    void isUsingStreamCaptureChanged();
    void isUsingViewSnapshotChanged();

private:
    // Private, so that writes from outside pass through the setters; assigning a member directly
    // would leave bound views with the old value.
    std::optional<SarnCaptureRequest> m_captureRequest;
    std::optional<SarnVideoRecordingCommand> m_videoRecordingCommand;
    bool m_isStillCapturePending = false;
    std::optional<StillCaptureFlyout> m_stillCaptureFlyout;
    // Starts at the beginning of the animation, so a first write of 0 is silent.
    double m_stillCaptureFlyoutProgress = 0.0;
    bool m_didPlayInstantStillFlyout = false;
    std::optional<QImage> m_stillCapturePreviewImage;
    std::optional<CaptureFeedback> m_captureFeedback;
    std::optional<QUrl> m_pendingStillCaptureURL;
    bool m_showsNextStillCaptureButtonFeedback = false;
    bool m_showsRecordingCompletionButtonFeedback = false;
    bool m_isVideoFramePending = false;
    bool m_isVideoFrameEncoding = false;
    bool m_isRecordingVideo = false;
    bool m_isSavingRecording = false;
    double m_recordingElapsed = 0.0;
    std::optional<QDateTime> m_recordingStartedAt;
    // The timer type is only forward-declared here. That is enough because a shared_ptr carries
    // the deleter it got on creation; using the timer itself needs the full type.
    std::shared_ptr<RecordingFrameTimer> m_recordingFrameTimer;
    // The recorders are shared: the object lives on after this pointer is replaced if a flow still
    // holds another reference.
    std::shared_ptr<SarnVideoFrameRecorder> m_videoRecorder;
    std::optional<QUrl> m_recordingOutputURL;
    std::optional<QUrl> m_sessionExportDirectoryURL;
    std::shared_ptr<SarnWebVideoChunkRecorder> m_webVideoRecorder;
    std::optional<QUuid> m_webVideoRecordingID;
    // This flag, m_isUsingStreamCapture and m_isUsingViewSnapshot are plain independent bools. All
    // false is the initial state, and keeping at most one true is left to the code that writes
    // them.
    bool m_isUsingWebStreamRecording = false;
    bool m_webVideoHasReceivedChunks = false;
    // Can be set while m_isUsingStreamCapture is false and the other way round, so check the
    // pointer itself before using it.
    std::shared_ptr<SarnStreamCaptureRecorder> m_streamRecorder;
    bool m_isUsingStreamCapture = false;
    bool m_isUsingViewSnapshot = false;
};
