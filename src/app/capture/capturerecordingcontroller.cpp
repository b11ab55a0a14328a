/*
 * Stores the capture state and tells the window's views about changes. Setters with a signal store
 * the value before emitting, so a slot reads the new state. They do not check one another, so
 * keeping the flags and pictures consistent is up to the callers.
 */
#include "capturerecordingcontroller.h"

#include <algorithm>
#include <cmath>

CaptureRecordingController::CaptureRecordingController(QObject *parent)
    : QObject(parent)
{}

void CaptureRecordingController::setIsStillCapturePending(bool pending)
{
    if (m_isStillCapturePending == pending)
        return;
    m_isStillCapturePending = pending;
    Q_EMIT stillCaptureChanged();
}

void CaptureRecordingController::setPendingStillCapturePath(const std::optional<QString> &path)
{
    m_pendingPath = path;
}

void CaptureRecordingController::setShowsNextStillCaptureButtonFeedback(bool shows)
{
    if (m_showsNextButtonFeedback == shows)
        return;
    m_showsNextButtonFeedback = shows;
    Q_EMIT stillCaptureChanged();
}

// Emits nothing: the preview is there to be read when the next flyout is set up.
void CaptureRecordingController::setStillCapturePreview(const std::optional<QImage> &image,
                                                        const QUrl &source)
{
    m_previewImage = image;
    // Without an image the source is dropped too, so no URL outlives its picture.
    m_previewSource = image ? source : QUrl();
}

QString CaptureRecordingController::stillCaptureFlyoutID() const
{
    return m_flyout ? m_flyout->id.toString(QUuid::WithoutBraces) : QString();
}

// Leaves the progress as it was, so whoever starts a new flight also has to set that back.
void CaptureRecordingController::setStillCaptureFlyout(
    const std::optional<StillCaptureFlyout> &flyout, const QUrl &source)
{
    // Every flyout is a new one: no equality to compare, only ids.
    if (!flyout && !m_flyout)
        return;
    m_flyout = flyout;
    m_flyoutSource = flyout ? source : QUrl();
    Q_EMIT stillCaptureFlyoutChanged();
}

void CaptureRecordingController::setStillCaptureFlyoutProgress(double progress)
{
    if (m_flyoutProgress == progress)
        return;
    m_flyoutProgress = progress;
    Q_EMIT stillCaptureFlyoutProgressChanged();
}

QString CaptureRecordingController::captureFeedbackID() const
{
    return m_feedback ? m_feedback->id.toString(QUuid::WithoutBraces) : QString();
}

void CaptureRecordingController::setCaptureFeedback(const std::optional<CaptureFeedback> &feedback)
{
    // Clearing a badge that is already gone ends here without a signal.
    if (m_feedback == feedback)
        return;
    m_feedback = feedback;
    Q_EMIT captureFeedbackChanged();
}

void CaptureRecordingController::setIsRecordingVideo(bool recording)
{
    if (m_isRecordingVideo == recording)
        return;
    m_isRecordingVideo = recording;
    Q_EMIT recordingChanged();
}

void CaptureRecordingController::setIsSavingRecording(bool saving)
{
    if (m_isSavingRecording == saving)
        return;
    m_isSavingRecording = saving;
    Q_EMIT recordingChanged();
}

void CaptureRecordingController::setIsUsingStreamCapture(bool inUse)
{
    if (m_isUsingStreamCapture == inUse)
        return;
    m_isUsingStreamCapture = inUse;
    Q_EMIT isUsingStreamCaptureChanged();
}

void CaptureRecordingController::setRecordingElapsed(double seconds)
{
    // Clamped before the comparison: -2 and infinity both become 0, so either one emits nothing
    // while 0 is stored. A NaN must not be kept, since it equals nothing, itself included, and
    // every later call would count as a change.
    const double kept = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    if (m_recordingElapsed == kept)
        return;
    m_recordingElapsed = kept;
    Q_EMIT recordingChanged();
}
