/*
 * Films a frame source, with the computer's sound if asked, into a SarnVideoFrameRecorder on a
 * time line that begins at the first picture. start() queues startFilming(), which starts the
 * pictures and then opens the sound on a pool thread; a start that did not fail ends in
 * startEnded(), which either announces the recording or carries out a stop or cancel that came
 * meanwhile. stop() leads through finishRecording() to report(), which emits the one final result.
 * A picture or encoder failure during filming is kept in m_failure and reported only after stop.
 */
#include "streamcapturerecorder.h"

#include "pulsemonitoraudiosource.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcStreamCapture, "kelm.sarn.viewer.sck-capture")

namespace sarn {

int streamCaptureSide(double side)
{
    if (!std::isfinite(side))
        return 2;
    // std::round takes halves away from zero.
    const double nearest = std::clamp(std::round(side), -1e6, 1e6);
    const int pixels = int(nearest);
    return pixels < 3 ? 2 : pixels & ~1;
}

QSize streamCaptureSize(QSizeF outputSize)
{
    return QSize(streamCaptureSide(outputSize.width()), streamCaptureSide(outputSize.height()));
}

} // namespace sarn

// m_frameRecorder is built from the already limited m_framesPerSecond, so that member has to be
// declared before it in the class.
SarnStreamCaptureRecorder::SarnStreamCaptureRecorder(
    const QString &outputPath, const SarnVideoFormat &format, int framesPerSecond, bool showsCursor,
    bool capturesSystemAudio, std::unique_ptr<SarnCaptureFrameSource> frameSource,
    std::unique_ptr<SarnCaptureAudioSource> audioSource, QObject *parent)
    : QObject(parent)
    , m_framesPerSecond(std::max(1, framesPerSecond))
    , m_showsCursor(showsCursor)
    , m_capturesSystemAudio(capturesSystemAudio)
    , m_frameRecorder(outputPath, m_framesPerSecond, format, capturesSystemAudio)
    , m_frameSource(std::move(frameSource))
    , m_audioSource(std::move(audioSource))
{
    if (m_capturesSystemAudio && !m_audioSource)
        m_audioSource = std::make_unique<SarnPulseMonitorAudioSource>();
    if (!m_capturesSystemAudio)
        m_audioSource.reset();

    // The sources may deliver on threads of their own; everything below runs on this one.
    connect(m_frameSource.get(), &SarnCaptureFrameSource::frameCaptured, this,
            &SarnStreamCaptureRecorder::takePicture);
    connect(m_frameSource.get(), &SarnCaptureFrameSource::failed, this,
            &SarnStreamCaptureRecorder::recordFailure);
    if (m_audioSource) {
        connect(m_audioSource.get(), &SarnCaptureAudioSource::samplesCaptured, this,
                &SarnStreamCaptureRecorder::takeSound);
        // Losing the sound does not fail the recording. The monitor source emits this from its
        // reading thread while holding the lock that its stop() takes, so the call has to arrive
        // queued on this thread; a direct one would deadlock.
        connect(m_audioSource.get(), &SarnCaptureAudioSource::failed, this,
                [this](const SarnRecordingFailure &failure) {
                    qCInfo(lcStreamCapture)
                        << "Recording goes on without sound:" << failure.message;
                    if (std::exchange(m_listening, false))
                        m_audioSource->stop();
                });
    }
    connect(&m_soundOpening, &QFutureWatcherBase::finished, this,
            [this] { soundOpened(m_soundOpening.result()); });

    connect(&m_frameRecorder, &SarnVideoFrameRecorder::frameFailed, this,
            [this](quint64, const SarnRecordingFailure &failure) { recordFailure(failure); });
    connect(&m_frameRecorder, &SarnVideoFrameRecorder::finished, this, [this](const QString &path) {
        if (m_cancelled)
            return;
        // Remembered so that cancel() can still remove a file that was already finished.
        m_completedPath = path;
        // A picture the encoder refused after stop looked: the file is not what was filmed.
        if (m_failure) {
            QFile::remove(path);
            m_completedPath.clear();
            report(m_failure);
            return;
        }
        report(std::nullopt, path);
    });
    connect(&m_frameRecorder, &SarnVideoFrameRecorder::finishFailed, this,
            [this](const SarnRecordingFailure &failure) {
                // A picture the encoder refused just before stop is the cause; "no frames" is
                // only its consequence.
                if (!m_cancelled)
                    report(m_failure ? m_failure : failure);
            });
}

// Setting m_cancelled first silences report() and the handlers for whatever still arrives.
SarnStreamCaptureRecorder::~SarnStreamCaptureRecorder()
{
    m_cancelled = true;
    // A sound source still opening must not be left listening once it has opened.
    m_soundOpening.waitForFinished();
    if (m_frameSource)
        m_frameSource->stop();
    // Stopped without asking m_listening: a source that finished opening during the wait is
    // running, but soundOpened() has not yet set the flag.
    if (m_audioSource)
        m_audioSource->stop();
}

// Works once per object, as the phase never returns to Idle.
void SarnStreamCaptureRecorder::start(const QRectF &sourceRect, QSizeF outputSize)
{
    if (m_phase != Phase::Idle || m_cancelled)
        return;
    m_phase = Phase::Starting;
    m_sourceRect = sourceRect;
    m_outputSize = sarn::streamCaptureSize(outputSize);
    // Reports always come later, never from inside start().
    QMetaObject::invokeMethod(this, &SarnStreamCaptureRecorder::startFilming, Qt::QueuedConnection);
}

