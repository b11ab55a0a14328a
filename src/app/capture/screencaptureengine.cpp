#include "screencaptureengine.h"

#include "captureregion.h"
#include "recordinghudcontroller.h"

#include <app/window/windowlog.h>
#include <capture/captureaudiosource.h>
#include <capture/captureerror.h>
#include <capture/captureframesource.h>
#include <capture/recordingconversion.h>
#include <capture/streamcapturerecorder.h>
#include <editor/session/currentsession.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

ScreenCaptureEngine::ScreenCaptureEngine(CurrentSession &session,
                                         const SarnPreferencesStore &preferences,
                                         const SarnCaptureRegion &region,
                                         ScreenCaptureSources &screen,
                                         SarnRecordingHUDController &hud, QObject *parent)
    : RecordingEngine(parent)
    , m_session(session)
    , m_preferences(preferences)
    , m_region(region)
    , m_screen(screen)
    , m_hud(hud)
{
    connect(&hud, &SarnRecordingHUDController::stopRequested, this,
            &RecordingEngine::stopRequested);
}

ScreenCaptureEngine::~ScreenCaptureEngine()
{
    // A recording still running is dropped with its file.
    for (SarnStreamCaptureRecorder *recorder : {m_recorder.get(), m_finishing.get()}) {
        if (recorder) {
            recorder->disconnect(this);
            recorder->cancel(true);
        }
    }
}

void ScreenCaptureEngine::start(const QString &path)
{
    cancel(true);
    std::unique_ptr<SarnCaptureFrameSource> frames =
        m_region.windowID() ? m_screen.makeFrameSource() : nullptr;
    if (!frames)
        return Q_EMIT cannotRecord(SarnRecordingEngineKind::FrameRecorder, std::nullopt);
    QSizeF outputSize;
    if (const auto custom = m_session.session().canvas().renderResolution.customOutputSize()) {
        outputSize = QSizeF(custom->width, custom->height);
    } else {
        outputSize = m_region.pixelSize();
        if (outputSize.width() < 2 || outputSize.height() < 2)
            return Q_EMIT cannotRecord(SarnRecordingEngineKind::FrameRecorder, std::nullopt);
    }
    const int framesPerSecond = sarn::recordingFrameRateRawValue(
        sarn::recordingFrameRateFromStored(m_preferences.recordingFrameRateRawValue()));
    const bool capturesSound = m_preferences.recordingCapturesSystemAudio();
    m_recorder = std::make_unique<SarnStreamCaptureRecorder>(
        path, sarn::videoContainerForPath(path), framesPerSecond,
        m_preferences.recordingShowsCursor(), capturesSound, std::move(frames),
        capturesSound ? m_screen.makeAudioSource() : nullptr);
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
    m_hud.show(framesPerSecond);
    recorder->start(m_region.captureSourceRect(), outputSize);
}

void ScreenCaptureEngine::handleStartFailure(SarnStreamCaptureRecorder *recorder,
                                             const SarnRecordingFailure &failure)
{
    // A start that failed after the recording was stopped or replaced changes nothing.
    if (m_recorder.get() != recorder)
        return;
    cancel(true);
    if (failure.is(CaptureError::Kind::CaptureWindowUnavailable)) {
        qCInfo(lcWindow) << "No window to film; the renderer records instead";
        return Q_EMIT cannotRecord(SarnRecordingEngineKind::RendererStream, std::nullopt);
    }
    Q_EMIT failed(failure.message);
}

bool ScreenCaptureEngine::stop()
{
    if (!m_recorder)
        return false;
    m_finishing = std::move(m_recorder);
    m_finishing->stop();
    return true;
}

void ScreenCaptureEngine::finish(const std::optional<QString> &path,
                                 const std::optional<SarnRecordingFailure> &failure)
{
    sarn::disposeRecorderLater(m_finishing, this);
    m_hud.close();
    if (failure)
        return Q_EMIT failed(failure->message);
    Q_EMIT saved(*path);
}

void ScreenCaptureEngine::cancel(bool discardingOutput)
{
    for (std::unique_ptr<SarnStreamCaptureRecorder> *recorder : {&m_recorder, &m_finishing}) {
        if (*recorder) {
            (*recorder)->cancel(discardingOutput);
            sarn::disposeRecorderLater(*recorder, this);
        }
    }
    m_hud.close();
}
