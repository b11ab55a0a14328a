// Shows the canvas picture elsewhere: in a window of its own (the frame mirror) fitted at its
// own aspect ratio, or as projected surfaces, each the picture pinned to its four corners (a
// projective map, drawn by QPainter under every scene graph), a mask its quad filled in its
// colour, in wireframe mode the outlines alone. The first surface of the list is on top.
#pragma once

#include "canvaspicturefeed.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariantList>

class QPainter;

// One surface as drawn: a mask in its colour, or the picture; corners normalised to the canvas
// (top left, top right, bottom right, bottom left).
struct SarnPictureSurface
{
    bool isMask = false;
    QColor color;
    QPolygonF corners;
};

namespace sarn {

// Draws the surfaces onto the painter, the first of the list on top: the picture pinned to each
// canvas surface's corners (kept at its own aspect ratio inside the canvas's, centred), each mask
// filled, or in wireframe mode the outlines alone. canvas: where the whole canvas lies; a quad
// bent in or crossed shows nothing.
void paintPictureSurfaces(QPainter &painter, const QImage &picture, const QRectF &canvas,
                          const QList<SarnPictureSurface> &surfaces, bool wireframe);

} // namespace sarn

class SarnCanvasPictureView : public QQuickPaintedItem
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(SarnCanvasPictureFeed *feed READ feed WRITE setFeed NOTIFY feedChanged)
    // Where the whole picture lies when a surface covers the canvas (0, 0)...(1, 1); none: the
    // picture is fitted into the item.
    Q_PROPERTY(QRectF canvasRect READ canvasRect WRITE setCanvasRect NOTIFY canvasRectChanged)
    // As the surface editor lists them: {isMask, dotColor, corners [{x, y}] (top left, top
    // right, bottom right, bottom left, normalised to the canvas)}. None: the whole canvas.
    Q_PROPERTY(QVariantList surfaces READ surfaces WRITE setSurfaces NOTIFY surfacesChanged)
    Q_PROPERTY(bool wireframe READ wireframe WRITE setWireframe NOTIFY wireframeChanged)
    // Whether a picture has come since the feed was set.
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY hasPictureChanged)
    // clang-format on

public:
    explicit SarnCanvasPictureView(QQuickItem *parent = nullptr);
    ~SarnCanvasPictureView() override;

    SarnCanvasPictureFeed *feed() const { return m_feed; }
    void setFeed(SarnCanvasPictureFeed *feed);
    QRectF canvasRect() const { return m_canvasRect; }
    void setCanvasRect(const QRectF &rect);
    QVariantList surfaces() const { return m_surfaces; }
    void setSurfaces(const QVariantList &surfaces);
    bool wireframe() const { return m_wireframe; }
    void setWireframe(bool wireframe);
    bool hasPicture() const { return !m_picture.isNull(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void feedChanged();
    void canvasRectChanged();
    void surfacesChanged();
    void wireframeChanged();
    void hasPictureChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void updateWatching();
    void takePicture();

    QPointer<SarnCanvasPictureFeed> m_feed;
    bool m_watching = false;
    QImage m_picture;
    QRectF m_canvasRect;
    QVariantList m_surfaces;
    bool m_wireframe = false;
};
