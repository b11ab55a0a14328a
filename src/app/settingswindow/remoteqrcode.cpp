#include "remoteqrcode.h"

#include "qrcodeimage.h"

#include <QPainter>

#include <cmath>

SarnRemoteQRCode::SarnRemoteQRCode(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setFillColor(Qt::white);
}

void SarnRemoteQRCode::setPayload(const QString &payload)
{
    if (m_payload == payload)
        return;
    m_payload = payload;
    m_code = sarn::qrCodeImage(payload);
    Q_EMIT payloadChanged();
    update();
}

void SarnRemoteQRCode::paint(QPainter *painter)
{
    if (m_code.isNull())
        return;
    // Fitted and centred, each module drawn from its one pixel with no smoothing, its edges on
    // device pixels: hard edges at any size.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const qreal side = std::floor(std::min(width(), height()) * ratio) / ratio;
    const QPointF origin(std::round((width() - side) / 2 * ratio) / ratio,
                         std::round((height() - side) / 2 * ratio) / ratio);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawImage(QRectF(origin, QSizeF(side, side)), m_code);
}
