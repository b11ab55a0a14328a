/*
 * Turns an anchor point and a content size into the panel's two rectangles: the content is grown
 * by the margin on each side, placed, limited to the bounds, and the margin is then taken off
 * again for the content frame.
 */
#include "overlaypanelplacement.h"

#include <algorithm>

NativeOverlayOptionsPanelPlacement
NativeOverlayOptionsPanelPlacement::place(const QPointF &anchor, const QSizeF &contentSize,
                                          const QRectF &bounds)
{
    const QSizeF padded(contentSize.width() + 2 * bleed, contentSize.height() + 2 * bleed);
    // An anchor at x 100 gives 100 - 18 - 48 = 34 for the panel, so the content itself starts at
    // 82.
    double x = anchor.x() - overlap - bleed;
    double y = anchor.y() - overlap - bleed;
    if (!bounds.isEmpty()) {
        // The right edge wins over the left and the top over the bottom.
        x = std::min(std::max(x, bounds.left() + inset), bounds.right() - padded.width() - inset);
        y = std::max(std::min(y, bounds.bottom() - padded.height() - inset), bounds.top() + inset);
    }
    const QRectF panel(QPointF(x, y), padded);
    return {panel, panel.adjusted(bleed, bleed, -bleed, -bleed)};
}
