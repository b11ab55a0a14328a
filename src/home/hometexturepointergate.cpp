/*
 * Thins pointer input using three pieces of state: whether the pointer is inside, when a position
 * last went out, and one waiting move. take() answers at once or parks the position;
 * pendingDueAt() tells the caller when to return, and flush() then hands it out. Both sending
 * paths stamp the same time, so a flushed move also delays the next plain one.
 */
#include "hometexturepointergate.h"

#include <utility>

namespace {

constexpr double moveInterval = 1.0 / 60;

} // namespace

HomeTexturePointerGate::Outcome HomeTexturePointerGate::take(Kind kind, QPointF position,
                                                             QSizeF bounds, double now)
{
    const bool inside = bounds.width() > 0 && bounds.height() > 0 && position.x() >= 0 &&
                        position.y() >= 0 && position.x() < bounds.width() &&
                        position.y() < bounds.height();
    if (!inside) {
        // Dropped before anything else, so a later flush() can't bring the pointer back after
        // Clear.
        m_pending.reset();
        if (!m_isInside)
            return {};
        m_isInside = false;
        return {Outcome::Action::Clear, {}, false};
    }
    m_isInside = true;
    // After a send at 1.000 s, a move at 1.010 is parked and one at 1.014 replaces it.
    if (kind == Kind::Moved && m_lastSentAt && now - *m_lastSentAt < moveInterval) {
        m_pending = position;
        return {};
    }
    m_pending.reset();
    m_lastSentAt = now;
    const bool down = kind == Kind::Pressed || kind == Kind::Dragged;
    return {Outcome::Action::Send, position, down};
}

std::optional<double> HomeTexturePointerGate::pendingDueAt() const
{
    if (!m_pending || !m_lastSentAt)
        return std::nullopt;
    return *m_lastSentAt + moveInterval;
}

HomeTexturePointerGate::Outcome HomeTexturePointerGate::flush(double now)
{
    const std::optional<double> due = pendingDueAt();
    if (!due || now < *due)
        return {};
    const QPointF position = *std::exchange(m_pending, std::nullopt);
    m_lastSentAt = now;
    // Only plain moves are ever parked, so the button is up here.
    return {Outcome::Action::Send, position, false};
}
