/*
 * Supplies two clocks behind one interface: one built on QTimer and the system time, and a manual
 * one whose waits sit in a list until advance() reaches them. The caller owns each started timer
 * and the manual clock keeps only plain pointers, so timer and clock let go of each other on
 * destruction, whichever goes first.
 */
#include "serviceclock.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

class SystemTimer : public SarnServiceTimer
{
public:
    SystemTimer(std::chrono::milliseconds delay, QObject *context, std::function<void()> callback)
        : m_timer(new QTimer(context))
    {
        m_timer->setSingleShot(true);
        m_timer->setInterval(delay);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(callback));
        m_timer->start();
    }
    // The context is the QTimer's parent and may have deleted it already; the QPointer is then
    // null and the delete does nothing.
    ~SystemTimer() override { delete m_timer.data(); }
    void restart() override
    {
        if (m_timer)
            m_timer->start();
    }

private:
    QPointer<QTimer> m_timer;
};

class SystemClock : public SarnServiceClock
{
public:
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    std::unique_ptr<SarnServiceTimer> start(std::chrono::milliseconds delay, QObject *context,
                                            std::function<void()> callback) override
    {
        return std::make_unique<SystemTimer>(delay, context, std::move(callback));
    }
};

} // namespace

SarnServiceClock &SarnServiceClock::system()
{
    static SystemClock clock;
    return clock;
}

class SarnManualServiceClock::ManualTimer : public SarnServiceTimer
{
public:
    ManualTimer(SarnManualServiceClock &owner, std::chrono::milliseconds delay, QObject *receiver,
                std::function<void()> action)
        : clock(&owner)
        , delayMs(delay.count())
        , dueMs(owner.m_nowMs + delay.count())
        , context(receiver)
        , callback(std::move(action))
    {
        owner.m_timers.append(this);
    }
    ~ManualTimer() override
    {
        if (clock)
            clock->m_timers.removeOne(this);
    }
    void restart() override
    {
        if (clock) {
            dueMs = clock->m_nowMs + delayMs;
            // A wait that has already run becomes pending again, with its full delay counted from
            // the clock's present time.
            fired = false;
        }
    }

    SarnManualServiceClock *clock;
    qint64 delayMs;
    qint64 dueMs;
    QPointer<QObject> context;
    std::function<void()> callback;
    bool fired = false;
};

SarnManualServiceClock::SarnManualServiceClock(qint64 startMs)
    : m_nowMs(startMs)
{}

SarnManualServiceClock::~SarnManualServiceClock()
{
    for (ManualTimer *timer : std::as_const(m_timers))
        timer->clock = nullptr;
}

std::unique_ptr<SarnServiceTimer> SarnManualServiceClock::start(std::chrono::milliseconds delay,
                                                                QObject *context,
                                                                std::function<void()> callback)
{
    return std::make_unique<ManualTimer>(*this, delay, context, std::move(callback));
}

// With the time at 0 and waits due at 100 and 250, advance(300) runs the first at 100 and the
// second at 250, then leaves the time at 300. If the first restarts itself once in its callback,
// it is due at 200 and runs again before the second.
void SarnManualServiceClock::advance(std::chrono::milliseconds step)
{
    const qint64 end = m_nowMs + step.count();
    for (;;) {
        // The earliest wait due by the end; a callback may start or drop others.
        ManualTimer *next = nullptr;
        for (ManualTimer *timer : std::as_const(m_timers)) {
            // The strict comparison lets the wait started first win when two are due at the same
            // moment.
            if (!timer->fired && timer->dueMs <= end && (!next || timer->dueMs < next->dueMs))
                next = timer;
        }
        if (!next)
            break;
        m_nowMs = std::max(m_nowMs, next->dueMs);
        // Marked before the call, so that a restart() inside the callback stays in force. A wait
        // whose context is gone is used up without a call.
        next->fired = true;
        if (next->context)
            next->callback();
    }
    m_nowMs = end;
}

int SarnManualServiceClock::pendingCount() const
{
    return int(std::count_if(m_timers.cbegin(), m_timers.cend(),
                             [](const ManualTimer *timer) { return !timer->fired; }));
}
