/*
 * Works out where the parts of a thumbnail go, as plain arithmetic without painting. Both layouts
 * scale their margins, corners and lines from the shorter side of the area, with lower limits that
 * take over at small sizes. The origin is the lower left corner, so y() is a lower edge.
 */
#include "thumbnailgeometry.h"

#include <algorithm>

namespace sarn {

namespace {

QRectF insetBy(const QRectF &rect, qreal dx, qreal dy)
{
    return rect.adjusted(dx, dy, -dx, -dy);
}

qreal shorterSide(QSizeF size)
{
    return std::min(size.width(), size.height());
}

} // namespace

QSize thumbnailContextSize(QSize minimum, QSize maximum)
{
    return {std::max(minimum.width(), maximum.width()),
            std::max(minimum.height(), maximum.height())};
}

QRectF aspectFitRect(QSizeF size, const QRectF &rect)
{
    // The smaller ratio makes both sides fit: 400 by 200 in a 100 by 100 area gives 0.25, so 100
    // by 50, centred. Smaller images are enlarged. The divisor of at least 1 avoids dividing by
    // zero.
    const qreal scale = std::min(rect.width() / std::max<qreal>(size.width(), 1),
                                 rect.height() / std::max<qreal>(size.height(), 1));
    const QSizeF fitted = size * scale;
    return {rect.center().x() - fitted.width() * 0.5, rect.center().y() - fitted.height() * 0.5,
            fitted.width(), fitted.height()};
}

SarnCoverCardGeometry SarnCoverCardGeometry::forSize(QSizeF size)
{
    const qreal m = shorterSide(size);
    SarnCoverCardGeometry geometry;
    geometry.inset = std::max(m * 0.045, 2.0);
    geometry.card = insetBy(QRectF(QPointF(0, 0), size), geometry.inset, geometry.inset);
    geometry.cornerRadius = std::max(m * 0.055, 4.0);
    // The inset applies twice, leaving a border inside the card as wide as the margin around it:
    // at 256 pixels, 11.52 each.
    geometry.imageArea = insetBy(geometry.card, geometry.inset, geometry.inset);
    geometry.outlineWidth = std::max(m * 0.006, 1.0);
    return geometry;
}

SarnDrawnPageGeometry SarnDrawnPageGeometry::forSize(QSizeF size)
{
    const qreal m = shorterSide(size);
    SarnDrawnPageGeometry geometry;
    const qreal margin = std::max(m * 0.07, 3.0);
    const QRectF &page = geometry.page = insetBy(QRectF(QPointF(0, 0), size), margin, margin);
    // The radius follows the whole thumbnail, not the page; y() is the bottom edge here.
    geometry.cornerRadius = std::max(m * 0.07, 5.0);
    const qreal pageSide = shorterSide(page.size());
    geometry.fold = pageSide * 0.24;
    geometry.outlineWidth = std::max(m * 0.045, 2.0);

    const qreal plateSide = pageSide * 0.31;
    // On a square page the plate spans 14% to 45% across and 58% to 89% up, clear of the fold,
    // which starts at 76% across.
    geometry.plate = QRectF(page.left() + page.width() * 0.14, page.y() + page.height() * 0.58,
                            plateSide, plateSide);
    geometry.plateRadius = plateSide * 0.22;
    // Insets on both sides leave the pill 68% of the plate's width and 34% of its height.
    geometry.pill =
        insetBy(geometry.plate, geometry.plate.width() * 0.16, geometry.plate.height() * 0.33);
    geometry.dotDiameter = geometry.pill.height() * 0.78;
    geometry.labelFontSize = std::max(pageSide * 0.18, 10.0);
    geometry.labelBottom = page.y() + page.height() * 0.13;
    return geometry;
}

} // namespace sarn
