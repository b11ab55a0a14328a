/*
 * Implements two clocks behind EditorClock. The system clock gives each callback its own
 * single-shot QTimer, a child of the context, and finds it again by token; the manual clock keeps
 * callbacks in a list and runs them inside advance(). Tokens count up from 1 in both, so
 * cancelling one that already ran finds nothing.
 */
#include "editorclock.h"

#include <QHash>
#include <QTimer>

#include <algorithm>

namespace {

class SystemEditorClock : public EditorClock
{
public:
    std::chrono::steady_clock::time_point now() const override
    {
        return std::chrono::steady_clock::now();
    }

    QDateTime currentDateTime() const override { return QDateTime::currentDateTime(); }

    Token schedule(std::chrono::milliseconds delay, QObject *context, Callback callback) override
    {
        const Token token = m_nextToken++;
        auto *timer = new QTimer(context);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // The token leaves the table before the callback runs, so cancelling it from there does
        // nothing. The timer is still emitting here, hence deleteLater() and not delete.
        QObject::connect(timer, &QTimer::timeout, timer, [this, token, timer, callback] {
            m_timers.remove(token);
            timer->deleteLater();
            callback();
        });
        // Covers a context destroyed before the timeout: it takes its child timer along, and the
        // table would keep a dangling pointer.
        QObject::connect(timer, &QObject::destroyed, [this, token] { m_timers.remove(token); });
        m_timers.insert(token, timer);
        timer->start(delay);
        return token;
    }

    void cancel(Token token) override
    {
        if (QTimer *timer = m_timers.take(token)) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    QHash<Token, QTimer *> m_timers;
    Token m_nextToken = 1;
};

} // namespace

EditorClock &EditorClock::system()
{
    static SystemEditorClock clock;
    return clock;
}

QDateTime ManualEditorClock::currentDateTime() const
{
    return m_start.addMSecs(
        std::chrono::duration_cast<std::chrono::milliseconds>(m_now.time_since_epoch()).count());
}

EditorClock::Token ManualEditorClock::schedule(std::chrono::milliseconds delay, QObject *context,
                                               Callback callback)
{
    const Token token = m_nextToken++;
    // A QPointer is null both when no context was given and when the context was destroyed;
    // hasContext tells the two apart, and advance() skips only the latter.
    m_pending.append({token, m_now + delay, context, context != nullptr, std::move(callback)});
    return token;
}

void ManualEditorClock::cancel(Token token)
{
    m_pending.removeIf([token](const Pending &pending) { return pending.token == token; });
}

void ManualEditorClock::advance(std::chrono::milliseconds step)
{
    const auto target = m_now + step;
    for (;;) {
        // The earliest due callback first; callbacks may schedule more.
        auto next = std::min_element(
            m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
                return a.due < b.due || (a.due == b.due && a.token < b.token);
            });
        if (next == m_pending.end() || next->due > target)
            break;
        // Taken out before it runs, because the callback may schedule or cancel and so invalidate
        // next. From 0, advance(40 ms) with a 16 ms callback that reschedules itself runs it at 16
        // and 32 and ends at 40.
        Pending pending = std::move(*next);
        m_pending.erase(next);
        m_now = std::max(m_now, pending.due);
        if (!pending.hasContext || pending.context)
            pending.callback();
    }
    m_now = target;
}

int ManualEditorClock::pendingCount() const
{
    return int(m_pending.size());
}
