#include "rendererstreamengine.h"

#include <app/window/windowlog.h>
#include <capture/captureerror.h>
#include <capture/captureframesource.h>
#include <capture/recordingconversion.h>
#include <capture/streamcapturerecorder.h>
#include <editor/session/currentsession.h>

RendererStreamEngine::RendererStreamEngine(CurrentSession &session, CanvasFrameSources &canvas,
                                           QObject *parent)
    : RecordingEngine(parent)
    , m_session(session)
    , m_canvas(canvas)
{}

RendererStreamEngine::~RendererStreamEngine()
{
    // A recording still running is dropped with its file.
    for (SarnStreamCaptureRecorder *recorder : {m_recorder.get(), m_finishing.get()}) {
        if (recorder) {
            recorder->disconnect(this);
            recorder->cancel(true);
        }
    }
}

void RendererStreamEngine::start(const QString &path)
{
    cancel(true);
    // The custom output size, else the canvas's own.
    QSize size = m_canvas.canvasSize();
    if (const auto custom = m_session.session().canvas().renderResolution.customOutputSize())
        size = QSize(int(custom->width), int(custom->height));
    std::unique_ptr<SarnCaptureFrameSource> frames =
        size.width() >= 2 && size.height() >= 2 ? m_canvas.makeCanvasFrameSource() : nullptr;
    if (!frames)
        return Q_EMIT cannotRecord(SarnRecordingEngineKind::FrameRecorder, std::nullopt);
    // The video starts with the first picture: the running time counts from there.
    connect(frames.get(), &SarnCaptureFrameSource::frameCaptured, this, &RecordingEngine::restarted,
            Qt::SingleShotConnection);
    m_recorder = std::make_unique<SarnStreamCaptureRecorder>(
        path, sarn::videoContainerForPath(path), kFrameRate, false, false, std::move(frames));
    SarnStreamCaptureRecorder *recorder = m_recorder.get();
    connect(recorder, &SarnStreamCaptureRecorder::startFailed, this,
            [this, recorder](const SarnRecordingFailure &failure) {
                handleStartFailure(recorder, failure);
            });
    connect(recorder, &SarnStreamCaptureRecorder::finished, this,
            [this, recorder](const QString &file) {
                if (m_finishing.get() == recorder)
                    finish(file, std::nullopt);
            });
    connect(recorder, &SarnStreamCaptureRecorder::failed, this,
            [this, recorder](const SarnRecordingFailure &failure) {
                if (m_finishing.get() == recorder)
                    finish(std::nullopt, failure);
            });
    recorder->start({}, QSizeF(size));
}

void RendererStreamEngine::handleStartFailure(SarnStreamCaptureRecorder *recorder,
                                              const SarnRecordingFailure &failure)
{
    if (m_recorder.get() != recorder)
        return;
    cancel(true);
    if (failure.is(CaptureError::Kind::CaptureWindowUnavailable)) {
        qCInfo(lcWindow) << "No canvas to film; the frame recorder records instead";
        return Q_EMIT cannotRecord(SarnRecordingEngineKind::FrameRecorder, std::nullopt);
    }
    Q_EMIT failed(failure.message);
}

bool RendererStreamEngine::stop()
{
    if (!m_recorder)
        return false;
    m_finishing = std::move(m_recorder);
    m_finishing->stop();
    return true;
}

void RendererStreamEngine::finish(const std::optional<QString> &path,
                                  const std::optional<SarnRecordingFailure> &failure)
{
    sarn::disposeRecorderLater(m_finishing, this);
    if (failure)
        return Q_EMIT failed(failure->message);
    Q_EMIT saved(*path);
}

void RendererStreamEngine::cancel(bool discardingOutput)
{
    for (std::unique_ptr<SarnStreamCaptureRecorder> *recorder : {&m_recorder, &m_finishing}) {
        if (*recorder) {
            (*recorder)->cancel(discardingOutput);
            sarn::disposeRecorderLater(*recorder, this);
        }
    }
}
