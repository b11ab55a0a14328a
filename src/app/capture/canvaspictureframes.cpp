/*
 * Polls on a timer and asks the canvas for a picture whenever none is on its way and the gate lets
 * the tick through. Each request has a number, and stop raises it too, so an answer overtaken by a
 * newer request or a stop is ignored.
 */
#include "canvaspictureframes.h"

#include "canvasframeshaping.h"
#include "canvaspicture.h"

#include <capture/captureaudiosource.h>
#include <capture/captureerror.h>

#include <algorithm>

namespace {

constexpr qint64 givenUpAfterNanoseconds = 1'000'000'000;

} // namespace

SarnCanvasPictureFrames::SarnCanvasPictureFrames(SarnCanvasPicture &picture, QObject *parent)
    : SarnCaptureFrameSource(parent)
    , m_picture(picture)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SarnCanvasPictureFrames::tick);
}

SarnCanvasPictureFrames::~SarnCanvasPictureFrames()
{
    stop();
}

std::optional<SarnRecordingFailure> SarnCanvasPictureFrames::start(const QRectF &, QSize outputSize,
                                                                   int framesPerSecond, bool)
{
    stop();
    if (!m_picture.canvas())
        return SarnRecordingFailure::of(CaptureError::Kind::CaptureWindowUnavailable);
    m_size = outputSize;
    m_filming = true;
    // Ticks at twice the rate; the gate keeps the pictures asked for on the rate's grid.
    m_gate = SarnFrameRateGate(std::max(1, framesPerSecond));
    // In whole milliseconds: 24 a second gives 500 / 24 = 20. The floor of 1 keeps rates above 500
    // from a zero interval.
    m_timer.start(std::max(1, 500 / std::max(1, framesPerSecond)));
    // The new gate admits its first frame, so filming starts without waiting for the timer.
    tick();
    return std::nullopt;
}

void SarnCanvasPictureFrames::stop()
{
    m_filming = false;
    m_waiting = false;
    ++m_asked;
    m_timer.stop();
}

void SarnCanvasPictureFrames::tick()
{
    if (!m_filming)
        return;
    const qint64 now = sarn::steadyNanoseconds();
    // Checked before the gate, because admit moves the grid: a tick that cannot ask must not use
    // up a step.
    if (m_waiting && now - m_askedAt < givenUpAfterNanoseconds)
        return;
    if (!m_gate.admit(now))
        return;
    m_waiting = true;
    m_askedAt = now;
    const quint64 asked = ++m_asked;
    m_picture.takePicture(m_size, this, [this, asked](const QImage &picture) {
        if (asked != m_asked || !m_filming)
            return;
        // A null picture also ends the wait, so the next admitted tick can ask again.
        m_waiting = false;
        if (!picture.isNull())
            Q_EMIT frameCaptured(picture, sarn::steadyNanoseconds());
    });
}
