/*
 * Paints the feed's latest picture onto four-cornered surfaces within a canvas rectangle, or draws
 * them as outlines or plain masks. updateWatching counts the view in with its feed while it is
 * shown; takePicture then stores each new picture and asks for a repaint. paint settles the canvas
 * rectangle, reads the surfaces from their variant list and hands both to paintPictureSurfaces.
 * Corners are fractions of the canvas, from (0, 0) at its top left to (1, 1), until they are
 * drawn.
 */
#include "canvaspictureview.h"

#include "canvaspicturefeed.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

namespace {

QList<SarnPictureSurface> surfacesOf(const QVariantList &list)
{
    QList<SarnPictureSurface> surfaces;
    for (const QVariant &entry : list) {
        const QVariantMap map = entry.toMap();
        const QVariantList corners = map.value(QStringLiteral("corners")).toList();
        // An entry without exactly four corners is left out, since the mapping needs four; a
        // coordinate that is missing reads as 0.
        if (corners.size() != 4)
            continue;
        SarnPictureSurface surface;
        surface.isMask = map.value(QStringLiteral("isMask")).toBool();
        surface.color = map.value(QStringLiteral("dotColor")).value<QColor>();
        for (const QVariant &corner : corners) {
            const QVariantMap point = corner.toMap();
            surface.corners << QPointF(point.value(QStringLiteral("x")).toDouble(),
                                       point.value(QStringLiteral("y")).toDouble());
        }
        surfaces.append(surface);
    }
    return surfaces;
}

// The unit square's corners in walk order (QPolygonF of a rectangle closes it with a fifth).
const QPolygonF &unitSquare()
{
    static const QPolygonF square({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    return square;
}

// Every turn along the quad goes the same way, and none is straight.
bool isConvex(const QPolygonF &quad)
{
    // The sign of each cross product tells which way the edge turns. With corners (0,0), (1,0),
    // (0.2,0.2), (0,1) the first turn is 0.2 and the second -0.6, so the quad is bent in. A
    // mirrored quad turns the other way throughout and passes.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = quad[(i + 1) % 4] - quad[i];
        const QPointF b = quad[(i + 2) % 4] - quad[(i + 1) % 4];
        const double turn = a.x() * b.y() - a.y() * b.x();
        const int side = turn > 1e-9 ? 1 : turn < -1e-9 ? -1 : 0;
        if (side == 0 || (sign != 0 && side != sign))
            return false;
        sign = side;
    }
    return true;
}

// The picture's place in the unit square at its own aspect ratio, centred, for a canvas of
// that width over height.
QRectF fittedInCanvas(QSizeF picture, double canvasRatio)
{
    // A NaN ratio, from a canvas of no width and no height, fails the comparison and gets the
    // whole square.
    if (picture.isEmpty() || !(canvasRatio > 0))
        return {0, 0, 1, 1};
    const double ratio = picture.width() / picture.height();
    // A 1920x1080 picture in a square canvas takes the full width and 0.5625 of the height,
    // starting at 0.21875. A square picture in a canvas twice as wide as high takes half the
    // width, starting at 0.25.
    if (ratio > canvasRatio) {
        const double height = canvasRatio / ratio;
        return {0, (1 - height) / 2, 1, height};
    }
    const double width = ratio / canvasRatio;
    return {(1 - width) / 2, 0, width, 1};
}

} // namespace

SarnCanvasPictureView::SarnCanvasPictureView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

SarnCanvasPictureView::~SarnCanvasPictureView()
{
    // Without this the feed would go on counting a view that is gone, and go on filming for it.
    if (m_feed && m_watching)
        m_feed->unwatch();
}

void SarnCanvasPictureView::setFeed(SarnCanvasPictureFeed *feed)
{
    if (m_feed == feed)
        return;
    if (m_feed) {
        // The old feed is left before m_feed changes, and m_watching is cleared so that
        // updateWatching counts the view in afresh with the new one. The picture already held
        // stays up until the new feed has one.
        m_feed->disconnect(this);
        if (m_watching)
            m_feed->unwatch();
        m_watching = false;
    }
    m_feed = feed;
    if (feed)
        connect(feed, &SarnCanvasPictureFeed::pictureChanged, this,
                &SarnCanvasPictureView::takePicture);
    updateWatching();
    Q_EMIT feedChanged();
}

void SarnCanvasPictureView::setCanvasRect(const QRectF &rect)
{
    if (m_canvasRect == rect)
        return;
    m_canvasRect = rect;
    update();
    Q_EMIT canvasRectChanged();
}

void SarnCanvasPictureView::setSurfaces(const QVariantList &surfaces)
{
    if (m_surfaces == surfaces)
        return;
    m_surfaces = surfaces;
    update();
    Q_EMIT surfacesChanged();
}

void SarnCanvasPictureView::setWireframe(bool wireframe)
{
    if (m_wireframe == wireframe)
        return;
    m_wireframe = wireframe;
    update();
    Q_EMIT wireframeChanged();
}

void SarnCanvasPictureView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // Visibility and window are the two conditions of watching that change without a setter here.
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateWatching();
}

