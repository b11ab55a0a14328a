// Pictures a user pastes or drops as a create draft's reference, made in the test: PNGs with and
// without transparency, a JPEG whose EXIF turns it, and the header of a PNG too large to decode.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

namespace sarn::test {

inline QByteArray encodedPicture(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A picture with a left half of one colour and a right half of another.
inline QImage twoColourPicture(int width, int height, bool withAlpha)
{
    QImage image(width, height, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(withAlpha ? QColor(255, 0, 0, 128) : QColor(255, 0, 0));
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = width / 2; x < width; ++x)
            line[x] = qRgba(0, 0, 255, withAlpha ? 128 : 255);
    }
    return image;
}

inline QByteArray pngPicture(int width, int height, bool withAlpha = false)
{
    return encodedPicture(twoColourPicture(width, height, withAlpha), "png");
}

// A landscape picture stored with an EXIF orientation (6: turn a quarter clockwise) that shows
// it upright, its left half on top.
inline QByteArray jpegTurnedByExif(int width, int height)
{
    const QByteArray plain = encodedPicture(twoColourPicture(width, height, false), "jpeg", 90);
    // TIFF header (big-endian), one IFD entry: orientation (0x0112), SHORT, 1, value 6.
    const QByteArray tiff = QByteArray("MM\0*\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
                            QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) +
                            QByteArray("\0\0\0\0", 4);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    const quint16 length = quint16(exif.size() + 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    return plain.left(2) + segment + plain.mid(2);
}

inline quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small RGBA PNG whose header claims width × height: a decoder must judge the claim.
inline QByteArray pngClaimingSize(quint32 width, quint32 height)
{
    QByteArray bytes = pngPicture(2, 2, true);
    // The signature (8), the IHDR length and type (8), then width and height.
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    const quint32 crc = crc32Of(bytes.mid(12, 17));
    qToBigEndian(crc, bytes.data() + 29);
    return bytes;
}

} // namespace sarn::test
