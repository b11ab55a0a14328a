// The one rule by which images from documents and picked files are decoded: covers, previews and
// asset thumbnails alike. The format is told by the bytes' own signature (never by a declared MIME
// type or a file name) and only plain raster formats are taken; the decoder is then forced to that
// format, so no reader that follows references out of the data (SVG and its kin) ever runs; and
// the size the header declares is checked before a pixel is decoded.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

#include <functional>
#include <optional>

enum class SarnImageFormat { Png, Jpeg, Webp, Gif };

namespace sarn {
// Larger sides than this are refused before any pixel is decoded.
inline constexpr int kMaximumCoverSide = 16384;
} // namespace sarn

struct SarnImageDecodeRule
{
    // The formats taken; the cover formats unless a caller allows more.
    QList<SarnImageFormat> formats{SarnImageFormat::Png, SarnImageFormat::Jpeg,
                                   SarnImageFormat::Webp};
    // A header that declares a longer side is refused before decoding.
    int maximumSide = sarn::kMaximumCoverSide;
    // A header that declares more pixels than this is refused before decoding; 0: no such limit.
    qint64 maximumPixels = 0;
    // What the decoder may allocate, in megabytes.
    int allocationLimitMB = 256;
    // Applies the orientation the image records (photos).
    bool autoTransform = false;
    // The size to decode at, from the declared size; empty for the declared size itself.
    std::function<QSize(const QSize &declared)> scaledSize;
};

namespace sarn {

// The format the bytes begin with, among those this rule knows; absent for anything else.
std::optional<SarnImageFormat> imageFormatOf(QByteArrayView bytes);

// The size the header declares, read with the format forced; absent when the bytes are not of
// one of the rule's formats or the header does not tell.
std::optional<QSize> declaredImageSize(const QByteArray &bytes, const SarnImageDecodeRule &rule);

// The decoded image; absent for bytes not of one of the rule's formats, for a declared size that
// is empty or beyond the rule's side, and for data that does not decode.
std::optional<QImage> decodeImage(const QByteArray &bytes, const SarnImageDecodeRule &rule);

// A document's cover or preview image: PNG, JPEG or WebP, at most 16384 pixels a side.
std::optional<QImage> decodeCoverImage(const QByteArray &bytes);

// A picture the viewer page took of its canvas (a still, a video frame, an account cover): the
// page only ever sends PNG, so nothing else is taken; at most 16384 pixels a side.
std::optional<QImage> decodeCapturedPNG(const QByteArray &bytes);

} // namespace sarn
