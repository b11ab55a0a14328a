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
    // A whole number of device pixels per module where the item is large enough, centred.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const qreal side = std::min(width(), height()) * ratio;
    const qreal modules = m_code.width();
    const qreal perModule = side >= modules ? std::floor(side / modules) : side / modules;
    const qreal drawn = perModule * modules / ratio;
    const QRectF target((width() - drawn) / 2, (height() - drawn) / 2, drawn, drawn);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Snapped to device pixels so no module straddles two.
    const QPointF origin(std::round(target.x() * ratio) / ratio,
                         std::round(target.y() * ratio) / ratio);
    painter->drawImage(QRectF(origin, target.size()), m_code);
}
