/*
 * Implements the setters, each of which stores one value and then emits its signal. Most pass the
 * value to storeIfChanged and signal when it returns true; the flyout, the frame recorder and the
 * web chunk recorder are assigned and announced without a comparison. No setter touches a second
 * field, so a flow that changes related values writes them one by one, and directly connected
 * slots run between those writes. Because the store comes before the signal, such a slot already
 * reads the new value.
 */
#include "capturerecordingcontroller.h"

#include "observedstore.h"

CaptureRecordingController::CaptureRecordingController(QObject *parent)
    : QObject(parent)
{}

void CaptureRecordingController::setCaptureRequest(const std::optional<SarnCaptureRequest> &value)
{
    // The old request is overwritten, not queued, so only the newest one can be read back.
    if (sarn::storeIfChanged(m_captureRequest, value))
        Q_EMIT captureRequestChanged();
}

void CaptureRecordingController::setVideoRecordingCommand(
    const std::optional<SarnVideoRecordingCommand> &value)
{
    if (sarn::storeIfChanged(m_videoRecordingCommand, value))
        Q_EMIT videoRecordingCommandChanged();
}

void CaptureRecordingController::setIsStillCapturePending(bool value)
{
    if (sarn::storeIfChanged(m_isStillCapturePending, value))
        Q_EMIT isStillCapturePendingChanged();
}

void CaptureRecordingController::setStillCaptureFlyout(
    const std::optional<StillCaptureFlyout> &value)
{
    // Not compared, so writing an equal flyout announces it once more.
    m_stillCaptureFlyout = value;
    Q_EMIT stillCaptureFlyoutChanged();
}

void CaptureRecordingController::setStillCaptureFlyoutProgress(double value)
{
    // A step that repeats the stored progress is silent, so listeners see only real movement.
    if (sarn::storeIfChanged(m_stillCaptureFlyoutProgress, value))
        Q_EMIT stillCaptureFlyoutProgressChanged();
}

void CaptureRecordingController::setDidPlayInstantStillFlyout(bool value)
{
    if (sarn::storeIfChanged(m_didPlayInstantStillFlyout, value))
        Q_EMIT didPlayInstantStillFlyoutChanged();
}

void CaptureRecordingController::setStillCapturePreviewImage(const std::optional<QImage> &value)
{
    // Passing an empty optional drops the stored preview.
    if (sarn::storeIfChanged(m_stillCapturePreviewImage, value))
        Q_EMIT stillCapturePreviewImageChanged();
}

void CaptureRecordingController::setCaptureFeedback(const std::optional<CaptureFeedback> &value)
{
    if (sarn::storeIfChanged(m_captureFeedback, value))
        Q_EMIT captureFeedbackChanged();
}

void CaptureRecordingController::setPendingStillCaptureURL(const std::optional<QUrl> &value)
{
    if (sarn::storeIfChanged(m_pendingStillCaptureURL, value))
        Q_EMIT pendingStillCaptureURLChanged();
}

void CaptureRecordingController::setShowsNextStillCaptureButtonFeedback(bool value)
{
    if (sarn::storeIfChanged(m_showsNextStillCaptureButtonFeedback, value))
        Q_EMIT showsNextStillCaptureButtonFeedbackChanged();
}

void CaptureRecordingController::setShowsRecordingCompletionButtonFeedback(bool value)
{
    if (sarn::storeIfChanged(m_showsRecordingCompletionButtonFeedback, value))
        Q_EMIT showsRecordingCompletionButtonFeedbackChanged();
}

void CaptureRecordingController::setIsVideoFramePending(bool value)
{
    if (sarn::storeIfChanged(m_isVideoFramePending, value))
        Q_EMIT isVideoFramePendingChanged();
}

void CaptureRecordingController::setIsVideoFrameEncoding(bool value)
{
    if (sarn::storeIfChanged(m_isVideoFrameEncoding, value))
        Q_EMIT isVideoFrameEncodingChanged();
}

void CaptureRecordingController::setIsRecordingVideo(bool value)
{
    // Only the flag changes here: elapsed time, start time, timer and recorders keep their values
    // until their own setters are called.
    if (sarn::storeIfChanged(m_isRecordingVideo, value))
        Q_EMIT isRecordingVideoChanged();
}

