/*
 * Turns a reference input into a payload ready to send, or a refusal that names the input.
 * buildReferencePayload reads a file within the size limit or takes clipboard bytes as they are,
 * and both paths meet in payloadFromBytes. There the format is checked, the picture decoded and
 * scaled, then encoded once for sending and once more as a round preview. Expected failures come
 * back as values, so callers must check which alternative they hold. The only shared state is the
 * decode rule, which is built once and then only read.
 */
#include "homecreatereference.h"

#include <imaging/imagedecoding.h>
#include <platform/regularfile.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace {

const SarnImageDecodeRule &referenceRule()
{
    // Initialisation of a function's static is thread-safe, so builds on different threads can
    // share the rule.
    static const SarnImageDecodeRule rule = [] {
        SarnImageDecodeRule r;
        r.formats = {SarnImageFormat::Png, SarnImageFormat::Jpeg, SarnImageFormat::Webp,
                     SarnImageFormat::Gif};
        // A photo is sent the way it is seen.
        r.autoTransform = true;
        r.scaledSize = [](const QSize &declared) {
            // Small pictures keep their size and are not enlarged; 4000 x 3000 becomes 2048 x
            // 1536.
            if (std::max(declared.width(), declared.height()) <= sarn::kReferenceMaximumSide)
                return declared;
            return declared.scaled(sarn::kReferenceMaximumSide, sarn::kReferenceMaximumSide,
                                   Qt::KeepAspectRatio);
        };
        return r;
    }();
    return rule;
}

HomeCreateReferenceRefusal refusal(const QString &text)
{
    return HomeCreateReferenceRefusal{text};
}

QString quoted(const QString &name)
{
    return u"\u201C"_s + name + u"\u201D"_s;
}

// The name with the extension of what is sent: an extension that already names it stays.
QString nameFor(const QString &name, bool isJpeg)
{
    // Only the last suffix counts, in either case: photo.JPG stays for a JPEG, while a.b.gif sent
    // as a PNG becomes a.b.png.
    const QFileInfo info(name);
    const QString suffix = info.suffix().toLower();
    if (isJpeg && (suffix == u"jpg" || suffix == u"jpeg"))
        return name;
    if (!isJpeg && suffix == u"png")
        return name;
    // The extra 1 removes the dot as well.
    const QString base = suffix.isEmpty() ? name : name.chopped(info.suffix().size() + 1);
    return base + (isJpeg ? u".jpg"_s : u".png"_s);
}

QString dataURLOf(const QString &mime, const QByteArray &base64)
{
    return u"data:"_s + mime + u";base64,"_s + QString::fromLatin1(base64);
}

