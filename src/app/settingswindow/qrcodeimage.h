// A QR code of a text as an image of one pixel per module, black on white, with the quiet zone
// of four modules around it that readers look for.
#pragma once

#include <QImage>
#include <QString>

namespace sarn {

inline constexpr int qrCodeQuietZone = 4;

// Error correction "M"; a null image when the text does not fit a code.
QImage qrCodeImage(const QString &text);

} // namespace sarn
