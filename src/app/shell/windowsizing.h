// How the primary window grows once a document has loaded: its content aims at 1450 × 950, or as
// much of that as the usable screen area allows, and the window never shrinks. Plain geometry in
// screen coordinates with y growing downwards, so it is tested without a window system.
#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QScreen;

namespace sarn {

struct WindowSizing
{
    static constexpr QSizeF targetContentSize{1450, 950};
    // The floor of the fitted content, and the minimum size of a window that took a document.
    static constexpr QSizeF minimumSize{520, 420};
    // The usable area keeps this distance from every edge of the screen's available area.
    static constexpr double screenInset = 24;
    // A dimension grows only when it is short of its target by more than this.
    static constexpr double tolerance = 0.5;
};

// The available geometry of the screen (without panels and docks) inset by 24 on every side;
// none without a screen.
std::optional<QRectF> usableScreenFrame(const QScreen *screen);

// The new frame of a window whose content has `currentContentSize`, whose frame is
// `currentFrame` and whose window system adds `frameMargins` around the content; none when no
// dimension would grow. The new frame is centred on the old one, then kept inside `usableArea`;
// a frame too wide (or too tall) for it starts at its left (or top) edge.
std::optional<QRectF> enlargedWindowFrame(const QSizeF &currentContentSize,
                                          const QRectF &currentFrame, const QMarginsF &frameMargins,
                                          const std::optional<QRectF> &usableArea);

} // namespace sarn