void SarnCanvasPictureView::updateWatching()
{
    // Filming costs a grab of the page per picture: only while shown.
    const bool watches = m_feed && isVisible() && window();
    // The feed only counts, so watch and unwatch must come in pairs: each is called on a change of
    // state alone.
    if (watches == m_watching)
        return;
    m_watching = watches;
    if (watches) {
        m_feed->watch();
        // The feed may still hold a picture from before, which is shown at once instead of waiting
        // for the next.
        takePicture();
    } else {
        m_feed->unwatch();
    }
}

void SarnCanvasPictureView::takePicture()
{
    if (!m_feed || m_feed->picture().isNull())
        return;
    // Read before the new picture is stored, so that hasPictureChanged comes with the first
    // picture and not with each one.
    const bool had = hasPicture();
    m_picture = m_feed->picture();
    update();
    if (!had)
        Q_EMIT hasPictureChanged();
}

void SarnCanvasPictureView::paint(QPainter *painter)
{
    const QSizeF size(width(), height());
    QRectF canvas = m_canvasRect;
    if (canvas.isEmpty()) {
        // Fitted into the item at the picture's own aspect ratio.
        const QSizeF picture = m_picture.isNull() ? size : QSizeF(m_picture.size());
        // A 1920x1080 picture in a 400x400 item becomes 400x225, placed 87.5 from the top.
        const QSizeF fitted = picture.scaled(size, Qt::KeepAspectRatio);
        canvas = QRectF(
            QPointF((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2),
            fitted);
    }
    QList<SarnPictureSurface> surfaces = surfacesOf(m_surfaces);
    // Asks the list as it was set, not the surfaces read from it: no list shows the whole picture,
    // while a list of unusable entries shows nothing.
    if (m_surfaces.isEmpty())
        surfaces.append({false, {}, unitSquare()});
    sarn::paintPictureSurfaces(*painter, m_picture, canvas, surfaces, m_wireframe);
}

void sarn::paintPictureSurfaces(QPainter &painter, const QImage &picture, const QRectF &canvas,
                                const QList<SarnPictureSurface> &surfaces, bool wireframe)
{
    // The scale applies to a point before the move: with a 400x225 canvas at (0, 87.5), the corner
    // (0.5, 0.5) lands at (200, 200).
    const QTransform toCanvas =
        QTransform::fromTranslate(canvas.x(), canvas.y()).scale(canvas.width(), canvas.height());
    // The picture keeps its aspect ratio inside a canvas of another.
    const QRectF placed = picture.isNull()
                              ? QRectF(0, 0, 1, 1)
                              : fittedInCanvas(picture.size(), canvas.width() / canvas.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Later surfaces first, so that the first of the list ends on top.
    for (qsizetype i = surfaces.size() - 1; i >= 0; --i) {
        const SarnPictureSurface &surface = surfaces[i];
        const QPolygonF quad = toCanvas.map(surface.corners);
        // Outlines need neither a picture nor a convex quad, so a surface that shows nothing
        // otherwise can still be seen here and straightened.
        if (wireframe) {
            painter.setTransform(QTransform());
            painter.setPen(QPen(surface.isMask ? surface.color : QColor(255, 255, 255, 220), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(quad);
            continue;
        }
        // A mask is a filled shape that hides what is already painted, which is the surfaces after
        // it in the list; those before it are painted over it.
        if (surface.isMask) {
            painter.setTransform(QTransform());
            painter.setPen(Qt::NoPen);
            painter.setBrush(surface.color);
            painter.drawPolygon(quad, Qt::OddEvenFill);
            continue;
        }
        QTransform squareToQuad;
        // A quad bent in or crossed has no four-corner map: it shows nothing until straightened.
        if (picture.isNull() || !isConvex(quad) ||
            !QTransform::quadToQuad(unitSquare(), quad, squareToQuad))
            continue;
        // Takes picture pixels to their place in the unit square. For 1920x1080 in a square
        // canvas, the far corner (1920, 1080) goes to (1, 0.78125).
        const QTransform pictureToSquare =
            QTransform::fromTranslate(placed.x(), placed.y())
                .scale(placed.width() / picture.width(), placed.height() / picture.height());
        // Qt applies the left transform first: pixels to the square, then the square to the quad,
        // with its perspective.
        painter.setTransform(pictureToSquare * squareToQuad);
        painter.drawImage(QPointF(0, 0), picture);
    }
}