void SarnStreamCaptureRecorder::startFilming()
{
    // A stop or cancel can come between start() and this queued call; then no source is started at
    // all.
    if (m_cancelled || m_stopRequested) {
        startEnded();
        return;
    }
    // Ends with startFailed() instead of failed(), and without trying the sound.
    if (auto failure =
            m_frameSource->start(m_sourceRect, m_outputSize, m_framesPerSecond, m_showsCursor)) {
        m_phase = Phase::StartFailed;
        Q_EMIT startFailed(*failure);
        return;
    }
    m_filming = true;
    if (!m_audioSource) {
        startEnded();
        return;
    }
    // Opening can wait on the sound server, so it runs on a pool thread. The bare pointer stays
    // valid because the destructor waits for the opening before the source is destroyed.
    SarnCaptureAudioSource *source = m_audioSource.get();
    m_soundOpening.setFuture(QtConcurrent::run([source] { return source->start(); }));
}

void SarnStreamCaptureRecorder::soundOpened(const std::optional<SarnRecordingFailure> &failure)
{
    // Missing sound is only logged. On success the flag is set even if a stop is already waiting,
    // because stopSources() in startEnded() needs it to stop the source.
    if (failure)
        qCInfo(lcStreamCapture) << "Recording without sound:" << failure->message;
    else
        m_listening = true;
    startEnded();
}

void SarnStreamCaptureRecorder::startEnded()
{
    if (m_cancelled) {
        stopSources();
        return;
    }
    if (m_stopRequested) {
        // Whatever the start made while the stop waited goes at once; then the stop goes on.
        stopSources();
        finishRecording();
        return;
    }
    m_phase = Phase::Recording;
    Q_EMIT started();
}

void SarnStreamCaptureRecorder::stop()
{
    if (m_cancelled || m_stopRequested || m_phase == Phase::Stopping || m_phase == Phase::Ended)
        return;
    m_stopRequested = true;
    // Read before the sources are stopped, so the time they take to stop does not lengthen the
    // recording. It must be the same clock that stamps the pictures, as the two are subtracted
    // later.
    m_stopTime = m_frameSource->clockNanoseconds();
    stopSources();
    // The start's step ends the stop when it has torn down what it made.
    if (m_phase == Phase::Starting)
        return;
    finishRecording();
}

void SarnStreamCaptureRecorder::finishRecording()
{
    m_phase = Phase::Stopping;
    // After a failure the file is given up instead of finished. The report is queued so that
    // failed() is not emitted from inside stop().
    if (m_failure) {
        m_frameRecorder.cancel();
        QMetaObject::invokeMethod(
            this, [this] { report(m_failure); }, Qt::QueuedConnection);
        return;
    }
    // Stays empty when no picture arrived. With the first picture at 5,000,000,000 ns and the stop
    // at 7,500,000,000 ns it is 2.5 seconds.
    std::optional<double> stoppedAt;
    if (m_firstPictureTime && m_stopTime)
        stoppedAt = double(*m_stopTime - *m_firstPictureTime) / 1e9;
    m_frameRecorder.finish(stoppedAt);
}

void SarnStreamCaptureRecorder::cancel(bool removeOutput)
{
    if (m_cancelled)
        return;
    // No result is reported after this. Sound that is still opening is not yet marked as
    // listening, so startEnded() stops it once it has opened.
    m_cancelled = true;
    stopSources();
    m_frameRecorder.cancel();
    if (removeOutput && !m_completedPath.isEmpty())
        QFile::remove(std::exchange(m_completedPath, QString()));
}

// Each flag is cleared as its source is stopped, so repeated calls do nothing more. The cleared
// flags also make takePicture() and takeSound() drop deliveries still waiting in the event queue.
void SarnStreamCaptureRecorder::stopSources()
{
    if (std::exchange(m_filming, false))
        m_frameSource->stop();
    if (std::exchange(m_listening, false))
        m_audioSource->stop();
}

void SarnStreamCaptureRecorder::takePicture(const QImage &picture, qint64 steadyNanoseconds)
{
    if (!m_filming || m_failure)
        return;
    // The first picture sets time zero: one stamped 40,000,000 ns later is appended at 0.04
    // seconds.
    if (!m_firstPictureTime)
        m_firstPictureTime = steadyNanoseconds;
    m_frameRecorder.appendFrame(picture, double(steadyNanoseconds - *m_firstPictureTime) / 1e9);
}

void SarnStreamCaptureRecorder::takeSound(const QByteArray &samples, qint64 steadyNanoseconds)
{
    // Sound before the first picture has no place on the time line.
    if (!m_listening || !m_firstPictureTime || m_failure)
        return;
    // In nanoseconds, unlike the pictures' seconds, and possibly negative: a block whose first
    // sample came 10 ms before the first picture, but which arrived after it, is passed at
    // -10,000,000.
    m_frameRecorder.appendAudio(samples, steadyNanoseconds - *m_firstPictureTime);
}

void SarnStreamCaptureRecorder::recordFailure(const SarnRecordingFailure &failure)
{
    if (m_cancelled || m_phase == Phase::Ended)
        return;
    // Only noted here: the sources run on, their deliveries are dropped, and finishRecording()
    // acts on it. A later failure replaces an earlier one.
    m_failure = failure;
}

void SarnStreamCaptureRecorder::report(const std::optional<SarnRecordingFailure> &failure,
                                       const QString &path)
{
    if (m_cancelled || m_phase == Phase::Ended)
        return;
    // Set before the signal, so a slot that calls stop() or causes another report finds the
    // recording ended and no second result goes out.
    m_phase = Phase::Ended;
    if (failure)
        Q_EMIT failed(*failure);
    else
        Q_EMIT finished(path);
}
