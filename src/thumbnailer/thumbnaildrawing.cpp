/*
 * Paints one thumbnail onto a transparent image: the cover on a card, else the icon, else a page
 * built from shapes and a label. Positions come from the geometry code, whose y axis grows
 * upwards, so they are flipped to the painter's direction before anything is painted. The helpers
 * share the one painter that the public function opens and rely on its smoothing hints.
 */
#include "thumbnaildrawing.h"

#include "thumbnailgeometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// A point is a pixel at 72 dots per inch.
constexpr int kDotsPerMeter = 2835;

const QColor kCardFill = QColor::fromRgbF(0.045f, 0.045f, 0.045f);
const QColor kCardOutline = QColor::fromRgbF(1, 1, 1, 0.18f);
const QColor kPageFill = QColor::fromRgbF(0.53f, 0.10f, 0.04f);
const QColor kPageAccent = QColor::fromRgbF(1.0f, 0.14f, 0.02f);
const QColor kPill = QColor::fromRgbF(1, 1, 1, 0.92f);
const QColor kDot = QColor::fromRgbF(0.12f, 0.12f, 0.12f);

// The layout's rectangles grow upwards from the bottom; the painter's grow downwards.
QRectF onPainter(const QRectF &rect, qreal height)
{
    // The upper edge in the layout, y plus height, becomes the painter's y: with height 100, a
    // rectangle at y 10 and 20 high lands at y 70.
    return {rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height()};
}

// The image drawn into the target, smoothly reduced first: bilinear sampling alone turns a strong
// reduction of a large cover into noise.
void drawFitted(QPainter &painter, const QImage &image, const QRectF &target)
{
    const QSize pixels = target.size().toSize();
    // Rounding can bring a very thin target down to zero pixels, and then nothing is drawn.
    if (pixels.isEmpty())
        return;
    // One side being smaller is enough to resample. The aspect ratio is ignored because callers
    // pass an already fitted target, and keeping it here could shrink the rounded size again.
    // Enlargement is left to the painter.
    const QImage scaled =
        pixels.width() < image.width() || pixels.height() < image.height()
            ? image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            : image;
    painter.drawImage(target, scaled, QRectF(scaled.rect()));
}

void drawCoverCard(QPainter &painter, const QImage &cover, QSizeF size)
{
    const auto geometry = SarnCoverCardGeometry::forSize(size);
    QPainterPath card;
    card.addRoundedRect(onPainter(geometry.card, size.height()), geometry.cornerRadius,
                        geometry.cornerRadius);
    // The clip rounds the corners of the fill and the cover. It must be gone before the outline is
    // stroked, since a stroke is centred on its path and its outer half would be cut off.
    painter.save();
    painter.setClipPath(card);
    painter.fillRect(onPainter(geometry.card, size.height()), kCardFill);
    drawFitted(painter, cover,
               onPainter(aspectFitRect(cover.size(), geometry.imageArea), size.height()));
    painter.restore();
    painter.strokePath(card, QPen(kCardOutline, geometry.outlineWidth));
}

// The page's outline: rounded corners but the top right, which is cut straight.
QPainterPath pageOutline(const SarnDrawnPageGeometry &geometry)
{
    const QRectF &page = geometry.page;
    const qreal r = geometry.cornerRadius;
    // Control points lie 0.45 r from the corner, so 0.55 r from each end of the curve, which comes
    // close to a quarter circle.
    const qreal c = 0.45 * r;
    const qreal left = page.left();
    const qreal right = page.right();
    // The y axis points up here, so page.y() is the lower edge; QRectF's own bottom() would give
    // the upper one.
    const qreal bottom = page.y();
    const qreal top = page.y() + page.height();
    QPainterPath path;
    path.moveTo(left + r, bottom);
    path.lineTo(right - r, bottom);
    path.cubicTo(right - c, bottom, right, bottom + c, right, bottom + r);
    path.lineTo(right, top - geometry.fold);
    path.lineTo(right - geometry.fold, top);
    path.lineTo(left + r, top);
    path.cubicTo(left + c, top, left, top - c, left, top - r);
    path.lineTo(left, bottom + r);
    path.cubicTo(left, bottom + c, left + c, bottom, left + r, bottom);
    path.closeSubpath();
    return path;
}

void drawPage(QPainter &painter, QImage &target, QSizeF size)
{
    const auto geometry = SarnDrawnPageGeometry::forSize(size);
    const qreal height = size.height();
    // The matrix maps y to height - y, flipping the whole path at once, so the cut corner appears
    // at the top right.
    const QPainterPath outline = QTransform(1, 0, 0, -1, 0, height).map(pageOutline(geometry));
    painter.fillPath(outline, kPageFill);
    painter.strokePath(outline, QPen(kPageAccent, geometry.outlineWidth));

    QPainterPath plate;
    plate.addRoundedRect(onPainter(geometry.plate, height), geometry.plateRadius,
                         geometry.plateRadius);
    painter.fillPath(plate, kPageAccent);

    const QRectF pill = onPainter(geometry.pill, height);
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, pill.height() * 0.5, pill.height() * 0.5);
    painter.fillPath(pillPath, kPill);

    const qreal d = geometry.dotDiameter;
    QPainterPath dot;
    // The pill is already in painter coordinates, so the dot is centred on it without another
    // flip.
    dot.addEllipse(QRectF(pill.center().x() - d / 2, pill.center().y() - d / 2, d, d));
    painter.fillPath(dot, kDot);

    QFont font;
    font.setPointSizeF(geometry.labelFontSize);
    font.setWeight(QFont::Black);
    const QString label = u".sarn"_s;
    // Measured against the target image so that its resolution applies, and the width used for
    // centring matches the text as painted.
    const QSizeF textSize = QFontMetricsF(font, &target).size(Qt::TextSingleLine, label);
    const QRectF textRect(geometry.page.center().x() - textSize.width() * 0.5, geometry.labelBottom,
                          textSize.width(), textSize.height());
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(onPainter(textRect, height), Qt::AlignLeft | Qt::AlignTop, label);
}

} // namespace

QImage drawThumbnail(const std::optional<QImage> &cover, const std::optional<QImage> &documentIcon,
                     QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // An empty size or a failed allocation gives a null image, which goes back to the caller
    // before a painter is opened on it.
    if (image.isNull())
        return image;
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    const QSizeF area(size);
    // An image that is present but null counts as absent, so the choice falls through to the next
    // source.
    if (cover && !cover->isNull())
        drawCoverCard(painter, *cover, area);
    else if (documentIcon && !documentIcon->isNull())
        drawFitted(painter, *documentIcon,
                   onPainter(aspectFitRect(documentIcon->size(), QRectF(QPointF(0, 0), area)),
                             area.height()));
    else
        drawPage(painter, image, area);
    return image;
}

} // namespace sarn
