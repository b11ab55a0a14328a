/*
 * Each picture makes one round: decodeNext starts a pool task, the task posts its result to the
 * application's thread, decoded puts it in m_ahead, and showIfDue emits it when due and asks for
 * the next. A task and the playback share one Work. stop drops it and start makes another, so a
 * late result is known by its Work no longer being m_work.
 */
#include "loopingvideoplayback.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <atomic>

struct SarnLoopingVideoPlayback::Work
{
    QByteArray bytes;
    QSize pixelSize;
    double cornerRadius = 0;
    // Touched by one decoding task at a time.
    std::unique_ptr<SarnLoopingVideoDecoder> decoder;
    bool opened = false;
    std::atomic<bool> cancelled{false};
};

SarnLoopingVideoPlayback::SarnLoopingVideoPlayback(QObject *parent)
    : QObject(parent)
{
    m_due.setSingleShot(true);
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, &SarnLoopingVideoPlayback::showIfDue);
}

SarnLoopingVideoPlayback::~SarnLoopingVideoPlayback()
{
    stop();
}

void SarnLoopingVideoPlayback::start(QByteArray bytes, QSize pixelSize, double cornerRadius)
{
    stop();
    m_work = std::make_shared<Work>();
    m_work->bytes = std::move(bytes);
    m_work->pixelSize = pixelSize;
    m_work->cornerRadius = cornerRadius;
    m_shownAny = false;
    m_clock.start();
    m_nextDueMs = 0;
    decodeNext();
}

void SarnLoopingVideoPlayback::stop()
{
    if (m_work)
        m_work->cancelled = true;
    // A running task holds its own reference, so the decoder lives until that task returns.
    m_work.reset();
    m_ahead.reset();
    m_due.stop();
    m_decoding = false;
}

void SarnLoopingVideoPlayback::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    if (paused) {
        m_due.stop();
        return;
    }
    m_nextDueMs = m_clock.elapsed();
    showIfDue();
}

void SarnLoopingVideoPlayback::decodeNext()
{
    if (!m_work || m_decoding || m_ahead)
        return;
    m_decoding = true;
    QPointer<SarnLoopingVideoPlayback> self(this);
    QThreadPool::globalInstance()->start([self, work = m_work] {
        if (work->cancelled)
            return;
        if (!work->opened) {
            // Set before opening because the bytes are moved out: a failed open leaves a null
            // decoder, which ends in failed.
            work->opened = true;
            work->decoder = SarnLoopingVideoDecoder::open(std::exchange(work->bytes, {}),
                                                          work->pixelSize, work->cornerRadius);
        }
        std::optional<SarnLoopingVideoFrame> frame =
            work->decoder ? work->decoder->next() : std::nullopt;
        if (work->cancelled)
            return;
        // The pool thread only posts; whether the playback still exists is looked at on the
        // application's thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, work, frame = std::move(frame)]() mutable {
                if (self && self->m_work == work)
                    self->decoded(std::move(frame));
            },
            Qt::QueuedConnection);
    });
}

void SarnLoopingVideoPlayback::decoded(std::optional<SarnLoopingVideoFrame> frame)
{
    m_decoding = false;
    if (!frame) {
        // Stopped before the signal, so a slot may call start again.
        stop();
        Q_EMIT failed();
        return;
    }
    m_ahead = std::move(frame);
    showIfDue();
}

void SarnLoopingVideoPlayback::showIfDue()
{
    if (!m_ahead)
        return;
    const qint64 now = m_clock.elapsed();
    if (m_shownAny) {
        if (m_paused)
            return;
        if (now < m_nextDueMs) {
            m_due.start(int(m_nextDueMs - now));
            return;
        }
    }
    // Late by more than a few pictures (a busy computer): the time line starts again from now
    // rather than racing to catch up.
    if (!m_shownAny || now - m_nextDueMs > 100)
        m_nextDueMs = now;
    SarnLoopingVideoFrame frame = std::move(*m_ahead);
    m_ahead.reset();
    // Counted from the due time, not from now: a 40 ms picture due at 1000 and shown at 1010 puts
    // the next at 1040, so small delays don't add up.
    m_nextDueMs += frame.durationMs;
    m_shownAny = true;
    // Needs m_ahead emptied above, or it would return without decoding.
    decodeNext();
    Q_EMIT pictureReady(frame.picture);
}
