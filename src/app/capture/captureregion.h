// Where the canvas is on screen, for the recorders that capture the window: the window showing
// it, the canvas rectangle in that window (logical pixels, origin top left) and the window's
// device pixel ratio. An item behind the canvas writes it whenever the canvas moves, resizes or
// changes window; it is read, not observed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWindow>

#include <optional>

class SarnCaptureRegion : public QObject
{
    Q_OBJECT

public:
    explicit SarnCaptureRegion(QObject *parent = nullptr);

    // Empty once the window has gone.
    QWindow *window() const { return m_window; }
    QRectF canvasRectInWindow() const { return m_canvasRect; }
    qreal devicePixelRatio() const { return m_devicePixelRatio; }
    void report(QWindow *window, const QRectF &canvasRectInWindow, qreal devicePixelRatio);

    // The window system's id of the window, none without a live native window.
    std::optional<quint32> windowID() const;
    // The canvas rectangle in the window, top-left origin (Qt's own).
    QRectF captureSourceRect() const { return m_canvasRect; }
    // The rectangle's size in device pixels; zero before the first report.
    QSizeF pixelSize() const { return m_canvasRect.size() * m_devicePixelRatio; }

private:
    QPointer<QWindow> m_window;
    QRectF m_canvasRect;
    qreal m_devicePixelRatio = 2.0;
};
