#include "videoframerecorder.h"

#include "videoframeworker.h"

#include <platform/freedmemory.h>

#include <QThreadPool>

using namespace Qt::Literals::StringLiterals;

SarnVideoFrameRecorder::SarnVideoFrameRecorder(const QString &outputPath, int framesPerSecond,
                                               const SarnVideoFormat &format,
                                               bool capturesSystemAudio, QObject *parent)
    : QObject(parent)
    , m_outputPath(outputPath)
    , m_framesPerSecond(framesPerSecond < 2 ? 1 : framesPerSecond)
{
    m_thread.setObjectName(u"kelm.sarn.viewer.video-frame-recorder"_s);
    m_worker = new SarnVideoFrameWorker(outputPath, m_framesPerSecond, format, capturesSystemAudio,
                                        m_queued, m_dropped);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &SarnVideoFrameWorker::frameAppended, this,
            &SarnVideoFrameRecorder::frameAppended);
    connect(m_worker, &SarnVideoFrameWorker::frameFailed, this,
            &SarnVideoFrameRecorder::frameFailed);
    connect(m_worker, &SarnVideoFrameWorker::finished, this, &SarnVideoFrameRecorder::finished);
    connect(m_worker, &SarnVideoFrameWorker::finishFailed, this,
            &SarnVideoFrameRecorder::finishFailed);
    m_thread.start(QThread::HighPriority);
}

SarnVideoFrameRecorder::~SarnVideoFrameRecorder()
{
    // A recording still open when the recorder goes is abandoned, never left half written.
    cancel();
    m_thread.quit();
    m_thread.wait();
    // The encoder's buffers (tens of megabytes, freed on its own threads) would otherwise stay in
    // those threads' heaps, held by the process for good; handing them back takes a moment, off
    // the caller's thread. The pool is gone once the application ends: nothing is kept then.
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->start([] { SarnFreedMemory::releaseNow(); });
}

void SarnVideoFrameRecorder::setPreset(const QByteArray &preset)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, preset] { worker->setPreset(preset); }, Qt::QueuedConnection);
}

bool SarnVideoFrameRecorder::takeQueueSlot(quint64 sequence)
{
    if (m_queued->fetch_add(1) < kMaxQueuedFrames)
        return true;
    m_queued->fetch_sub(1);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, sequence] { worker->countDropped(sequence); },
        Qt::QueuedConnection);
    return false;
}

quint64 SarnVideoFrameRecorder::queueFrame(
    const std::function<void(SarnVideoFrameWorker &, quint64)> &append)
{
    const quint64 sequence = m_nextSequence++;
    if (takeQueueSlot(sequence)) {
        QMetaObject::invokeMethod(
            m_worker, [worker = m_worker, sequence, append] { append(*worker, sequence); },
            Qt::QueuedConnection);
    }
    return sequence;
}

quint64 SarnVideoFrameRecorder::appendFrame(const QImage &picture, double elapsedSeconds)
{
    return queueFrame([picture, elapsedSeconds](SarnVideoFrameWorker &worker, quint64 sequence) {
        worker.appendFrame(sequence, picture, elapsedSeconds);
    });
}

quint64 SarnVideoFrameRecorder::appendFrameData(const QByteArray &imageBytes, double elapsedSeconds)
{
    return queueFrame([imageBytes, elapsedSeconds](SarnVideoFrameWorker &worker, quint64 sequence) {
        worker.appendFrameData(sequence, imageBytes, elapsedSeconds);
    });
}

void SarnVideoFrameRecorder::appendAudio(const QByteArray &interleavedFloat,
                                         qint64 offsetNanoseconds)
{
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, interleavedFloat, offsetNanoseconds] {
            worker->appendAudio(interleavedFloat, offsetNanoseconds);
        },
        Qt::QueuedConnection);
}

void SarnVideoFrameRecorder::finish(std::optional<double> stoppedAtSeconds)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, stoppedAtSeconds] { worker->finish(stoppedAtSeconds); },
        Qt::QueuedConnection);
}

void SarnVideoFrameRecorder::cancel()
{
    QMetaObject::invokeMethod(m_worker, &SarnVideoFrameWorker::cancel, Qt::QueuedConnection);
}
