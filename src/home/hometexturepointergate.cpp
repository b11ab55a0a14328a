#include "hometexturepointergate.h"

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
        if (!m_isInside)
            return {};
        m_isInside = false;
        return {Outcome::Action::Clear, {}, false};
    }
    m_isInside = true;
    if (kind == Kind::Moved && m_lastSentAt && now - *m_lastSentAt < moveInterval)
        return {};
    m_lastSentAt = now;
    const bool down = kind == Kind::Pressed || kind == Kind::Dragged;
    return {Outcome::Action::Send, position, down};
}
