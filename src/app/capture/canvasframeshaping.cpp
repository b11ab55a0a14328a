/*
 * Works out the pixels to read, finishes a read-back into a picture and thins out frames to a
 * rate. The two functions keep no state. The gate does: each frame it admits moves the grid for
 * the next, so one gate belongs to one film and its times must come from one steady clock.
 */
#include "canvasframeshaping.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace sarn {

QRect captureDeviceRect(const QRectF &sourceRect, qreal devicePixelRatio, QSize frameSize)
{
    const QRect frame(QPoint(0, 0), frameSize);
    // The negated comparison sends a NaN width or height to the whole frame too.
    if (!(sourceRect.width() > 1) || !(sourceRect.height() > 1))
        return frame;
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QRectF device(sourceRect.topLeft() * ratio, sourceRect.size() * ratio);
    // QRect takes its bottom right corner as inclusive, hence the - 1. Left 10.5 and width 20 at
    // ratio 1.5 span 15.75 to 45.75, which gives pixels 15 to 45, 31 wide.
    const QRect rounded(
        QPoint(int(std::floor(device.left())), int(std::floor(device.top()))),
        QPoint(int(std::ceil(device.right())) - 1, int(std::ceil(device.bottom())) - 1));
    const QRect clamped = rounded.intersected(frame);
    return clamped.isEmpty() ? frame : clamped;
}

namespace {

// The usual arrow pointer, tip at the origin, in pointer units (logical pixels).
QPolygonF arrowPointer()
{
    return QPolygonF({{0, 0}, {0, 17}, {4, 13}, {7, 20}, {9.5, 19}, {6.5, 12}, {12, 12}});
}

void drawPointer(QImage &picture, QPointF tip, qreal unit)
{
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(tip);
    painter.scale(unit, unit);
    painter.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrowPointer());
}

} // namespace

QImage finishCanvasFrame(const QImage &crop, bool bottomRowFirst, QSize outputSize,
                         std::optional<QPointF> cursorInCrop, qreal devicePixelRatio)
{
    if (crop.isNull())
        return {};
    QImage picture = bottomRowFirst ? crop.mirrored(false, true) : crop;
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QSize size = outputSize.isEmpty() ? crop.size() : outputSize;
    if (picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (cursorInCrop) {
        // A 1920x1080 crop brought to 960x540 scales by 0.5: a cursor at (400, 200) lands at (200,
        // 100), and at ratio 2 a pointer unit is 1 pixel. The smaller scale keeps the arrow's
        // shape when the two differ.
        const qreal scaleX = qreal(size.width()) / crop.width();
        const qreal scaleY = qreal(size.height()) / crop.height();
        const QPointF tip(cursorInCrop->x() * scaleX, cursorInCrop->y() * scaleY);
        const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
        drawPointer(picture, tip, ratio * std::min(scaleX, scaleY));
    }
    return picture;
}

} // namespace sarn

SarnFrameRateGate::SarnFrameRateGate(int framesPerSecond)
    : m_step(1'000'000'000LL / std::max(1, framesPerSecond))
{}

bool SarnFrameRateGate::admit(qint64 steadyNanoseconds)
{
    if (!m_nextDue) {
        m_nextDue = steadyNanoseconds + m_step;
        m_lastKept = steadyNanoseconds;
        return true;
    }
    // At 30 a second the step is 33.3 ms. After a frame at 0, one at 16.7 is dropped (before 25.0)
    // and one at 33.3 kept. Were the second kept only at 60, the grid point would be 66.7, but a
    // frame then is too close: the next must come at 76.7 or later.
    if (steadyNanoseconds < *m_nextDue - m_step / 4 || steadyNanoseconds < m_lastKept + m_step / 2)
        return false;
    m_lastKept = steadyNanoseconds;
    *m_nextDue += m_step;
    // More than a step late (a still scene, a stall): the grid restarts here instead of letting
    // the next frames through in a burst to catch up.
    if (*m_nextDue <= steadyNanoseconds)
        m_nextDue = steadyNanoseconds + m_step;
    return true;
}
