// The media a cloud-library save uploads with a tool: the cover made from a still of the canvas,
// and the type of the short preview video.
#pragma once

#include "capturerecords.h"

#include <QImage>
#include <QString>

#include <optional>

namespace sarn {

constexpr int accountCoverMaximumSide = 960;
constexpr qsizetype accountCoverMaximumBytes = 2 * 1024 * 1024;

// The cover: the still scaled down (never up) to at most 960 px on its longer side, on black,
// as a JPEG of at most 2 MiB (qualities 84, 74, 64, 54 tried in turn); none when the data URL is
// not a PNG one, the picture is blank (black or nearly) or no quality is small enough.
std::optional<SarnAccountCoverImage> makeAccountCoverImage(const QString &dataURL);

// Whether a picture shows anything: sampled down to at most 48 × 48 on black, a channel above
// 17 or a mean channel value of at least 4.
bool imageHasVisibleContent(const QImage &image);

// "video/mp4" for an MP4 type (parameters ignored), "video/webm" for anything else.
QString normalizedRecordingMIMEType(const QString &mimeType);

} // namespace sarn
