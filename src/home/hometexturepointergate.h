// What of the window's pointer reaches the backdrop's blobs: a position while the pointer is over
// the panel (also where cards and buttons lie on it), at most one plain move per 1/60 s while
// presses, drags and releases always pass, and one "away" when it leaves. A move held back is
// kept and sent once its 1/60 s has passed, unless something newer came first, so a pointer
// that stops right after a send is still seen where it stopped.
#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

class HomeTexturePointerGate
{
public:
    enum class Kind {
        Moved,    // no button held
        Pressed,  // the left button went down
        Dragged,  // moved with the left button held
        Released, // the left button went up
    };
    struct Outcome
    {
        enum class Action {
            None,
            Send,
            Clear,
        };
        Action action = Action::None;
        QPointF position;
        bool isDown = false;

        bool operator==(const Outcome &) const = default;
    };

    // `position` in the panel's logical pixels from its top-left corner, `bounds` the panel's
    // size, `now` seconds of a steady clock.
    Outcome take(Kind kind, QPointF position, QSizeF bounds, double now);
    // When the move held back may be sent; none when nothing is held.
    std::optional<double> pendingDueAt() const;
    // The move held back, once it is due (else nothing).
    Outcome flush(double now);
    // The window went away: the pointer counts as outside, with nothing sent.
    void reset()
    {
        m_isInside = false;
        m_pending.reset();
    }
    bool isInside() const { return m_isInside; }

private:
    bool m_isInside = false;
    std::optional<double> m_lastSentAt;
    std::optional<QPointF> m_pending;
};
