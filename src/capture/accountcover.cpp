/*
 * Turns a canvas still into a cover small enough to upload. The data URL is decoded, drawn onto
 * opaque black at its reduced size, tested for blankness, then encoded at falling quality until it
 * fits. A failure at any of these steps gives no cover rather than an error. The recording's type
 * is reduced separately to one of two names.
 */
#include "accountcover.h"

#include "captureoutput.h"

#include <imaging/imagedecoding.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSampleSide = 48;

QImage drawnOnBlack(const QImage &image, const QSize &size, bool smooth)
{
    // RGB32 has no alpha, so transparent pixels take the black fill. The canvas is null for an
    // empty size or when memory runs out.
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return canvas;
}

std::optional<QByteArray> jpegOf(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace

namespace sarn {

bool imageHasVisibleContent(const QImage &image)
{
    // Each side is clamped alone, so 960 × 540 becomes 48 × 48; proportions do not matter for
    // brightness. The lower bound of 1 keeps the division below from being by zero.
    const QSize sample(std::clamp(image.width(), 1, kSampleSide),
                       std::clamp(image.height(), 1, kSampleSide));
    const QImage small = drawnOnBlack(image, sample, true);
    // A picture that cannot be sampled counts as visible, so it is not rejected as blank.
    if (small.isNull())
        return true;
    qint64 sum = 0;
    int brightest = 0;
    for (int y = 0; y < small.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            const int r = qRed(line[x]);
            const int g = qGreen(line[x]);
            const int b = qBlue(line[x]);
            sum += r + g + b;
            brightest = std::max({brightest, r, g, b});
        }
    }
    if (brightest > 17)
        return true;
    // Catches evenly dim pictures: at 48 × 48 there are 6912 channel values, so the sum must reach
    // 27648.
    return double(sum) / (double(sample.width()) * sample.height() * 3) >= 4;
}

std::optional<SarnAccountCoverImage> makeAccountCoverImage(const QString &dataURL)
{
    const auto png = decodePNGDataURL(dataURL);
    if (!png)
        return std::nullopt;
    const std::optional<QImage> decoded = decodeCapturedPNG(*png);
    if (!decoded)
        return std::nullopt;
    const QImage &image = *decoded;
    const double scale =
        std::min(double(accountCoverMaximumSide) / std::max(image.width(), image.height()), 1.0);
    // 1920 × 1080 scales by 0.5 to 960 × 540. A 4000 × 1 strip would round to height 0, hence the
    // minimum of 1.
    const QSize target(std::max(1, int(std::lround(scale * image.width()))),
                       std::max(1, int(std::lround(scale * image.height()))));
    const QImage scaled = drawnOnBlack(image, target, true);
    if (scaled.isNull() || !imageHasVisibleContent(scaled))
        return std::nullopt;
    // The scaled picture is opaque already: flattening onto white changes nothing, so the
    // covers of transparent tools are black where the tool draws nothing.
    for (const int quality : {84, 74, 64, 54}) {
        // The first quality that fits wins, so the best comes first. A failed encoding also moves
        // on to the next.
        const auto jpeg = jpegOf(scaled, quality);
        if (jpeg && jpeg->size() <= accountCoverMaximumBytes) {
            SarnDesktopUploadMedia media;
            media.data = *jpeg;
            media.contentType = u"image/jpeg"_s;
            // The ratio comes from the unscaled still, free of the rounding in the target size.
            return SarnAccountCoverImage{media, double(image.width()) / image.height()};
        }
    }
    return std::nullopt;
}

QString normalizedRecordingMIMEType(const QString &mimeType)
{
    const QStringList pieces = mimeType.split(u';', Qt::SkipEmptyParts);
    // "Video/MP4; codecs=x" gives "video/mp4"; an empty type falls through to WebM.
    const QString first = pieces.isEmpty() ? QString() : pieces.first().trimmed().toLower();
    return first == u"video/mp4"_s ? u"video/mp4"_s : u"video/webm"_s;
}

} // namespace sarn
