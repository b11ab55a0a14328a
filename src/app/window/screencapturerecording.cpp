// The screen-capture engine of the window's recordings: the window's own rendering of the canvas

#include <editor/session/editorsession.h>
// is filmed (with the computer's sound when asked) while a floating panel shows the running time.
#include "capturerecordingcontroller.h"
#include "captureregion.h"
#include "errornotice.h"
#include "mainwindowstate.h"
#include "recordinghudcontroller.h"
#include "videorecordingflow.h"
#include "windowlog.h"

#include <capture/captureaudiosource.h>
#include <capture/captureframesource.h>
#include <capture/recordingconversion.h>
#include <capture/streamcapturerecorder.h>
#include <capture/videoframerecorder.h>
#include <capture/webvideochunkrecorder.h>
#include <runtime/editorclock.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

// Every condition that leads to the frame recorder is checked before any recording state changes,
// so a fallback starts from an untouched flow. After that the recorder is built and connected, the
// shared state is set, and only then does filming start. The outcome arrives later through the
// recorder's signals.
void VideoRecordingFlow::startScreenCaptureRecording(const QString &path)
{
    // Without a window there is nothing to film, and the null source leads to the frame recorder
    // below.
    std::unique_ptr<SarnCaptureFrameSource> frames =
        m_region.windowID() ? m_screen.makeFrameSource() : nullptr;
    if (!frames)
        return startFrameRecording(path);
    QSizeF outputSize;
    // A custom output size is used as it stands. Otherwise the region's pixel size decides, and a
    // side below 2 rules filming out: 1 by 800 goes to the frame recorder, 2 by 800 is filmed.
    if (const auto custom = m_state.session().canvas().renderResolution.customOutputSize()) {
        outputSize = QSizeF(custom->width, custom->height);
    } else {
        outputSize = m_region.pixelSize();
        if (outputSize.width() < 2 || outputSize.height() < 2)
            return startFrameRecording(path);
    }
    const int framesPerSecond = sarn::recordingFrameRateRawValue(
        sarn::recordingFrameRateFromStored(m_preferences.recordingFrameRateRawValue()));
    const bool capturesSound = m_preferences.recordingCapturesSystemAudio();
    auto recorder = std::make_unique<SarnStreamCaptureRecorder>(
        path, sarn::videoContainerForPath(path), framesPerSecond,
        m_preferences.recordingShowsCursor(), capturesSound, std::move(frames),
        capturesSound ? m_screen.makeAudioSource() : nullptr);
    // The raw pointer serves as the recorder's identity once ownership has moved to
    // m_streamRecorder. Each handler compares it with the recorder held at that moment, so a late
    // signal from a replaced one is ignored.
    SarnStreamCaptureRecorder *raw = recorder.get();
    connect(raw, &SarnStreamCaptureRecorder::startFailed, this,
            [this, raw](const SarnRecordingFailure &failure) {
                handleScreenCaptureStartFailure(raw, failure);
            });
    connect(raw, &SarnStreamCaptureRecorder::finished, this, [this, raw](const QString &file) {
        if (m_finishing.get() == raw)
            finishScreenCaptureRecording(file, std::nullopt);
    });
    connect(raw, &SarnStreamCaptureRecorder::failed, this,
            [this, raw](const SarnRecordingFailure &failure) {
                if (m_finishing.get() == raw)
                    finishScreenCaptureRecording(std::nullopt, failure);
            });

    stopRecordingTimer();
    m_startedAt = m_clock.now();
    m_capture.setRecordingElapsed(0);
    m_outputPath = path;
    // Only one engine may hold the recording. With the ID cleared, handleVideoRecordingEvent drops
    // any late event from the page.
    m_videoRecorder.reset();
    m_webVideoRecorder.reset();
    m_webVideoRecordingID.reset();
    m_webVideoHasReceivedChunks = false;
    m_streamRecorder = std::move(recorder);
    m_engine = Engine::ScreenCapture;
    m_capture.setIsUsingStreamCapture(true);
    m_capture.setIsRecordingVideo(true);
    m_capture.setIsSavingRecording(false);
    m_capture.setIsVideoFramePending(false);
    m_capture.setIsVideoFrameEncoding(false);
    startRecordingTimer(false, elapsedPeriod);
    m_hud.show(framesPerSecond);
    // Must come last: the start failure handler ignores failures unless the engine and
    // m_streamRecorder are already set.
    raw->start(m_region.captureSourceRect(), outputSize);
}

void VideoRecordingFlow::handleScreenCaptureStartFailure(SarnStreamCaptureRecorder *recorder,
                                                         const SarnRecordingFailure &failure)
{
    // A start that failed after the recording was stopped or replaced changes nothing.
    if (m_engine != Engine::ScreenCapture || m_streamRecorder.get() != recorder)
        return;
    // Copied before the teardown, because the page recording below may take over the same path.
    const QString path = m_outputPath;
    cancelStreamRecorder(true);
    stopRecordingTimer();
    m_engine = Engine::None;
    m_capture.setIsRecordingVideo(false);
    m_capture.setIsSavingRecording(false);
    m_capture.setIsVideoFramePending(false);
    m_capture.setIsVideoFrameEncoding(false);
    endScreenCaptureChrome();
    // Only a missing window moves on to the page's own recording, which restarts the running time
    // itself. Any other failure ends the recording here, so its path and time are cleared before
    // the notice.
    if (failure.is(CaptureError::Kind::CaptureWindowUnavailable)) {
        qCInfo(lcWindow) << "No window to film; the renderer records instead";
        return startWebStreamRecording(path);
    }
    m_outputPath.clear();
    m_startedAt.reset();
    m_capture.setRecordingElapsed(0);
    m_notice.presentErrorNotice(failure.message);
}

// Exactly one of the two arguments is set. The saving state and the panel are ended before
// anything is shown, and the completion feedback is taken ahead of the failure check, so that this
// happens on both ways out.
void VideoRecordingFlow::finishScreenCaptureRecording(
    const std::optional<QString> &path, const std::optional<SarnRecordingFailure> &failure)
{
    releaseFinishing();
    endScreenCaptureChrome();
    endSaving();
    const bool showsFeedback = takeCompletionFeedback();
    if (failure)
        return m_notice.presentErrorNotice(failure->message);
    showSavedVideoFeedback(*path, showsFeedback);
}
