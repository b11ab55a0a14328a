/*
 * Takes one video recording at a time from the toggle to its saved file, through one of three
 * engines. A start first asks for the output path, then makes an engine m_active and starts it;
 * what the engines report about a recording counts only while its sender is m_active. The capture
 * controller carries the state others see: recording, then saving, then neither. An engine that
 * cannot record may name another, which takes over the same path. Failures and a replaced session
 * both go through resetVideoRecording, which cancels all the engines.
 */
#include "videorecordingflow.h"

#include "capturedestination.h"
#include "capturefeedbackbadge.h"
#include "capturerecordingcontroller.h"

#include <app/window/mainwindowsettingssource.h>
#include <capture/captureerror.h>
#include <capture/captureoutput.h>
#include <document/sarndocument.h>
#include <editor/session/currentsession.h>
#include <editor/session/sessionnotices.h>
#include <runtime/editorclock.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

#include <QFileInfo>

using namespace Qt::StringLiterals;

VideoRecordingFlow::VideoRecordingFlow(CurrentSession &session,
                                       const SarnPreferencesStore &preferences,
                                       const MainWindowSettingsSource &settings,
                                       CaptureRecordingController &capture,
                                       CaptureDestination &destination, CaptureFeedbackBadge &badge,
                                       SessionNotices &notices, EditorClock &clock,
                                       RecordingEngines engines, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_preferences(preferences)
    , m_settings(settings)
    , m_capture(capture)
    , m_destination(destination)
    , m_badge(badge)
    , m_notices(notices)
    , m_clock(clock)
    , m_engines{&engines.screenCapture, &engines.rendererStream, &engines.frameRecorder}
{
    for (RecordingEngine *engine : m_engines)
        connectEngine(*engine);
    connect(&session, &CurrentSession::replaced, this, [this] {
        // A path still being chosen for the earlier session is refused when it comes: a request
        // made as number 4 finds 5 here.
        ++m_generation;
        resetVideoRecording(true);
    });
}

VideoRecordingFlow::~VideoRecordingFlow()
{
    // No recording outlives the flow: one still running is dropped with its file.
    for (RecordingEngine *engine : m_engines) {
        // Disconnected before the cancel, so an engine that reports while being cancelled does not
        // call into a flow half destroyed.
        engine->disconnect(this);
        engine->cancel(true);
    }
}

void VideoRecordingFlow::connectEngine(RecordingEngine &engine)
{
    RecordingEngine *sender = &engine;
    connect(sender, &RecordingEngine::restarted, this, [this, sender] { restartElapsed(sender); });
    connect(sender, &RecordingEngine::endedByItself, this,
            [this, sender] { engineEndedRecording(sender); });
    connect(sender, &RecordingEngine::saved, this,
            [this, sender](const QString &path) { engineSaved(sender, path); });
    connect(sender, &RecordingEngine::failed, this,
            [this, sender](const QString &message) { engineFailed(sender, message); });
    connect(sender, &RecordingEngine::cannotRecord, this,
            [this, sender](Engine next, const std::optional<QString> &errorText) {
                handOver(sender, next, errorText);
            });
    // An engine's wish to stop takes the same way as a user's: the active engine gets stop(), and
    // the file is reported later.
    connect(sender, &RecordingEngine::stopRequested, this, [this] { stopVideoRecording(false); });
}

VideoRecordingFlow::Engine VideoRecordingFlow::engine() const
{
    return m_active ? m_active->kind() : Engine::None;
}

RecordingEngine &VideoRecordingFlow::engineOf(Engine kind) const
{
    // The indexes follow the order in which the constructor fills m_engines, so the two must
    // change together. None shares the frame recorder's place, which keeps the returned reference
    // valid for every kind.
    switch (kind) {
    case Engine::ScreenCapture:
        return *m_engines[0];
    case Engine::RendererStream:
        return *m_engines[1];
    case Engine::FrameRecorder:
    case Engine::None:
        break;
    }
    return *m_engines[2];
}

// Starting -------------------------------------------------------------------------------------

void VideoRecordingFlow::toggleVideoRecording(bool showsCompletionFeedback)
{
    if (m_capture.isRecordingVideo())
        stopVideoRecording(showsCompletionFeedback);
    else
        startVideoRecording();
}

void VideoRecordingFlow::startVideoRecording()
{
    const auto &document = m_session.session().document();
    // A toggle while the last file is being saved also lands here, because isRecordingVideo is
    // already false by then; the isSavingRecording check turns it away.
    if (!m_settings.windowSettings().allowsVideoCapture() || !document ||
        m_capture.isRecordingVideo() || m_capture.isSavingRecording() ||
        m_capture.isStillCapturePending() || m_isChoosingOutput || m_destination.isChoosingFolder())
        return;
    // The stored text goes through the enum and back, so the extension comes from a known format
    // and not straight from the preferences.
    const QString extension = sarn::videoExportFormatRawValue(
        sarn::videoExportFormatFromStored(m_preferences.videoExportFormatRawValue()));
    const quint64 generation = ++m_generation;
    m_isChoosingOutput = true;
    m_destination.captureOutputPath(*document, extension,
                                    [this, generation](std::optional<QString> path) {
                                        // Cleared before the path is looked at, so a choice that
                                        // was cancelled or came too late does not block the next
                                        // start.
                                        m_isChoosingOutput = false;
                                        if (path && generation == m_generation)
                                            startWithOutput(*path);
                                    });
}

void VideoRecordingFlow::startWithOutput(const QString &path)
{
    // Checked again because the choice of a path can take a while, and a still may have begun or
    // the document gone meanwhile.
    if (!m_session.session().document() || m_capture.isRecordingVideo() ||
        m_capture.isSavingRecording() || m_capture.isStillCapturePending())
        return;
    // Any engine preference other than Advanced means the renderer stream. The frame recorder is
    // not chosen here; it comes in through handOver.
    const bool filmsWindow = sarn::captureEngineFromStored(m_preferences.captureEngineRawValue()) ==
                             SarnCaptureEngine::Advanced;
    startEngine(filmsWindow ? Engine::ScreenCapture : Engine::RendererStream, path);
}

void VideoRecordingFlow::startEngine(Engine kind, const QString &path)
{
    RecordingEngine &engine = engineOf(kind);
    // The state is complete before engine.start(), because an engine may report from within that
    // call. A cannotRecord sent there needs m_active, the path and isRecordingVideo all set, or
    // handOver would ignore it or treat it as a failure.
    m_active = &engine;
    m_outputPath = path;
    m_startedAt = m_clock.now();
    m_capture.setRecordingElapsed(0);
    m_capture.setIsRecordingVideo(true);
    m_capture.setIsSavingRecording(false);
    startRecordingTimer(engine.tickInterval());
    engine.start(path);
    // Unless it handed the recording over at once, the window hides its chrome while it is
    // filmed, until the file is written.
    if (m_active == &engine)
        m_capture.setIsUsingStreamCapture(engine.filmsWindow());
}

// What the engines report ------------------------------------------------------------------------

void VideoRecordingFlow::restartElapsed(RecordingEngine *engine)
{
    if (engine != m_active || !m_capture.isRecordingVideo())
        return;
    // Time before the restart no longer counts: started at 10 s and restarted at 12 s, a recording
    // shows 3 s at 15 s.
    m_startedAt = m_clock.now();
    m_capture.setRecordingElapsed(0);
}

void VideoRecordingFlow::engineEndedRecording(RecordingEngine *engine)
{
    if (engine != m_active || !m_capture.isRecordingVideo())
        return;
    // The engine stopped without being asked, so stop() is not called on it. m_active stays set,
    // since the saved or failed that follows is accepted only from the active engine.
    stopRecordingTimer();
    updateElapsed();
    m_capture.setIsRecordingVideo(false);
    m_capture.setIsSavingRecording(true);
}

void VideoRecordingFlow::engineSaved(RecordingEngine *engine, const QString &path)
{
    if (engine != m_active)
        return;
    stopRecordingTimer();
    // From here a second report from this engine is ignored. The flags are cleared before
    // recordingSaved is emitted, so a listener finds the flow idle; the elapsed time keeps its
    // last value until the next start or reset.
    m_active = nullptr;
    m_outputPath.clear();
    m_startedAt.reset();
    m_capture.setIsRecordingVideo(false);
    m_capture.setIsSavingRecording(false);
    m_capture.setIsUsingStreamCapture(false);
    // The label comes from the path the engine reports, not from the preference, which may have
    // changed during the recording.
    const QString saved = u"Saved "_s + sarn::videoFormatLabel(path);
    m_badge.show(CaptureFeedback(saved, QFileInfo(path).fileName(), u"video.fill"_s),
                 takeCompletionFeedback());
    // However it was stopped, the recording is said, with its file and a way to it.
    m_notices.presentSavedFile(saved, path);
    Q_EMIT recordingSaved(path);
}

void VideoRecordingFlow::engineFailed(RecordingEngine *engine, const QString &message)
{
    if (engine == m_active)
        failRecording(message);
}

void VideoRecordingFlow::handOver(RecordingEngine *engine, Engine next,
                                  const std::optional<QString> &errorText)
{
    // Once startEngine below has made the next engine active, this test also silences anything
    // more from the one that gave up.
    if (engine != m_active)
        return;
    // Stopped before the engine said it cannot record: nothing was recorded, and a recording the
    // user ended is not started again behind their back.
    if (!m_session.session().document() || m_outputPath.isEmpty() || !m_capture.isRecordingVideo())
        return failRecording(errorText && !errorText->isEmpty()
                                 ? *errorText
                                 : CaptureError(CaptureError::Kind::NoRecording).message());
    // Into the same file, with the running time started again.
    startEngine(next, m_outputPath);
}

// Stopping, failing, resetting -------------------------------------------------------------------

void VideoRecordingFlow::stopVideoRecording(bool showsCompletionFeedback)
{
    if (!m_capture.isRecordingVideo())
        return;
    // Noted before the engine is stopped, because engineSaved reads it and may run within stop().
    m_capture.setShowsRecordingCompletionButtonFeedback(showsCompletionFeedback);
    stopRecordingTimer();
    m_capture.setIsRecordingVideo(false);
    // Saving is switched on before stop() for the same reason: set afterwards, it would stay on
    // after a file that was saved at once, and block every later start.
    m_capture.setIsSavingRecording(true);
    updateElapsed();
    // When there is no engine to stop, or it answers false, the recording fails at once, which
    // also clears the saving flag just set.
    if (!m_active || !m_active->stop())
        failRecording(CaptureError(CaptureError::Kind::NoRecording).message());
}

void VideoRecordingFlow::failRecording(const QString &message)
{
    resetVideoRecording(true);
    m_notices.presentErrorNotice(message);
}

void VideoRecordingFlow::resetVideoRecording(bool discardingOutput)
{
    stopRecordingTimer();
    m_capture.setIsRecordingVideo(false);
    m_capture.setIsSavingRecording(false);
    m_startedAt.reset();
    m_capture.setRecordingElapsed(0);
    // A recording being finished is abandoned too: nothing may report into the next one.
    m_active = nullptr;
    // All engines are cancelled, not just the last active one, since a handover may have started
    // more than one. With m_active already null, a failure reported during the cancel cannot lead
    // back into this reset.
    for (RecordingEngine *engine : m_engines)
        engine->cancel(discardingOutput);
    m_capture.setIsUsingStreamCapture(false);
    m_capture.setShowsRecordingCompletionButtonFeedback(false);
    m_outputPath.clear();
}

// The timer ------------------------------------------------------------------------------------

void VideoRecordingFlow::startRecordingTimer(std::chrono::milliseconds interval)
{
    // A handover gets here with the earlier engine's timer still scheduled; without the cancel two
    // chains of ticks would run side by side.
    stopRecordingTimer();
    m_timerInterval = interval;
    m_timerToken = m_clock.schedule(interval, this, [this] { recordingTimerTick(); });
}

void VideoRecordingFlow::stopRecordingTimer()
{
    m_clock.cancel(m_timerToken);
    m_timerToken = 0;
}

void VideoRecordingFlow::recordingTimerTick()
{
    // Each tick schedules the next, and does so before anything else: if tick() ends the
    // recording, stopRecordingTimer then cancels the new token. Scheduled last, the timer would
    // come back to life after the stop.
    m_timerToken = m_clock.schedule(m_timerInterval, this, [this] { recordingTimerTick(); });
    if (!m_capture.isRecordingVideo() || !m_active)
        return;
    updateElapsed();
    m_active->tick();
}

void VideoRecordingFlow::updateElapsed()
{
    // Without a start time the shown value is left alone. The count is in fractional seconds, so
    // 2500 ms gives 2.5.
    if (m_startedAt)
        m_capture.setRecordingElapsed(
            std::chrono::duration<double>(m_clock.now() - *m_startedAt).count());
}

bool VideoRecordingFlow::takeCompletionFeedback()
{
    // Read and cleared together, so a stop with button feedback counts for one saved file and not
    // for a later recording that ends by itself.
    const bool shows = m_capture.showsRecordingCompletionButtonFeedback();
    m_capture.setShowsRecordingCompletionButtonFeedback(false);
    return shows;
}
