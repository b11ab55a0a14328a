// Where a screen recording's pictures come from: something that films a rectangle of one of our
// own windows as the user sees it. The stream capture recorder starts and stops it and encodes
// what it delivers; the window layer provides the real one.
#pragma once

#include "captureaudiosource.h"
#include "recordingfailure.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>

#include <optional>

class SarnCaptureFrameSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Begins filming sourceRect (the window's logical coordinates, origin top left; a rectangle
    // 1 pixel wide or high, or empty, means the whole window), each picture scaled to outputSize,
    // at most framesPerSecond pictures a second, with the pointer drawn in when showsCursor.
    // Answers why it cannot (CaptureWindowUnavailable when there is no window to film). Called on
    // the thread the source lives on.
    virtual std::optional<SarnRecordingFailure> start(const QRectF &sourceRect, QSize outputSize,
                                                      int framesPerSecond, bool showsCursor) = 0;
    // Stops filming; no picture is delivered after it returns. Harmless when not started.
    virtual void stop() = 0;
    // Now, on the clock its pictures are timed by.
    virtual qint64 clockNanoseconds() const { return sarn::steadyNanoseconds(); }

Q_SIGNALS:
    // One complete picture of outputSize; time on the steady clock (sarn::steadyNanoseconds).
    // May be emitted on any thread.
    void frameCaptured(const QImage &picture, qint64 steadyNanoseconds);
    // The source cannot go on (its window went away); nothing more is delivered.
    void failed(const SarnRecordingFailure &failure);
};
