// The renderer-stream engine of the window's recordings: the page records its own canvas and
// sends the file in pieces, which are written to a private file and, at the end, rewritten into
// the chosen format beside the user's other captures.
#include "capturerecordingcontroller.h"
#include "errornotice.h"
#include "mainwindowstate.h"
#include "videorecordingflow.h"
#include "windowlog.h"

#include <capture/captureerror.h>
#include <capture/recordingconversion.h>
#include <capture/videoframerecorder.h>
#include <capture/webvideochunkrecorder.h>
#include <editor/session/editorsession.h>
#include <runtime/editorclock.h>

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

void VideoRecordingFlow::startWebStreamRecording(const QString &path)
{
    const QUuid recordingID = QUuid::createUuid();
    stopRecordingTimer();
    m_startedAt = m_clock.now();
    m_capture.setRecordingElapsed(0);
    m_outputPath = path;
    m_engine = Engine::RendererStream;
    m_videoRecorder.reset();
    m_webVideoRecorder = std::make_unique<SarnWebVideoChunkRecorder>(u"page-recording"_s);
    SarnWebVideoChunkRecorder *recorder = m_webVideoRecorder.get();
    connect(recorder, &SarnWebVideoChunkRecorder::chunkFailed, this,
            [this, recorder](quint64, const SarnRecordingFailure &failure) {
                if (m_webVideoRecorder.get() == recorder)
                    abandonRecording(failure);
            });
    connect(recorder, &SarnWebVideoChunkRecorder::finished, this,
            [this, recorder](const QString &pagePath) {
                if (m_webVideoRecorder.get() == recorder)
                    completeWebStreamRecording(pagePath, std::nullopt);
            });
    connect(recorder, &SarnWebVideoChunkRecorder::finishFailed, this,
            [this, recorder](const SarnRecordingFailure &failure) {
                if (m_webVideoRecorder.get() == recorder)
                    completeWebStreamRecording(std::nullopt, failure);
            });
    m_webVideoRecordingID = recordingID;
    m_webVideoHasReceivedChunks = false;
    m_capture.setIsRecordingVideo(true);
    m_capture.setIsSavingRecording(false);
    m_capture.setIsVideoFramePending(false);
    m_capture.setIsVideoFrameEncoding(false);
    m_renderer.sendVideoRecordingCommand(SarnVideoRecordingCommand(
        recordingID, SarnVideoRecordingCommand::Action::Start, kRendererStreamRate,
        streamMimeTypeCandidates(QFileInfo(path).suffix())));
    startRecordingTimer(false, elapsedPeriod);
}

void VideoRecordingFlow::handleVideoRecordingEvent(const SarnVideoRecordingEvent &event)
{
    if (!m_webVideoRecordingID || event.recordingID != *m_webVideoRecordingID)
        return;
    using Kind = SarnVideoRecordingEvent::Kind;
    switch (event.kind) {
    case Kind::Started:
        // The running time counts what the page records. What it records in (logged here) is
        // read from the file itself when it is rewritten at the end.
        if (m_capture.isRecordingVideo()) {
            m_startedAt = m_clock.now();
            m_capture.setRecordingElapsed(0);
        }
        qCInfo(lcWindow) << "Renderer recording started as" << event.mimeType;
        return;
    case Kind::Chunk:
        if (!m_webVideoRecorder)
            return;
        m_webVideoHasReceivedChunks = true;
        m_webVideoRecorder->appendChunk(event.dataURL);
        return;
    case Kind::Finished:
        return finishWebStreamRecording();
    case Kind::Failed:
        if (m_webVideoHasReceivedChunks) {
            const QString message =
                event.errorMessage && !event.errorMessage->isEmpty()
                    ? *event.errorMessage
                    : CaptureError(CaptureError::Kind::CouldNotEncodeFrame).message();
            resetVideoRecording(true);
            m_notice.presentErrorNotice(message);
            return;
        }
        return fallBackToFrameRecording(event.errorMessage);
    case Kind::Unsupported:
        return fallBackToFrameRecording(event.errorMessage);
    }
}

void VideoRecordingFlow::finishWebStreamRecording()
{
    m_clock.cancel(m_streamFinishToken);
    if (!m_webVideoRecorder || m_outputPath.isEmpty())
        return failVideoRecording(CaptureError(CaptureError::Kind::NoRecording).message());
    // The page may end the recording itself (its canvas went away) while it still runs here.
    if (m_capture.isRecordingVideo()) {
        stopRecordingTimer();
        updateElapsed();
        m_capture.setIsRecordingVideo(false);
        m_capture.setIsSavingRecording(true);
    }
    m_webVideoRecorder->finish();
}

