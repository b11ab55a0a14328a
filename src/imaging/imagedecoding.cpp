#include "imagedecoding.h"

#include <QBuffer>
#include <QImageReader>

namespace {

QByteArray readerFormat(SarnImageFormat format)
{
    switch (format) {
    case SarnImageFormat::Png:
        return QByteArrayLiteral("png");
    case SarnImageFormat::Jpeg:
        return QByteArrayLiteral("jpeg");
    case SarnImageFormat::Webp:
        return QByteArrayLiteral("webp");
    case SarnImageFormat::Gif:
        return QByteArrayLiteral("gif");
    }
    return QByteArray();
}

// A reader over the bytes with its format forced, when the bytes' signature is one the rule takes.
class ForcedReader
{
public:
    ForcedReader(const QByteArray &bytes, const SarnImageDecodeRule &rule)
    {
        const std::optional<SarnImageFormat> format = sarn::imageFormatOf(bytes);
        if (!format || !rule.formats.contains(*format))
            return;
        m_buffer.setData(bytes);
        if (!m_buffer.open(QIODevice::ReadOnly))
            return;
        m_reader.setDevice(&m_buffer);
        m_reader.setFormat(readerFormat(*format));
        // Without this, a reader that cannot handle the forced format would ask the others.
        m_reader.setDecideFormatFromContent(false);
        m_reader.setAutoDetectImageFormat(false);
        m_reader.setAllocationLimit(rule.allocationLimitMB);
        m_reader.setAutoTransform(rule.autoTransform);
        m_usable = true;
    }

    bool isUsable() const { return m_usable; }
    QImageReader &reader() { return m_reader; }

private:
    QBuffer m_buffer;
    QImageReader m_reader;
    bool m_usable = false;
};

} // namespace

namespace sarn {

std::optional<SarnImageFormat> imageFormatOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return SarnImageFormat::Png;
    if (bytes.startsWith("\xff\xd8\xff"))
        return SarnImageFormat::Jpeg;
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.sliced(8, 4) == "WEBP")
        return SarnImageFormat::Webp;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return SarnImageFormat::Gif;
    return std::nullopt;
}

std::optional<QSize> declaredImageSize(const QByteArray &bytes, const SarnImageDecodeRule &rule)
{
    ForcedReader forced(bytes, rule);
    if (!forced.isUsable())
        return std::nullopt;
    const QSize size = forced.reader().size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

std::optional<QImage> decodeImage(const QByteArray &bytes, const SarnImageDecodeRule &rule)
{
    ForcedReader forced(bytes, rule);
    if (!forced.isUsable())
        return std::nullopt;
    QImageReader &reader = forced.reader();
    // A few bytes of header can claim gigabytes of pixels: the claim is judged first, and a
    // reader that cannot tell the size is not trusted either.
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty() || declared.width() > rule.maximumSide ||
        declared.height() > rule.maximumSide)
        return std::nullopt;
    if (rule.maximumPixels > 0 && qint64(declared.width()) * declared.height() > rule.maximumPixels)
        return std::nullopt;
    if (rule.scaledSize) {
        const QSize scaled = rule.scaledSize(declared);
        if (!scaled.isEmpty() && scaled != declared)
            reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() > rule.maximumSide || image.height() > rule.maximumSide)
        return std::nullopt;
    return image;
}

std::optional<QImage> decodeCoverImage(const QByteArray &bytes)
{
    static const SarnImageDecodeRule coverRule;
    return decodeImage(bytes, coverRule);
}

std::optional<QImage> decodeCapturedPNG(const QByteArray &bytes)
{
    static const SarnImageDecodeRule captureRule = [] {
        SarnImageDecodeRule rule;
        rule.formats = {SarnImageFormat::Png};
        return rule;
    }();
    return decodeImage(bytes, captureRule);
}

} // namespace sarn
