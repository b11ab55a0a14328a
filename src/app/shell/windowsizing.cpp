#include "windowsizing.h"

#include <QScreen>

#include <algorithm>

namespace sarn {

namespace {

QSizeF chromeSize(const QMarginsF &margins)
{
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

// The start of a span of `length` kept inside [low, high]; at `low` when it does not fit.
double placedInside(double start, double length, double low, double high)
{
    if (high - low >= length)
        return std::min(std::max(start, low), high - length);
    return low;
}

} // namespace

std::optional<QRectF> usableScreenFrame(const QScreen *screen)
{
    if (!screen)
        return std::nullopt;
    const double inset = WindowSizing::screenInset;
    return QRectF(screen->availableGeometry()).adjusted(inset, inset, -inset, -inset);
}

std::optional<QRectF> enlargedWindowFrame(const QSizeF &currentContentSize,
                                          const QRectF &currentFrame, const QMarginsF &frameMargins,
                                          const std::optional<QRectF> &usableArea)
{
    const QSizeF chrome = chromeSize(frameMargins);
    QSizeF fit = WindowSizing::targetContentSize;
    if (usableArea)
        fit = (usableArea->size() - chrome)
                  .expandedTo(WindowSizing::minimumSize)
                  .boundedTo(WindowSizing::targetContentSize);
    const QSizeF target = currentContentSize.expandedTo(fit);

    const bool widthGrows = currentContentSize.width() + WindowSizing::tolerance < target.width();
    const bool heightGrows =
        currentContentSize.height() + WindowSizing::tolerance < target.height();
    if (!widthGrows && !heightGrows)
        return std::nullopt;

    const QSizeF frameSize = target + chrome;
    const QPointF centre = currentFrame.center();
    QRectF frame(centre.x() - frameSize.width() / 2, centre.y() - frameSize.height() / 2,
                 frameSize.width(), frameSize.height());
    if (usableArea) {
        // With y growing downwards the top edge is the low one, so a frame taller than the
        // area keeps its title bar on screen.
        frame.moveLeft(
            placedInside(frame.left(), frame.width(), usableArea->left(), usableArea->right()));
        frame.moveTop(
            placedInside(frame.top(), frame.height(), usableArea->top(), usableArea->bottom()));
    }
    return frame;
}

} // namespace sarn
