/*
 * Films the canvas by giving a stream recorder to a StreamRecordingRun and turning that run's
 * outcomes into the engine's signals. start() settles the size, obtains a frame source and starts
 * the run; stop() and cancel() go straight to it. With nothing to film, the recording is handed to
 * the frame recorder rather than reported as failed.
 */
#include "rendererstreamengine.h"

#include <app/window/windowlog.h>
#include <capture/captureerror.h>
#include <capture/captureframesource.h>
#include <capture/recordingconversion.h>
#include <capture/streamcapturerecorder.h>
#include <editor/session/currentsession.h>

QSize sarn::filmedCanvasSize(const CurrentSession &session, const CanvasFrameSources &canvas)
{
    if (const auto custom = session.session().canvas().renderResolution.customOutputSize())
        return QSize(int(custom->width), int(custom->height));
    return canvas.canvasSize();
}

RendererStreamEngine::RendererStreamEngine(CurrentSession &session, CanvasFrameSources &canvas,
                                           QObject *parent)
    : RecordingEngine(parent)
    , m_session(session)
    , m_canvas(canvas)
{
    connect(&m_run, &StreamRecordingRun::startFailed, this,
            [this](const SarnRecordingFailure &failure) {
                // Only a missing window moves the recording on to another engine; other start
                // failures end it with their message.
                if (failure.is(CaptureError::Kind::CaptureWindowUnavailable)) {
                    qCInfo(lcWindow) << "No canvas to film; the frame recorder records instead";
                    return Q_EMIT cannotRecord(SarnRecordingEngineKind::FrameRecorder,
                                               std::nullopt);
                }
                Q_EMIT failed(failure.message);
            });
    connect(&m_run, &StreamRecordingRun::saved, this, &RecordingEngine::saved);
    connect(&m_run, &StreamRecordingRun::failed, this,
            [this](const SarnRecordingFailure &failure) { Q_EMIT failed(failure.message); });
}

RendererStreamEngine::~RendererStreamEngine() = default;

void RendererStreamEngine::start(const QString &path)
{
    cancel(true);
    // A side under 2 pixels counts as no canvas, so an empty size never reaches the recorder: 1 by
    // 900 is refused, 2 by 2 is accepted.
    const QSize size = sarn::filmedCanvasSize(m_session, m_canvas);
    std::unique_ptr<SarnCaptureFrameSource> frames =
        size.width() >= 2 && size.height() >= 2 ? m_canvas.makeCanvasFrameSource() : nullptr;
    if (!frames)
        return Q_EMIT cannotRecord(SarnRecordingEngineKind::FrameRecorder, std::nullopt);
    // The video starts with the first picture: the running time counts from there.
    connect(frames.get(), &SarnCaptureFrameSource::frameCaptured, this, &RecordingEngine::restarted,
            Qt::SingleShotConnection);
    // The recorder takes ownership of frames here, so the connection above has to be made first.
    m_run.start(std::make_unique<SarnStreamCaptureRecorder>(path, sarn::videoContainerForPath(path),
                                                            kFrameRate, false, false,
                                                            std::move(frames)),
                {}, QSizeF(size));
}

bool RendererStreamEngine::stop()
{
    return m_run.stop();
}

void RendererStreamEngine::cancel(bool discardingOutput)
{
    m_run.cancel(discardingOutput);
}