void VideoRecordingFlow::giveUpWaitingForStream()
{
    if (m_engine != Engine::RendererStream || !m_capture.isSavingRecording() ||
        !m_webVideoRecordingID)
        return;
    qCWarning(lcWindow) << "The renderer did not end its recording in time";
    // The page is told to stop for good; what already arrived is kept when there is any.
    m_renderer.sendVideoRecordingCommand(SarnVideoRecordingCommand(
        *m_webVideoRecordingID, SarnVideoRecordingCommand::Action::Cancel, kRendererStreamRate));
    if (m_webVideoHasReceivedChunks)
        return finishWebStreamRecording();
    failVideoRecording(CaptureError(CaptureError::Kind::CouldNotEncodeFrame).message());
}

void VideoRecordingFlow::completeWebStreamRecording(
    const std::optional<QString> &pagePath, const std::optional<SarnRecordingFailure> &failure)
{
    if (failure) {
        closeWebVideoRecorder(true);
        m_webVideoRecordingID.reset();
        m_webVideoHasReceivedChunks = false;
        m_outputPath.clear();
        endSaving();
        takeCompletionFeedback();
        return m_notice.presentErrorNotice(failure->message);
    }
    // The recording stays in the saving state while its file is rewritten: a new recording or a
    // still waits for it.
    m_webVideoRecordingID.reset();
    m_webVideoHasReceivedChunks = false;
    // A converter of its own: one of an abandoned recording may still be running, and its file
    // is removed when it ends (nobody wants it any more).
    auto *converter = new SarnRecordingConverter(this);
    m_converter = converter;
    connect(converter, &SarnRecordingConverter::finished, this,
            [this, converter](const QString &path) {
                converter->deleteLater();
                if (m_converter == converter)
                    convertedWebStreamRecording(path, std::nullopt);
                else
                    QFile::remove(path);
            });
    connect(converter, &SarnRecordingConverter::failed, this,
            [this, converter](const SarnRecordingFailure &conversionFailure) {
                converter->deleteLater();
                if (m_converter == converter)
                    convertedWebStreamRecording(std::nullopt, conversionFailure);
            });
    converter->start(*pagePath, m_outputPath, sarn::videoContainerForPath(m_outputPath));
}

void VideoRecordingFlow::convertedWebStreamRecording(
    const std::optional<QString> &path, const std::optional<SarnRecordingFailure> &failure)
{
    m_converter = nullptr;
    if (m_engine != Engine::RendererStream || !m_capture.isSavingRecording())
        return;
    // The page's own file goes with its private folder.
    closeWebVideoRecorder(true);
    m_outputPath.clear();
    endSaving();
    const bool showsFeedback = takeCompletionFeedback();
    if (failure)
        return m_notice.presentErrorNotice(failure->message);
    showSavedVideoFeedback(*path, showsFeedback);
}

void VideoRecordingFlow::fallBackToFrameRecording(const std::optional<QString> &errorText)
{
    const auto messageOr = [&errorText](const QString &fallback) {
        return errorText && !errorText->isEmpty() ? *errorText : fallback;
    };
    const QString noRecording = CaptureError(CaptureError::Kind::NoRecording).message();
    if (!m_state.session().document() || m_outputPath.isEmpty())
        return failVideoRecording(messageOr(noRecording));
    // Stopped before the page said it cannot record: nothing was recorded, and a recording the
    // user ended is not started again behind their back.
    if (!m_capture.isRecordingVideo())
        return failVideoRecording(messageOr(noRecording));
    // The frame recorder writes every format offered, so each falls back alike.
    const QString path = m_outputPath;
    qCInfo(lcWindow) << "The renderer cannot record; recording its pictures instead";
    stopRecordingTimer();
    m_clock.cancel(m_streamFinishToken);
    closeWebVideoRecorder(false);
    m_webVideoRecordingID.reset();
    m_webVideoHasReceivedChunks = false;
    m_capture.setIsRecordingVideo(false);
    m_capture.setIsSavingRecording(false);
    m_capture.setIsVideoFramePending(false);
    m_capture.setIsVideoFrameEncoding(false);
    startFrameRecording(path);
}
