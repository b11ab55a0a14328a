/*
 * Encodes the text's UTF-8 bytes with libqrencode and copies the modules into a greyscale image,
 * one byte per pixel.
 */
#include "qrcodeimage.h"

#include <qrencode.h>

#include <memory>

QImage sarn::qrCodeImage(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return {};
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.data()),
                          0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    const int modules = code->width;
    // The quiet zone is added on both sides: a code of 21 modules gives 21 + 2 * 4 = 29 pixels.
    const int side = modules + 2 * qrCodeQuietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int row = 0; row < modules; ++row) {
        // QImage pads its rows to four bytes, so each row's start has to come from scanLine().
        uchar *line = image.scanLine(row + qrCodeQuietZone) + qrCodeQuietZone;
        const unsigned char *cells = code->data + std::ptrdiff_t(row) * modules;
        // The lowest bit of each cell says whether the module is dark.
        for (int column = 0; column < modules; ++column)
            line[column] = (cells[column] & 1) ? 0 : 255;
    }
    return image;
}
