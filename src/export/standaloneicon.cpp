/*
 * Turns a picture into the packaged icon in steps that a caller chains: decode the file, frame the
 * picture on the canvas, scale and encode that as PNG, write the bytes. No state is kept between
 * the steps. A file that cannot be read gives an absent picture, which the framing step accepts as
 * its argument and turns into the invalid-icon error, so a caller may pass the result on
 * unchecked.
 */
#include "standaloneicon.h"

#include "standaloneexporterror.h"

#include <imaging/imagedecoding.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// A picked icon may be any plain raster picture; larger sides than the canvas gain nothing.
SarnImageDecodeRule iconDecodeRule()
{
    SarnImageDecodeRule rule;
    rule.formats = {SarnImageFormat::Png, SarnImageFormat::Jpeg, SarnImageFormat::Webp,
                    SarnImageFormat::Gif};
    rule.autoTransform = true;
    return rule;
}

// Shared by the shadow, the plate and the clip, so the three edges coincide. The frame runs from
// 96 to 928 on both axes, leaving 96 pixels on each side, with a corner radius of about 183.
QPainterPath framePath()
{
    const qreal radius = 0.22 * SarnStandaloneIcon::frameSide;
    QPainterPath path;
    path.addRoundedRect(QRectF(SarnStandaloneIcon::frameOrigin, SarnStandaloneIcon::frameOrigin,
                               SarnStandaloneIcon::frameSide, SarnStandaloneIcon::frameSide),
                        radius, radius);
    return path;
}

// The plate's soft shadow (black at 0.22, blur 24, 8 pixels down): the plate drawn in the
// shadow's colour, blurred by downscaling and smooth upscaling, which is close to a Gaussian and
// costs a few milliseconds.
QImage plateShadow()
{
    constexpr int side = SarnStandaloneIcon::canvasSide;
    // 1024 / 16 gives a 64-pixel image; a larger divisor blurs more.
    constexpr int reduced = side / 16;
    QImage small(reduced, reduced, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        // The inner block ends the painter before the small image is read for scaling.
        QPainter painter(&small);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(qreal(reduced) / side, qreal(reduced) / side);
        // Comes after the scale, so the 8 counts in canvas pixels: half a pixel of the small
        // image.
        painter.translate(0, 8);
        painter.fillPath(framePath(), QColor(0, 0, 0, qRound(0.22 * 255)));
    }
    return small.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

std::optional<QImage> SarnStandaloneIcon::readIconFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return sarn::decodeImage(file.readAll(), iconDecodeRule());
}

QImage SarnStandaloneIcon::renderBaseIcon(const std::optional<QImage> &source)
{
    // A null image has zero width and is refused here too, which also keeps the divisions below
    // from dividing by zero.
    if (!source || source->width() <= 0 || source->height() <= 0)
        throw SarnStandaloneExportError::invalidIcon();
    QImage canvas(canvasSide, canvasSide, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The shadow goes in before the clip is set; clipped to the frame, the part that shows around
    // the plate would be lost.
    painter.drawImage(0, 0, plateShadow());
    const QPainterPath frame = framePath();
    painter.fillPath(frame, QColor(0, 0, 0, qRound(0.08 * 255)));
    painter.setClipPath(frame);
    // Aspect fill: the picture covers the frame, centred, and what spills over is cut.
    const qreal scale =
        std::max(qreal(frameSide) / source->width(), qreal(frameSide) / source->height());
    // A 1600 × 800 picture takes the larger factor, 832 / 800 = 1.04, and becomes 1664 × 832: the
    // height fits exactly and 416 pixels are cut on the left and on the right.
    const QSizeF size(scale * source->width(), scale * source->height());
    const QPointF centre(canvasSide / 2.0, canvasSide / 2.0);
    painter.drawImage(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), *source);
    painter.end();
    return canvas;
}

QByteArray SarnStandaloneIcon::renderIconPNG(const QImage &image, int side)
{
    if (image.isNull() || side <= 0)
        throw SarnStandaloneExportError::invalidIcon();
    // The aspect ratio is ignored, so an image that is not square comes out stretched; the canvas
    // from renderBaseIcon is square.
    const QImage scaled = image.convertToFormat(QImage::Format_ARGB32)
                              .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (scaled.isNull() || !scaled.save(&buffer, "PNG"))
        throw SarnStandaloneExportError::invalidIcon();
    return bytes;
}

QString SarnStandaloneIcon::writePackageIcon(const QByteArray &png, const QString &packageFolder)
{
    if (!QDir().mkpath(packageFolder))
        throw SarnStandaloneExportError::file(u"The tool's package folder could not be created."_s);
    const QString name = u"icon.png"_s;
    QSaveFile file(packageFolder + u'/' + name);
    // The tests run in order, and commit() is reached only after every byte was accepted. On a
    // failure before it, an icon already in the folder stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        throw SarnStandaloneExportError::file(u"The tool's icon could not be written: "_s +
                                              file.errorString());
    return name;
}
