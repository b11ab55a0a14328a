// Pictures the hosted services relay (gallery and library covers, learn pictures): other
// people's bytes, which a few dozen of can claim gigabytes of pixels (a 32-byte lossless WebP
// declares 8192 × 8192). They are decoded by the one imaging rule with limits of their own, far
// below a document's: a header may declare at most kMaximumServicePicturePixels, the picture
// comes out no larger than the size it is shown at, and every decode of them draws on one
// memory budget for the whole process, so however many arrive at once, the pixels being decoded
// together stay within kServicePictureDecodeBudget.
#pragma once

#include "imagedecoding.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace sarn {

// 4096 × 4096: more than any card or article shows, a quarter of a document's allocation limit.
inline constexpr qint64 kMaximumServicePicturePixels = 4096LL * 4096;
// What the decodes of service pictures may hold at once, in bytes.
inline constexpr qint64 kServicePictureDecodeBudget = 128LL * 1024 * 1024;

// The rule's limits for a picture shown at most maxPixelSize on its longer side: PNG, JPEG or
// WebP, its orientation applied, at most kMaximumServicePicturePixels declared.
SarnImageDecodeRule servicePictureRule(int maxPixelSize);

// What decoding a picture of the declared size to the scaled one holds at its peak: the full
// picture (a reader that cannot scale while it reads decodes it whole), a copy of it that
// smooth scaling converts to, and the result.
qint64 servicePictureDecodeCost(const QSize &declared, const QSize &scaled);

// The picture, no larger than maxPixelSize on its longer side; none for bytes the rule refuses.
// Waits, on the calling thread, while the decodes already running hold the budget (a decode
// dearer than the whole budget runs alone); call it off the GUI thread.
std::optional<QImage> decodeServicePicture(const QByteArray &bytes, int maxPixelSize);

// The budget's bytes held now, and the most ever held at once (for tests).
qint64 servicePictureBudgetInUse();
qint64 servicePictureBudgetPeak();

} // namespace sarn
