// The picture size of a WebM (Matroska) video held in memory, read from its track header by
// FFmpeg's Matroska demuxer alone: no other format is tried on the bytes.
#pragma once

#include <QByteArray>
#include <QSizeF>

#include <optional>

namespace sarn {

// The first video track's size as shown (its pixel aspect applied); none when the bytes are no
// Matroska file or hold no video track with a size.
std::optional<QSizeF> matroskaVideoSize(const QByteArray &bytes);

} // namespace sarn
