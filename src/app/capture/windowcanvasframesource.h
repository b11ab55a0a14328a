// Films one of our own Qt Quick windows from inside: after each frame the window renders, the
// frame's pixels are read back from the window's back buffer (OpenGL) on the thread that rendered
// it, and a worker thread turns them into the recording's picture. Works the same on X11 and
// Wayland, asks for no permission, and films the web view, which Qt Quick composites into the
// window's own frame. Scene graphs that do not render through OpenGL are filmed by grabbing the
// window at the recording's rate instead, on the GUI thread.
#pragma once

#include <capture/captureframesource.h>

#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

// What a filming has done so far, for the logs and the benchmarks.
struct SarnCanvasFrameStatistics
{
    qint64 delivered = 0;
    // Frames due at the rate that were left out because the previous one was still being turned
    // into a picture.
    qint64 dropped = 0;
    // Time spent reading pixels back on the rendering thread, and turning them into pictures on
    // the worker.
    qint64 readBackNanoseconds = 0;
    qint64 finishingNanoseconds = 0;
};

class SarnWindowCanvasFrameSource : public SarnCaptureFrameSource
{
    Q_OBJECT
public:
    explicit SarnWindowCanvasFrameSource(QQuickWindow *window, QObject *parent = nullptr);
    ~SarnWindowCanvasFrameSource() override;

    std::optional<SarnRecordingFailure> start(const QRectF &sourceRect, QSize outputSize,
                                              int framesPerSecond, bool showsCursor) override;
    void stop() override;

    bool isFilming() const;
    SarnCanvasFrameStatistics statistics() const;

private:
    struct Shared;

    void tick();
    void scheduleTick();
    void grabOrAskForFrame(QQuickWindow *window);
    void onWindowDestroyed();
    void disconnectFromWindow();

    QPointer<QQuickWindow> m_window;
    std::shared_ptr<Shared> m_shared;
    QTimer m_frameTimer;
    qint64 m_tickStep = 0;
    qint64 m_nextTick = 0;
    QList<QMetaObject::Connection> m_windowConnections;
};
