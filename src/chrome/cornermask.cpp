/*
 * Draws one rounded-off corner as a picture and shows it through a painted item. The item's
 * setters store a value, announce it and request a repaint; paint then builds the picture afresh
 * at the window's pixel density.
 */
#include "cornermask.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace sarn {

QImage cornerMaskImage(int size, Corner corner, const QColor &color)
{
    if (size <= 0)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The piece has to hide what lies beneath it, so the caller's opacity is dropped.
    QColor opaque = color;
    opaque.setAlphaF(1);
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    // The quarter circle's centre is the corner of the square that points into the shape.
    const QPointF centre(right ? 0 : size, bottom ? 0 : size);
    QPainterPath outside;
    outside.addRect(QRectF(0, 0, size, size));
    QPainterPath inside;
    inside.addEllipse(centre, size, size);
    painter.fillPath(outside.subtracted(inside), opaque);
    return image;
}

} // namespace sarn

SarnCornerMask::SarnCornerMask(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SarnCornerMask::setCorner(int corner)
{
    // Numbers outside the enum are pulled to its ends: -1 becomes 0, top left, and 7 becomes 3,
    // bottom right.
    const auto chosen = sarn::Corner(std::clamp(corner, 0, 3));
    if (chosen == m_corner)
        return;
    m_corner = chosen;
    Q_EMIT lookChanged();
    update();
}

void SarnCornerMask::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT lookChanged();
    update();
}

void SarnCornerMask::paint(QPainter *painter)
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded up so that a fraction of a pixel is still covered: 10 units at ratio 1.25 are 12.5,
    // hence 13 pixels.
    const int pixels = int(std::ceil(std::min(width(), height()) * ratio));
    QImage image = sarn::cornerMaskImage(pixels, m_corner, m_color);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(ratio);
    painter->drawImage(QPointF(0, 0), image);
}
