// Films the canvas picture (canvaspicture.h) at a rate, for a recording: one picture is asked at
// a time, at the recording's size, on the rate's grid; a tick that finds the last one still on
// its way is left out,
// and one that never comes (a hidden window renders nothing) is asked again after a second.
#pragma once

#include "canvasframeshaping.h"

#include <capture/captureframesource.h>

#include <QSize>
#include <QTimer>

class SarnCanvasPicture;

class SarnCanvasPictureFrames final : public SarnCaptureFrameSource
{
    Q_OBJECT

public:
    // The picture must outlive the source.
    explicit SarnCanvasPictureFrames(SarnCanvasPicture &picture, QObject *parent = nullptr);
    ~SarnCanvasPictureFrames() override;

    // The rectangle and the pointer belong to a window's film: the canvas picture has neither.
    std::optional<SarnRecordingFailure> start(const QRectF &sourceRect, QSize outputSize,
                                              int framesPerSecond, bool showsCursor) override;
    void stop() override;

private:
    void tick();

    SarnCanvasPicture &m_picture;
    QTimer m_timer;
    QSize m_size;
    SarnFrameRateGate m_gate{1};
    bool m_filming = false;
    // The picture asked last; only its answer counts.
    quint64 m_asked = 0;
    bool m_waiting = false;
    qint64 m_askedAt = 0;
};
