/*
 * Decodes the renderer's data URLs, re-encodes stills and writes the results to disk. A data URL
 * is checked and reduced to PNG bytes; encodeStillImage either passes those through or decodes
 * them and hands the picture to its other overload, which does the encoding. Malformed base64 is
 * answered with no value, while encoding and writing failures are thrown.
 */
#include "captureoutput.h"

#include <imaging/imagedecoding.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kStillQuality = 92;

// The writer's format name, or none when this system cannot write the format.
std::optional<QByteArray> writerFormat(SarnImageExportFormat format)
{
    const QByteArray name = format == SarnImageExportFormat::Jpeg   ? "jpeg"
                            : format == SarnImageExportFormat::Webp ? "webp"
                                                                    : "png";
    // Qt writes some formats through plugins, so support is looked up at run time; WebP in
    // particular depends on one being installed.
    if (!QImageWriter::supportedImageFormats().contains(name))
        return std::nullopt;
    return name;
}

} // namespace

namespace sarn {

std::optional<QByteArray> decodePNGDataURL(const QString &dataURL)
{
    const qsizetype comma = dataURL.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    // Only the header is lowered for comparison. The payload is taken from the original text,
    // because letter case carries data in base64.
    const QString header = dataURL.left(comma).toLower();
    if (!header.contains(u"image/png"_s) || !header.contains(u"base64"_s))
        return std::nullopt;
    return decodeStrictBase64(QStringView(dataURL).mid(comma + 1));
}

std::optional<QByteArray> decodeStrictBase64(QStringView text)
{
    // Qt accepts a missing padding; the renderer always pads, so an unpadded text is damaged.
    if (text.size() % 4 != 0)
        return std::nullopt;
    // Keeps the Latin-1 conversion below lossless.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    // Without the abort option Qt would skip characters outside the alphabet and return altered
    // bytes as a success.
    auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QImage flattenedOntoWhite(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    // An empty or null source gives a null result, which callers can test for.
    if (flat.isNull())
        return {};
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

QByteArray encodeStillImage(const QByteArray &png, SarnImageExportFormat format)
{
    // Only a conversion needs the pixels, so PNG leaves before any decoding.
    if (format == SarnImageExportFormat::Png)
        return png;
    const std::optional<QImage> decoded = decodeCapturedPNG(png);
    if (!decoded)
        throw CaptureError(CaptureError::Kind::InvalidSnapshot);
    return encodeStillImage(*decoded, format);
}

QByteArray encodeStillImage(const QImage &picture, SarnImageExportFormat format)
{
    const auto writer = writerFormat(format);
    if (!writer || picture.isNull())
        throw CaptureError(CaptureError::Kind::InvalidSnapshot);
    QImage image = picture;
    // JPEG has no transparency, so see-through pixels get their white backing here. Should
    // flattening yield no image, the picture is encoded as it is.
    if (format == SarnImageExportFormat::Jpeg) {
        QImage flat = flattenedOntoWhite(image);
        if (!flat.isNull())
            image = std::move(flat);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter out(&buffer, *writer);
    // For PNG, Qt takes this value as a compression setting, so the pixels stay exact.
    out.setQuality(kStillQuality);
    if (!out.write(image) || bytes.isEmpty())
        throw CaptureError(CaptureError::Kind::CouldNotEncodeImage);
    return bytes;
}

void writeCaptureFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw CaptureWriteError(u"The folder “%1” could not be created."_s.arg(
            QDir::toNativeSeparators(info.absolutePath())));
    QSaveFile file(path);
    // The order matters: commit() puts the new file in place and runs only after a complete write.
    // On failure the QSaveFile is destroyed uncommitted, which discards its temporary file and
    // leaves the old one alone.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw CaptureWriteError(
            u"“%1” could not be saved: %2"_s.arg(info.fileName(), file.errorString()));
}

QString videoFormatLabel(const QString &path)
{
    // suffix() is the part after the last dot, so "clip.final.MOV" is labelled "MOV".
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"mov"_s)
        return u"MOV"_s;
    if (extension == u"webm"_s)
        return u"WebM"_s;
    return u"MP4"_s;
}

} // namespace sarn
