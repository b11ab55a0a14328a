// The window's one way of taking the tool's picture: the canvas item (the page at its render
// size) rendered once more, as Qt Quick composites it, into an image of the size asked for. So
// the picture holds what the canvas shows: the tool's canvases and WebGL, its HTML and CSS text,
// the overlays and the post effects, and none of the window's own layers over the canvas (badges,
// the flyout, the outline). The item renders through the scene graph's own layer, so the software
// scene graph and OpenGL take it alike. Stills, recorded frames, projected surfaces and the frame
// mirror all take their pictures here.
#pragma once

#include "captureports.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QSize>
#include <QThreadPool>
#include <QUuid>

#include <functional>

class QQuickItem;
class QQuickItemGrabResult;

class SarnCanvasPicture final : public QObject, public CaptureRequestPort
{
    Q_OBJECT

public:
    using Picture = std::function<void(const QImage &)>;

    explicit SarnCanvasPicture(QObject *parent = nullptr);
    // A picture being encoded is waited for; no answer runs after it.
    ~SarnCanvasPicture() override;

    // The item that holds the page at its render size; none: no picture can be taken.
    void setCanvas(QQuickItem *canvas);
    QQuickItem *canvas() const { return m_canvas; }

    // The picture at the size (the canvas's own when empty), taken when the window next renders;
    // it runs once, on a later turn, unless the context object is gone by then. A null image
    // when there is no canvas shown in a window.
    void takePicture(QSize size, QObject *context, Picture picture);

    // The same picture as a capture answer: a PNG data URL, encoded on a worker. The request's
    // output size, or the canvas's own size without one.
    void requestCapture(const SarnCaptureRequest &request, QObject *context,
                        Answer answer) override;
    void cancelCapture(const QUuid &requestID) override;

Q_SIGNALS:
    // Another item holds the page now.
    void canvasChanged();

private:
    void encodeAnswer(const SarnCaptureRequest &request, const QImage &picture);

    QPointer<QQuickItem> m_canvas;
    // The grabs under way, held until they are ready.
    QList<QSharedPointer<QQuickItemGrabResult>> m_grabs;
    struct Waiting
    {
        QUuid id;
        QPointer<QObject> context;
        Answer answer;
    };
    QList<Waiting> m_waiting;
    // The latest ids asked: one asked again is ignored.
    QList<QUuid> m_asked;
    QThreadPool m_encoding;
};