// The tile shows the picture's middle cut to a circle.
QImage circleOf(const QImage &picture)
{
    const int side = sarn::kReferencePreviewSide;
    QImage circle(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so without this the corners outside the circle
    // would show noise.
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(path);
    // The picture already covers the square, so these offsets are zero or negative: one of 314 x
    // 236 is drawn at x -39, which trims both sides equally.
    painter.drawImage(QPointF((side - picture.width()) / 2.0, (side - picture.height()) / 2.0),
                      picture);
    return circle;
}

HomeCreateReferenceResult payloadFromBytes(const QByteArray &bytes, const QString &name)
{
    const SarnImageDecodeRule &rule = referenceRule();
    // The bytes decide, whatever the name or the claimed type says. The first test also guards the
    // dereference in the second.
    if (!sarn::imageFormatOf(bytes) || !rule.formats.contains(*sarn::imageFormatOf(bytes))) {
        return refusal(quoted(name) +
                       u" is not a picture a reference can be made of. Use a PNG, JPEG, WebP or "
                       u"GIF image."_s);
    }
    // Read apart from the decoding, so that a failed decode can still be explained by the size.
    const std::optional<QSize> declared = sarn::declaredImageSize(bytes, rule);
    const std::optional<QImage> decoded = sarn::decodeImage(bytes, rule);
    if (!decoded) {
        const qint64 limit = qint64(rule.allocationLimitMB) * 1024 * 1024;
        // Four bytes are counted per pixel, so 8192 x 8192 needs 268,435,456 bytes, or 256 MB. The
        // qint64 matters: 50000 x 50000 pixels would already overflow an int.
        if (declared &&
            (declared->width() > rule.maximumSide || declared->height() > rule.maximumSide ||
             qint64(declared->width()) * declared->height() * 4 > limit)) {
            // The pixel figures in this text are fixed, so they need updating if the rule's limits
            // change.
            return refusal(quoted(name) + u" is too large for a reference ("_s +
                           QString::number(declared->width()) + u" \u00D7 "_s +
                           QString::number(declared->height()) +
                           u" pixels). Use a picture of at most 67 million pixels, such as "
                           u"8192 \u00D7 8192."_s);
        }
        return refusal(quoted(name) + u" could not be read as a picture: its data is damaged."_s);
    }
    // A reader that cannot decode at a smaller size gives the full one.
    QImage image = *decoded;
    if (std::max(image.width(), image.height()) > sarn::kReferenceMaximumSide)
        image = image.scaled(sarn::kReferenceMaximumSide, sarn::kReferenceMaximumSide,
                             Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // Pictures with transparency stay lossless; everything else travels as a JPEG.
    const bool isJpeg = !image.hasAlphaChannel();
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        // The choice follows the pixel format and not the pixels, so a fully opaque picture that
        // has an alpha channel is still sent as a PNG. Quality 90 applies to JPEG; -1 leaves PNG
        // at its default.
        if (!image.save(&buffer, isJpeg ? "JPEG" : "PNG", isJpeg ? 90 : -1))
            return refusal(quoted(name) + u" could not be prepared for sending."_s);
    }
    // Expanding brings the shorter side to 236 and lets the longer one run over, so the circle has
    // no empty edges: 2048 x 1536 becomes 314 x 236.
    QImage preview = image.scaled(sarn::kReferencePreviewSide, sarn::kReferencePreviewSide,
                                  Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QByteArray previewBytes;
    {
        QBuffer buffer(&previewBytes);
        buffer.open(QIODevice::WriteOnly);
        circleOf(preview).save(&buffer, "PNG");
    }

    HomeCreateReferencePayload payload;
    payload.name = nameFor(name, isJpeg);
    payload.mime = isJpeg ? u"image/jpeg"_s : u"image/png"_s;
    const QByteArray base64 = encoded.toBase64();
    // The same base64 text serves twice, bare here and behind the data URL prefix below.
    payload.base64 = QString::fromLatin1(base64);
    payload.dataURL = dataURLOf(payload.mime, base64);
    // Moved, so the circle has to be drawn from preview before this point.
    payload.previewImage = std::move(preview);
    payload.previewDataURL = dataURLOf(u"image/png"_s, previewBytes.toBase64());
    // Counts the encoded picture before base64, which makes it about a third longer.
    payload.encodedBytes = encoded.size();
    return payload;
}

HomeCreateReferenceResult payloadFromFile(const QUrl &url)
{
    const QString path = url.toLocalFile();
    // Worked out before the checks because the refusals quote it. A URL that is not local has an
    // empty path and gets the stand-by name.
    QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        name = u"reference-image"_s;
    if (!url.isLocalFile())
        return refusal(quoted(name) + u" could not be opened: it is not a local file."_s);
    QFile file;
    // A value here is the reason for refusing; an empty result means the file is open.
    if (const std::optional<SarnRegularFileRefusal> refused = sarn::openRegularFile(file, path))
        return refusal(quoted(name) + u" could not be opened: "_s + refused->reason + u"."_s);
    const SarnLimitedRead read = sarn::readWithinLimit(file, sarn::kReferenceMaximumFileBytes);
    switch (read.outcome) {
    case SarnLimitedRead::Outcome::Read:
        return payloadFromBytes(read.bytes, name);
    case SarnLimitedRead::Outcome::TooLarge:
        return refusal(quoted(name) + u" is too large for a reference (over 100 MB)."_s);
    case SarnLimitedRead::Outcome::Failed:
        break;
    }
    // Reached only after a failed read, while file still holds the error text.
    return refusal(quoted(name) + u" could not be read: "_s + file.errorString() + u"."_s);
}

} // namespace

namespace sarn {

HomeCreateReferenceResult buildReferencePayload(const HomeCreateReferenceInput &input)
{
    if (const auto *file = std::get_if<HomeCreateReferenceFile>(&input))
        return payloadFromFile(file->url);
    const auto &data = std::get<HomeCreateReferenceData>(input);
    // Another program's picture is held to the size a file is.
    if (data.bytes.size() > kReferenceMaximumFileBytes)
        return refusal(quoted(data.name) + u" is too large for a reference (over 100 MB)."_s);
    return payloadFromBytes(data.bytes, data.name);
}

QString referenceInputName(const HomeCreateReferenceInput &input)
{
    if (const auto *file = std::get_if<HomeCreateReferenceFile>(&input)) {
        // Matches the name payloadFromFile uses in its refusals. The payload's own name can
        // differ, as photo.webp may be sent as photo.jpg.
        const QString name = QFileInfo(file->url.toLocalFile()).fileName();
        return name.isEmpty() ? u"reference-image"_s : name;
    }
    return std::get<HomeCreateReferenceData>(input).name;
}

} // namespace sarn
