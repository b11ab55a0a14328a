// The pure steps between a window's rendered frame and a recording's picture: which device pixels
// to read, which frames to keep at the recording's rate, and how a read-back becomes a picture.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <optional>

namespace sarn {

// The device pixels of a frame of frameSize to film for sourceRect (logical, top-left origin):
// the rectangle times devicePixelRatio, rounded outwards and clamped to the frame. A rectangle
// at most 1 logical pixel wide or high, or one that misses the frame, films the whole frame.
QRect captureDeviceRect(const QRectF &sourceRect, qreal devicePixelRatio, QSize frameSize);

// Turns the read-back pixels of a device rectangle into a picture of outputSize (the crop's own
// size when outputSize is empty): rows put top first when they came bottom first (OpenGL's
// order), scaled smoothly, with a plain arrow pointer drawn at cursorInCrop (device pixels of the
// crop) when given, devicePixelRatio device pixels per pointer unit so it keeps its on-screen size
// relative to the canvas. The picture is ARGB32 premultiplied.
QImage finishCanvasFrame(const QImage &crop, bool bottomRowFirst, QSize outputSize,
                         std::optional<QPointF> cursorInCrop, qreal devicePixelRatio);

} // namespace sarn

// Keeps at most framesPerSecond frames a second out of whatever the window renders. Frames are
// kept on a grid of 1/fps steps rather than at 1/fps after the last kept one: a window rendering
// at 60 Hz then gives a 30 fps recording exactly every other frame, where a strict gap would lose
// the frames that come a fraction early and fall to about 20 fps. A frame is kept when it comes
// at most a quarter step before its grid point and at least half a step after the last one kept;
// after a pause the grid restarts at the next frame.
class SarnFrameRateGate
{
public:
    explicit SarnFrameRateGate(int framesPerSecond);

    // Whether the frame rendered at steadyNanoseconds is to be filmed; advances the grid when so.
    bool admit(qint64 steadyNanoseconds);
    qint64 stepNanoseconds() const { return m_step; }

private:
    qint64 m_step;
    std::optional<qint64> m_nextDue;
    qint64 m_lastKept = 0;
};
