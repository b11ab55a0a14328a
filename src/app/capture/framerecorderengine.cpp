#include "framerecorderengine.h"

#include "captureports.h"

#include <capture/captureoutput.h>
#include <capture/recordingconversion.h>
#include <capture/videoframerecorder.h>
#include <editor/session/currentsession.h>
#include <runtime/editorclock.h>

FrameRecorderEngine::FrameRecorderEngine(CurrentSession &session, CaptureRequestPort &frames,
                                         EditorClock &clock, QObject *parent)
    : RecordingEngine(parent)
    , m_session(session)
    , m_frames(frames)
    , m_clock(clock)
{}

FrameRecorderEngine::~FrameRecorderEngine()
{
    // Its file is complete only once finished: one being made goes with the engine.
    for (SarnVideoFrameRecorder *recorder : {m_recorder.get(), m_finishing.get()}) {
        if (recorder) {
            recorder->disconnect(this);
            recorder->cancel();
        }
    }
    m_clock.cancel(m_timeoutToken);
}

double FrameRecorderEngine::elapsedSeconds() const
{
    return std::chrono::duration<double>(m_clock.now() - m_startedAt).count();
}

void FrameRecorderEngine::start(const QString &path)
{
    cancel(true);
    m_startedAt = m_clock.now();
    m_recorder = std::make_unique<SarnVideoFrameRecorder>(path, kFrameRate,
                                                          sarn::videoContainerForPath(path));
    connectRecorder(m_recorder.get());
    m_isRunning = true;
    requestFrame();
}

void FrameRecorderEngine::connectRecorder(SarnVideoFrameRecorder *recorder)
{
    connect(recorder, &SarnVideoFrameRecorder::frameAppended, this, [this, recorder] {
        if (m_recorder.get() == recorder)
            m_isFrameEncoding = false;
    });
    connect(recorder, &SarnVideoFrameRecorder::frameFailed, this,
            [this, recorder](quint64, const SarnRecordingFailure &failure) {
                if (m_recorder.get() != recorder)
                    return;
                m_isFrameEncoding = false;
                Q_EMIT failed(failure.message);
            });
    connect(recorder, &SarnVideoFrameRecorder::finished, this, [this, recorder](const QString &p) {
        if (m_finishing.get() != recorder)
            return;
        sarn::disposeRecorderLater(m_finishing, this);
        Q_EMIT saved(p);
    });
    connect(recorder, &SarnVideoFrameRecorder::finishFailed, this,
            [this, recorder](const SarnRecordingFailure &failure) {
                if (m_finishing.get() != recorder)
                    return;
                sarn::disposeRecorderLater(m_finishing, this);
                Q_EMIT failed(failure.message);
            });
}

void FrameRecorderEngine::tick()
{
    requestFrame();
}

void FrameRecorderEngine::requestFrame()
{
    if (!m_isRunning || m_isFramePending || m_isFrameEncoding)
        return;
    m_isFramePending = true;
    const SarnCaptureRequest request(
        SarnCaptureRequest::Kind::VideoFrame,
        m_session.session().canvas().renderResolution.customOutputSize());
    m_pendingRequestID = request.id;
    // An answer that comes after its time-out is still a picture of this recording; the oldest
    // of those still awaited is given up.
    m_requestsAsked.append(request.id);
    if (m_requestsAsked.size() > kRequestsRemembered)
        m_frames.cancelCapture(m_requestsAsked.takeFirst());
    // A lost answer would stop every later request while the clock runs on.
    m_clock.cancel(m_timeoutToken);
    m_timeoutToken = m_clock.schedule(frameAnswerTimeout, this, [this, id = request.id] {
        if (m_pendingRequestID != id)
            return;
        m_pendingRequestID = QUuid();
        m_isFramePending = false;
    });
    m_frames.requestCapture(request, this,
                            [this](const SarnCaptureEvent &event) { takeFrame(event); });
}

void FrameRecorderEngine::takeFrame(const SarnCaptureEvent &event)
{
    // Only the running recording's requests count.
    if (!m_requestsAsked.removeOne(event.id))
        return;
    if (event.id == m_pendingRequestID) {
        m_clock.cancel(m_timeoutToken);
        m_pendingRequestID = QUuid();
        m_isFramePending = false;
    }
    // One picture is encoded at a time; a late one that comes meanwhile is not needed.
    if (!m_isRunning || !m_recorder || m_isFrameEncoding)
        return;
    const std::optional<QByteArray> png = sarn::decodePNGDataURL(event.dataURL);
    if (!png)
        return; // the next tick asks again
    m_isFrameEncoding = true;
    // The first picture stands for the start, however long the renderer took to draw it, and the
    // last one is held until the stop: the video lasts as long as the recording ran.
    m_recorder->appendFrameData(*png, m_lastFrame.isEmpty() ? 0.0 : elapsedSeconds());
    m_lastFrame = *png;
}

void FrameRecorderEngine::forgetRequests()
{
    m_clock.cancel(m_timeoutToken);
    m_pendingRequestID = QUuid();
    m_isFramePending = false;
    for (const QUuid &id : std::exchange(m_requestsAsked, {}))
        m_frames.cancelCapture(id);
}

bool FrameRecorderEngine::stop()
{
    m_isRunning = false;
    m_isFrameEncoding = false;
    forgetRequests();
    if (!m_recorder)
        return false;
    m_finishing = std::move(m_recorder);
    if (!m_lastFrame.isEmpty())
        m_finishing->appendFrameData(std::exchange(m_lastFrame, {}), elapsedSeconds());
    m_finishing->finish();
    return true;
}

void FrameRecorderEngine::cancel(bool)
{
    m_isRunning = false;
    m_isFrameEncoding = false;
    forgetRequests();
    m_lastFrame.clear();
    // Its file is complete only once finished, so there is never a partial one to keep.
    for (std::unique_ptr<SarnVideoFrameRecorder> *recorder : {&m_recorder, &m_finishing}) {
        if (*recorder) {
            (*recorder)->cancel();
            sarn::disposeRecorderLater(*recorder, this);
        }
    }
}
