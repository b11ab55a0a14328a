/*
 * Films the window's canvas through a StreamRecordingRun and keeps the floating panel in step with
 * it. start() needs a window id, a frame source and a usable output size before it shows the panel
 * and starts the run; when the run is saved or fails, the panel closes before the engine's own
 * signal goes out. A missing source or size hands over to the frame recorder, while a run that
 * finds no window at its start hands over to the renderer stream.
 */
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
    connect(&m_run, &StreamRecordingRun::startFailed, this,
            [this](const SarnRecordingFailure &failure) {
                m_hud.close();
                if (failure.is(CaptureError::Kind::CaptureWindowUnavailable)) {
                    qCInfo(lcWindow) << "No window to film; the renderer records instead";
                    return Q_EMIT cannotRecord(SarnRecordingEngineKind::RendererStream,
                                               std::nullopt);
                }
                Q_EMIT failed(failure.message);
            });
    connect(&m_run, &StreamRecordingRun::saved, this, [this](const QString &path) {
        m_hud.close();
        Q_EMIT saved(path);
    });
    connect(&m_run, &StreamRecordingRun::failed, this, [this](const SarnRecordingFailure &failure) {
        m_hud.close();
        Q_EMIT failed(failure.message);
    });
}

ScreenCaptureEngine::~ScreenCaptureEngine() = default;

void ScreenCaptureEngine::start(const QString &path)
{
    cancel(true);
    // The id serves only as proof of a live native window; its value is not used here.
    std::unique_ptr<SarnCaptureFrameSource> frames =
        m_region.windowID() ? m_screen.makeFrameSource() : nullptr;
    if (!frames)
        return Q_EMIT cannotRecord(SarnRecordingEngineKind::FrameRecorder, std::nullopt);
    QSizeF outputSize;
    if (const auto custom = m_session.session().canvas().renderResolution.customOutputSize()) {
        outputSize = QSizeF(custom->width, custom->height);
    } else {
        // Logical size times the device ratio: 800 by 600 at ratio 2 is filmed at 1600 by 1200.
        outputSize = m_region.pixelSize();
        // Before the first report the size is 0 by 0 and is refused here, while no panel is up
        // yet.
        if (outputSize.width() < 2 || outputSize.height() < 2)
            return Q_EMIT cannotRecord(SarnRecordingEngineKind::FrameRecorder, std::nullopt);
    }
    const int framesPerSecond = sarn::recordingFrameRateRawValue(
        sarn::recordingFrameRateFromStored(m_preferences.recordingFrameRateRawValue()));
    // Read once, so the recorder's sound flag and the making of an audio source cannot disagree.
    const bool capturesSound = m_preferences.recordingCapturesSystemAudio();
    auto recorder = std::make_unique<SarnStreamCaptureRecorder>(
        path, sarn::videoContainerForPath(path), framesPerSecond,
        m_preferences.recordingShowsCursor(), capturesSound, std::move(frames),
        capturesSound ? m_screen.makeAudioSource() : nullptr);
    // Shown before the run starts, so that a failure reported from inside start() finds the panel
    // and closes it.
    m_hud.show(framesPerSecond);
    m_run.start(std::move(recorder), m_region.captureSourceRect(), outputSize);
}

bool ScreenCaptureEngine::stop()
{
    return m_run.stop();
}

void ScreenCaptureEngine::cancel(bool discardingOutput)
{
    // A cancelled run reports no outcome that would close the panel, so it is closed here.
    m_run.cancel(discardingOutput);
    m_hud.close();
}
