// Where each part of a thumbnail goes. Rectangles here have their origin at the bottom-left
// corner with y growing upwards, as the drawing is laid out; the painter flips them once.
#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace sarn {

// The thumbnail's size: on each axis the larger of the minimum and the maximum asked for.
QSize thumbnailContextSize(QSize minimum, QSize maximum);

// The size scaled to fit the rectangle without distortion, centred in it. Images are scaled up
// as well as down; sides below 1 count as 1 for the scale only.
QRectF aspectFitRect(QSizeF size, const QRectF &rect);

// A cover image on a dark rounded card with a faint outline.
struct SarnCoverCardGeometry
{
    qreal inset = 0;
    QRectF card;
    qreal cornerRadius = 0;
    QRectF imageArea; // the card inset once more
    qreal outlineWidth = 0;

    static SarnCoverCardGeometry forSize(QSizeF size);
};

// The page drawn when there is neither a cover nor a document icon.
struct SarnDrawnPageGeometry
{
    QRectF page;
    qreal cornerRadius = 0;
    qreal fold = 0; // the side of the cut top-right corner
    qreal outlineWidth = 0;
    QRectF plate;
    qreal plateRadius = 0;
    QRectF pill;
    qreal dotDiameter = 0;
    qreal labelFontSize = 0;
    qreal labelBottom = 0;

    static SarnDrawnPageGeometry forSize(QSizeF size);
};

} // namespace sarn
