/*
 * Runs a window's video recordings from the request to the saved file. A start asks for an output
 * path, picks an engine from the preferences and sets flags in the shared capture state, which
 * guard later calls. In the frame recorder a timer tick requests a picture, the renderer's answer
 * is encoded, and a later tick asks again. A stop moves a recorder that must complete its file
 * into m_finishing, which tells its last reports from those of a running one. Failure, reset and
 * document replacement bring everything back to Engine::None.
 */
#include "videorecordingflow.h"

#include "capturedestination.h"
#include "capturerecordingcontroller.h"
#include "errornotice.h"
#include "mainwindowsettingssource.h"
#include "mainwindowstate.h"
#include "recordinghudcontroller.h"
#include "stillcaptureflow.h"

#include <capture/captureerror.h>
#include <capture/captureoutput.h>
#include <capture/recordingconversion.h>
#include <capture/streamcapturerecorder.h>
#include <capture/videoframerecorder.h>
#include <capture/webvideochunkrecorder.h>
#include <document/sarndocument.h>
#include <editor/session/currentsession.h>
#include <runtime/editorclock.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

#include <QFileInfo>

using namespace Qt::StringLiterals;

VideoRecordingFlow::VideoRecordingFlow(
    MainWindowState &state, const SarnPreferencesStore &preferences,
    const MainWindowSettingsSource &settings, CaptureRecordingController &capture,
    CaptureDestination &destination, StillCaptureFlow &stills, SarnErrorNotice &notice,
    EditorClock &clock, CaptureRequestPort &frames, VideoRecordingCommandPort &renderer,
    const SarnCaptureRegion &region, ScreenCaptureSources &screen, SarnRecordingHUDController &hud,
    QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_preferences(preferences)
    , m_settings(settings)
    , m_capture(capture)
    , m_destination(destination)
    , m_stills(stills)
    , m_notice(notice)
    , m_clock(clock)
    , m_frames(frames)
    , m_renderer(renderer)
    , m_region(region)
    , m_screen(screen)
    , m_hud(hud)
{
    connect(&hud, &SarnRecordingHUDController::stopRequested, this,
            [this] { stopVideoRecording(false); });
    // The count rises before the reset, so an output path still being asked for under the old
    // document no longer matches and starts nothing when it arrives.
    connect(&state.current(), &CurrentSession::replaced, this, [this] {
        ++m_generation;
        resetVideoRecording(true);
    });
}

// Defined here because the header only forward-declares the recorder types, and their unique_ptr
// members need the complete types to be destroyed.
VideoRecordingFlow::~VideoRecordingFlow()
{
    // Nothing may report into a flow that is going away, and no recorder outlives it: a
    // recording still running is dropped with its file.
    for (QObject *recorder : {static_cast<QObject *>(m_streamRecorder.get()),
                              static_cast<QObject *>(m_videoRecorder.get()),
                              static_cast<QObject *>(m_webVideoRecorder.get()), m_finishing.get()})
        if (recorder)
            recorder->disconnect(this);
    if (m_streamRecorder)
        m_streamRecorder->cancel(true);
    if (auto *finishing = qobject_cast<SarnStreamCaptureRecorder *>(m_finishing.get()))
        finishing->cancel(true);
    if (m_videoRecorder)
        m_videoRecorder->cancel();
    if (m_webVideoRecorder)
        m_webVideoRecorder->close(true);
}

// Puts the list for the chosen extension first and appends the others as fallbacks. For webm the
// order is VP8, VP9, plain WebM, the MP4 types, then Matroska with H.264; another extension, such
// as mov, starts with the MP4 types and ends with WebM.
QStringList VideoRecordingFlow::streamMimeTypeCandidates(const QString &extension)
{
    // The page's engine may record only some of these; whatever it picks is rewritten into the
    // chosen format at the end, H.264 without re-encoding.
    static const QStringList mp4 = sarn::videoExportFormatRendererMimeTypes();
    static const QStringList matroskaH264 = {u"video/x-matroska;codecs=avc1"_s};
    // VP8 first: it keeps up with real time where VP9 drops pictures.
    static const QStringList webm = {u"video/webm;codecs=vp8"_s, u"video/webm;codecs=vp9"_s,
                                     u"video/webm"_s};
    if (extension.compare(u"webm"_s, Qt::CaseInsensitive) == 0)
        return webm + mp4 + matroskaH264;
    return mp4 + matroskaH264 + webm;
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
    const auto &document = m_state.session().document();
    if (!m_settings.windowSettings().allowsVideoCapture() || !document ||
        m_capture.isRecordingVideo() || m_capture.isSavingRecording() ||
        m_capture.isStillCapturePending() || m_isChoosingOutput || m_destination.isChoosingFolder())
        return;
    const QString extension = sarn::videoExportFormatRawValue(
        sarn::videoExportFormatFromStored(m_preferences.videoExportFormatRawValue()));
    // Each start takes its own number. If this one gets 5 and the document is replaced while the
    // path is being chosen, the counter stands at 6 and the late answer is dropped.
    const quint64 generation = ++m_generation;
    m_isChoosingOutput = true;
    m_destination.captureOutputPath(*document, extension,
                                    [this, generation](std::optional<QString> path) {
                                        // Cleared for an empty or outdated answer too; left set,
                                        // it would make the guard above refuse every later start.
                                        m_isChoosingOutput = false;
                                        if (path && generation == m_generation)
                                            startWithOutput(*path);
                                    });
}

void VideoRecordingFlow::startWithOutput(const QString &path)
{
    // Checked again because the path arrives through a callback, and the document or the capture
    // state may have changed since startVideoRecording looked at them.
    if (!m_state.session().document() || m_capture.isRecordingVideo() ||
        m_capture.isSavingRecording() || m_capture.isStillCapturePending())
        return;
    if (sarn::captureEngineFromStored(m_preferences.captureEngineRawValue()) ==
        SarnCaptureEngine::Advanced)
        startScreenCaptureRecording(path);
    else
        startWebStreamRecording(path);
}

// The frame recorder -------------------------------------------------------------------------

void VideoRecordingFlow::startFrameRecording(const QString &path)
{
    stopRecordingTimer();
    m_startedAt = m_clock.now();
    m_capture.setRecordingElapsed(0);
    m_outputPath = path;
    m_engine = Engine::FrameRecorder;
    // An empty picture tells appendRecordedVideoFrame that the next one is the first and belongs
    // at 0. A reset does not clear it, so a leftover from a cancelled recording has to go here.
    m_lastVideoFrame.clear();
    m_frameRequestsAsked.clear();
    m_videoRecorder = std::make_unique<SarnVideoFrameRecorder>(path, kFrameRecorderRate,
                                                               sarn::videoContainerForPath(path));
    // The handlers compare this pointer with the current owner: m_videoRecorder while recording,
    // m_finishing after a stop. A recorder that was replaced or let go therefore changes nothing.
    SarnVideoFrameRecorder *recorder = m_videoRecorder.get();
    connect(recorder, &SarnVideoFrameRecorder::frameAppended, this, [this, recorder] {
        if (m_videoRecorder.get() == recorder)
            m_capture.setIsVideoFrameEncoding(false);
    });
    connect(recorder, &SarnVideoFrameRecorder::frameFailed, this,
            [this, recorder](quint64, const SarnRecordingFailure &failure) {
                if (m_videoRecorder.get() != recorder)
                    return;
                m_capture.setIsVideoFrameEncoding(false);
                abandonRecording(failure);
            });
    connect(recorder, &SarnVideoFrameRecorder::finished, this, [this, recorder](const QString &p) {
        if (m_finishing.get() == recorder)
            finishFrameRecording(p, std::nullopt);
    });
    connect(recorder, &SarnVideoFrameRecorder::finishFailed, this,
            [this, recorder](const SarnRecordingFailure &failure) {
                if (m_finishing.get() == recorder)
                    finishFrameRecording(std::nullopt, failure);
            });
    m_webVideoRecorder.reset();
    m_webVideoRecordingID.reset();
    m_webVideoHasReceivedChunks = false;
    // The recording flag has to be set and both picture flags cleared before requestVideoFrame,
    // which otherwise returns without asking.
    m_capture.setIsRecordingVideo(true);
    m_capture.setIsSavingRecording(false);
    m_capture.setIsVideoFramePending(false);
    m_capture.setIsVideoFrameEncoding(false);
    // The first picture is requested at once instead of one period later; framePeriod is 1000 / 15
    // in whole numbers, so 66 ms.
    requestVideoFrame();
    startRecordingTimer(true, framePeriod);
}

void VideoRecordingFlow::requestVideoFrame()
{
    // One request or encoding at a time sets the real rate. With ticks every 66 ms and an answer
    // after 150 ms, the ticks at 66 and 132 return here and the one at 198 asks again if encoding
    // is over.
    if (!m_capture.isRecordingVideo() || m_capture.isVideoFramePending() ||
        m_capture.isVideoFrameEncoding())
        return;
    m_capture.setIsVideoFramePending(true);
    const SarnCaptureRequest request(
        SarnCaptureRequest::Kind::VideoFrame,
        m_state.session().canvas().renderResolution.customOutputSize());
    m_pendingFrameRequestID = request.id;
    // An answer that comes after its time-out is still a picture of this recording.
    m_frameRequestsAsked.append(request.id);
    // With the ninth unanswered request the oldest id is forgotten, and a picture that still comes
    // for it is ignored.
    if (m_frameRequestsAsked.size() > kFrameRequestsRemembered)
        m_frameRequestsAsked.removeFirst();
    m_capture.setCaptureRequest(request);
    // A lost answer would stop every later request while the clock runs on.
    m_clock.cancel(m_frameTimeoutToken);
    // Giving up frees the pending flag but leaves the id in m_frameRequestsAsked, so a late
    // picture is still accepted. The id check keeps the time-out of an older request from clearing
    // a newer one.
    m_frameTimeoutToken = m_clock.schedule(frameAnswerTimeout, this, [this, id = request.id] {
        if (m_pendingFrameRequestID != id)
            return;
        m_pendingFrameRequestID = QUuid();
        m_capture.setIsVideoFramePending(false);
    });
    // Sent last, when id, flags and time-out are in place, so even an answer given within this
    // call is matched.
    m_frames.requestCapture(request);
}

void VideoRecordingFlow::appendRecordedVideoFrame(const SarnCaptureEvent &event)
{
    // Removing the id makes each answer count once; a repeated one, or one whose id is no longer
    // remembered, ends here.
    if (!m_frameRequestsAsked.removeOne(event.id))
        return;
    // A late answer to an earlier request skips this block: the newer request stays pending with
    // its time-out running.
    if (event.id == m_pendingFrameRequestID) {
        m_clock.cancel(m_frameTimeoutToken);
        m_pendingFrameRequestID = QUuid();
        m_capture.setIsVideoFramePending(false);
    }
    // One picture is encoded at a time; a late one that comes meanwhile is not needed.
    if (!m_capture.isRecordingVideo() || !m_videoRecorder || m_capture.isVideoFrameEncoding())
        return;
    const std::optional<QByteArray> png = sarn::decodePNGDataURL(event.dataURL);
    if (!png)
        return; // the next tick asks again
    updateElapsed();
    m_capture.setIsVideoFrameEncoding(true);
    // The first picture stands for the start, however long the renderer took to draw it, and the
    // last one is held until the stop: the video lasts as long as the recording ran.
    m_videoRecorder->appendFrameData(
        *png, m_lastVideoFrame.isEmpty() ? 0.0 : m_capture.recordingElapsed());
    m_lastVideoFrame = *png;
}

void VideoRecordingFlow::finishFrameRecording(const std::optional<QString> &path,
                                              const std::optional<SarnRecordingFailure> &failure)
{
    releaseFinishing();
    endSaving();
    const bool showsFeedback = takeCompletionFeedback();
    if (failure)
        return m_notice.presentErrorNotice(failure->message);
    showSavedVideoFeedback(*path, showsFeedback);
}

// The timer ------------------------------------------------------------------------------------

void VideoRecordingFlow::startRecordingTimer(bool requestsFrames,
                                             std::chrono::milliseconds interval)
{
    // Ends a timer from an earlier start first; otherwise two chains of ticks would run with only
    // one token left to cancel.
    stopRecordingTimer();
    m_timerRequestsFrames = requestsFrames;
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
    // The next tick is booked before the work: if that work stops the recording,
    // stopRecordingTimer cancels the new token. Booked afterwards, the tick would outlive the
    // stop.
    m_timerToken = m_clock.schedule(m_timerInterval, this, [this] { recordingTimerTick(); });
    if (!m_capture.isRecordingVideo())
        return;
    updateElapsed();
    if (m_timerRequestsFrames)
        requestVideoFrame();
}

// Gives the seconds since the start with their fraction, for instance 2.5 for a start 2500 ms ago.
// Without a start time the last value stays.
void VideoRecordingFlow::updateElapsed()
{
    if (m_startedAt)
        m_capture.setRecordingElapsed(
            std::chrono::duration<double>(m_clock.now() - *m_startedAt).count());
}

// Stopping, failing, resetting -------------------------------------------------------------------

void VideoRecordingFlow::stopVideoRecording(bool showsCompletionFeedback)
{
    // A second stop, say from the panel right after the button, returns here and keeps the first
    // one's badge choice.
    if (!m_capture.isRecordingVideo())
        return;
    m_capture.setShowsRecordingCompletionButtonFeedback(showsCompletionFeedback);
    stopRecordingTimer();
    m_clock.cancel(m_frameTimeoutToken);
    m_pendingFrameRequestID = QUuid();
    m_capture.setIsRecordingVideo(false);
    m_capture.setIsVideoFramePending(false);
    m_capture.setIsVideoFrameEncoding(false);
    m_capture.setIsSavingRecording(true);
    // Fixes the length while the start time is still known; the frame recorder uses it as the time
    // of its last picture.
    updateElapsed();
    const QString noRecording = CaptureError(CaptureError::Kind::NoRecording).message();

    switch (m_engine) {
    case Engine::ScreenCapture: {
        if (!m_streamRecorder || m_outputPath.isEmpty())
            return failVideoRecording(noRecording);
        SarnStreamCaptureRecorder *recorder = m_streamRecorder.get();
        m_outputPath.clear();
        m_finishing = std::move(m_streamRecorder);
        recorder->stop();
        return;
    }
    case Engine::RendererStream:
        if (!m_webVideoRecordingID || !m_webVideoRecorder)
            return failVideoRecording(noRecording);
        // The page has to end its own recording, so the recorder stays in m_webVideoRecorder and
        // saving goes on until its reports arrive or the ten-second time-out gives up.
        m_renderer.sendVideoRecordingCommand(SarnVideoRecordingCommand(
            *m_webVideoRecordingID, SarnVideoRecordingCommand::Action::Stop, kRendererStreamRate));
        m_clock.cancel(m_streamFinishToken);
        m_streamFinishToken =
            m_clock.schedule(streamFinishTimeout, this, [this] { giveUpWaitingForStream(); });
        return;
    case Engine::FrameRecorder: {
        if (!m_videoRecorder || m_outputPath.isEmpty())
            return failVideoRecording(noRecording);
        // The pointer is taken before the move empties m_videoRecorder, and the move comes before
        // finish(), so a report sent during that call already matches m_finishing.
        SarnVideoFrameRecorder *recorder = m_videoRecorder.get();
        m_outputPath.clear();
        m_finishing = std::move(m_videoRecorder);
        // Repeats the last picture at the stop time. If it was taken at 3.2 s and the stop came at
        // 3.5 s, the copy at 3.5 makes the video cover the rest. Without a picture nothing is
        // added.
        if (!m_lastVideoFrame.isEmpty())
            recorder->appendFrameData(std::exchange(m_lastVideoFrame, {}),
                                      m_capture.recordingElapsed());
        recorder->finish();
        return;
    }
    case Engine::None:
        return failVideoRecording(noRecording);
    }
}

// Clears the parts of all engines without asking which was running, as the recorder helpers do
// nothing when their recorder is absent. The notice comes last, when the capture state is already
// idle.
void VideoRecordingFlow::failVideoRecording(const QString &message)
{
    stopRecordingTimer();
    m_clock.cancel(m_frameTimeoutToken);
    m_clock.cancel(m_streamFinishToken);
    m_pendingFrameRequestID = QUuid();
    m_capture.setIsRecordingVideo(false);
    m_capture.setIsVideoFramePending(false);
    cancelStreamRecorder(true);
    endScreenCaptureChrome();
    m_capture.setShowsRecordingCompletionButtonFeedback(false);
    cancelFrameRecorder();
    closeWebVideoRecorder(true);
    // Comes after the cancel helpers, which look into m_finishing by type; released earlier, a
    // recorder there would be let go without being cancelled.
    releaseFinishing();
    m_converter = nullptr;
    m_outputPath.clear();
    m_capture.setIsSavingRecording(false);
    m_capture.setIsVideoFrameEncoding(false);
    m_engine = Engine::None;
    m_webVideoRecordingID.reset();
    m_webVideoHasReceivedChunks = false;
    m_startedAt.reset();
    m_capture.setRecordingElapsed(0);
    m_notice.presentErrorNotice(message);
}

void VideoRecordingFlow::abandonRecording(const SarnRecordingFailure &failure)
{
    resetVideoRecording(true);
    m_notice.presentErrorNotice(failure.message);
}

void VideoRecordingFlow::resetVideoRecording(bool discardingOutput)
{
    stopRecordingTimer();
    m_clock.cancel(m_frameTimeoutToken);
    m_clock.cancel(m_streamFinishToken);
    m_pendingFrameRequestID = QUuid();
    m_capture.setIsRecordingVideo(false);
    m_capture.setIsSavingRecording(false);
    m_capture.setIsVideoFramePending(false);
    m_capture.setIsVideoFrameEncoding(false);
    // The page knows the recording by its id, so the cancel has to go out before the id is cleared
    // below. Without a stream recording there is no id and nothing is sent.
    if (m_webVideoRecordingID)
        m_renderer.sendVideoRecordingCommand(SarnVideoRecordingCommand(
            *m_webVideoRecordingID, SarnVideoRecordingCommand::Action::Cancel,
            kRendererStreamRate));
    m_startedAt.reset();
    m_capture.setRecordingElapsed(0);
    cancelStreamRecorder(discardingOutput);
    endScreenCaptureChrome();
    m_capture.setShowsRecordingCompletionButtonFeedback(false);
    cancelFrameRecorder();
    closeWebVideoRecorder(discardingOutput);
    m_webVideoRecordingID.reset();
    m_webVideoHasReceivedChunks = false;
    // A recording being finished is abandoned too: nothing may report into the next one.
    releaseFinishing();
    m_converter = nullptr;
    m_outputPath.clear();
    m_engine = Engine::None;
}

namespace {

// Recorders are often let go from their own signals: they are deleted once those have returned.
template<typename Recorder>
void disposeLater(std::unique_ptr<Recorder> &recorder, QObject *receiver)
{
    if (!recorder)
        return;
    // The object lives on until the event loop deletes it and could emit meanwhile, so its
    // connections to the receiver are cut first. The release then empties the member at once, and
    // later checks see no recorder.
    recorder->disconnect(receiver);
    recorder.release()->deleteLater();
}

} // namespace

void VideoRecordingFlow::cancelStreamRecorder(bool removingOutput)
{
    if (m_streamRecorder) {
        m_streamRecorder->cancel(removingOutput);
        disposeLater(m_streamRecorder, this);
    }
    if (auto *finishing = qobject_cast<SarnStreamCaptureRecorder *>(m_finishing.get())) {
        finishing->cancel(removingOutput);
        disposeLater(m_finishing, this);
    }
}

void VideoRecordingFlow::cancelFrameRecorder()
{
    // Its file is complete only once finished, so there is never a partial one to keep.
    if (m_videoRecorder) {
        m_videoRecorder->cancel();
        disposeLater(m_videoRecorder, this);
    }
    if (auto *finishing = qobject_cast<SarnVideoFrameRecorder *>(m_finishing.get())) {
        finishing->cancel();
        disposeLater(m_finishing, this);
    }
}

void VideoRecordingFlow::closeWebVideoRecorder(bool removingOutput)
{
    if (!m_webVideoRecorder)
        return;
    m_webVideoRecorder->close(removingOutput);
    disposeLater(m_webVideoRecorder, this);
}

void VideoRecordingFlow::releaseFinishing()
{
    disposeLater(m_finishing, this);
}

// Ending ---------------------------------------------------------------------------------------

void VideoRecordingFlow::endScreenCaptureChrome()
{
    m_hud.close();
    m_capture.setIsUsingStreamCapture(false);
}

// Reads the badge choice and clears it, so one stop gives at most one badge.
bool VideoRecordingFlow::takeCompletionFeedback()
{
    const bool shows = m_capture.showsRecordingCompletionButtonFeedback();
    m_capture.setShowsRecordingCompletionButtonFeedback(false);
    return shows;
}

// Frees the flow for the next start but leaves the shown elapsed time; resetting m_startedAt keeps
// updateElapsed from changing it further.
void VideoRecordingFlow::endSaving()
{
    m_capture.setIsSavingRecording(false);
    m_startedAt.reset();
    m_engine = Engine::None;
}

void VideoRecordingFlow::showSavedVideoFeedback(const QString &path, bool showsCompletionFeedback)
{
    m_stills.showCaptureFeedback(CaptureFeedback(u"Saved "_s + sarn::videoFormatLabel(path),
                                                 QFileInfo(path).fileName(), u"video.fill"_s),
                                 showsCompletionFeedback);
    Q_EMIT recordingSaved(path);
}
