/*
 * Paints an image centred and undistorted in a Qt Quick item. A new image or a new size asks for a
 * repaint, and painting rescales only when the target's size in device pixels has changed.
 */
#include "previewcoverimage.h"

#include <QPainter>
#include <QQuickWindow>

PreviewCoverImage::PreviewCoverImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PreviewCoverImage::setImage(const QImage &image)
{
    // The key tells shared image data, not equal pixels: the same picture decoded again counts as
    // new.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    // Otherwise a new image with the same fitted size would be painted from the old copy.
    m_scaled = QImage();
    setImplicitSize(image.width(), image.height());
    update();
    Q_EMIT imageChanged();
}

QRectF PreviewCoverImage::fittedRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return QRectF();
    // A 1920 x 1080 image in a 400 x 400 item becomes 400 x 225, placed at (0, 87.5).
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                  fitted);
}

void PreviewCoverImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void PreviewCoverImage::paint(QPainter *painter)
{
    const QRectF target = fittedRect();
    if (target.isEmpty())
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (target.size() * ratio).toSize();
    if (pixels.isEmpty())
        return;
    // Bilinear sampling alone turns a strong reduction into noise; a smooth rescale does not.
    if (m_scaled.size() != pixels)
        m_scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->drawImage(target, m_scaled);
}