void CaptureRecordingController::setIsSavingRecording(bool value)
{
    if (sarn::storeIfChanged(m_isSavingRecording, value))
        Q_EMIT isSavingRecordingChanged();
}

void CaptureRecordingController::setRecordingElapsed(double value)
{
    // The number comes from the caller; it is not worked out from the stored start time.
    if (sarn::storeIfChanged(m_recordingElapsed, value))
        Q_EMIT recordingElapsedChanged();
}

void CaptureRecordingController::setRecordingStartedAt(const std::optional<QDateTime> &value)
{
    if (sarn::storeIfChanged(m_recordingStartedAt, value))
        Q_EMIT recordingStartedAtChanged();
}

void CaptureRecordingController::setRecordingFrameTimer(
    const std::shared_ptr<RecordingFrameTimer> &value)
{
    // Two timers count as the same only if the pointers are equal, whatever their settings.
    if (sarn::storeIfChanged(m_recordingFrameTimer, value))
        Q_EMIT recordingFrameTimerChanged();
}

void CaptureRecordingController::setVideoRecorder(
    const std::shared_ptr<SarnVideoFrameRecorder> &value)
{
    // If this was the last reference to the previous recorder, that recorder is destroyed by the
    // assignment, before the signal goes out. A slot can therefore no longer count on the old
    // object.
    m_videoRecorder = value;
    Q_EMIT videoRecorderChanged();
}

void CaptureRecordingController::setRecordingOutputURL(const std::optional<QUrl> &value)
{
    if (sarn::storeIfChanged(m_recordingOutputURL, value))
        Q_EMIT recordingOutputURLChanged();
}

void CaptureRecordingController::setSessionExportDirectoryURL(const std::optional<QUrl> &value)
{
    if (sarn::storeIfChanged(m_sessionExportDirectoryURL, value))
        Q_EMIT sessionExportDirectoryURLChanged();
}

void CaptureRecordingController::setWebVideoRecorder(
    const std::shared_ptr<SarnWebVideoChunkRecorder> &value)
{
    // As with the frame recorder, the previous object may already be gone when slots run.
    m_webVideoRecorder = value;
    Q_EMIT webVideoRecorderChanged();
}

void CaptureRecordingController::setWebVideoRecordingID(const std::optional<QUuid> &value)
{
    // The identifier and the recorder are stored apart, so starting or ending a web recording
    // means writing both.
    if (sarn::storeIfChanged(m_webVideoRecordingID, value))
        Q_EMIT webVideoRecordingIDChanged();
}

void CaptureRecordingController::setIsUsingWebStreamRecording(bool value)
{
    if (sarn::storeIfChanged(m_isUsingWebStreamRecording, value))
        Q_EMIT isUsingWebStreamRecordingChanged();
}

void CaptureRecordingController::setWebVideoHasReceivedChunks(bool value)
{
    // Once true it stays true until a caller writes false, also across a change of recorder or
    // identifier.
    if (sarn::storeIfChanged(m_webVideoHasReceivedChunks, value))
        Q_EMIT webVideoHasReceivedChunksChanged();
}

void CaptureRecordingController::setStreamRecorder(
    const std::shared_ptr<SarnStreamCaptureRecorder> &value)
{
    // Unlike the other two recorders this one is compared, so storing the same pointer again is
    // silent.
    if (sarn::storeIfChanged(m_streamRecorder, value))
        Q_EMIT streamRecorderChanged();
}

void CaptureRecordingController::setIsUsingStreamCapture(bool value)
{
    if (sarn::storeIfChanged(m_isUsingStreamCapture, value))
        Q_EMIT isUsingStreamCaptureChanged();
}

void CaptureRecordingController::setIsUsingViewSnapshot(bool value)
{
    // Leaves the flags of the other engines as they are; switching engines means clearing the old
    // flag as well as setting the new one.
    if (sarn::storeIfChanged(m_isUsingViewSnapshot, value))
        Q_EMIT isUsingViewSnapshotChanged();
}
