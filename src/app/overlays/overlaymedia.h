// Reading a picked or dropped file as overlay media: only a regular file, only a raster image or
// a video, within a size limit (the whole file travels inside the document as a data URL), with
// its MIME type and its natural size. Runs on any thread; touches no editor state.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <optional>
#include <variant>

struct SarnOverlayMedia
{
    QString dataUrl;
    QString mimeType;
    bool isVideo = false;
    // Pixels for an image (0 for a side the header does not tell), the upright size for a video.
    QSizeF naturalSize;
};

struct SarnOverlayImportError
{
    enum class Kind {
        UnsupportedMedia, // an SVG, or anything neither a raster image nor a video
        TooLarge,         // fileName, byteLimit
        FileError,        // fileName, systemMessage
    };

    Kind kind = Kind::UnsupportedMedia;
    QString fileName;
    qint64 byteLimit = 0;
    QString systemMessage;

    // The text the error notice shows.
    QString description() const;

    bool operator==(const SarnOverlayImportError &) const = default;
};

namespace sarn::overlaylimits {
// As for image and video assets: the media is held whole in the document and in every undo step.
inline constexpr qint64 imageBytes = 15728640;
inline constexpr qint64 videoBytes = 62914560;
} // namespace sarn::overlaylimits

namespace sarn {

// The type the system knows for the file name, else by the extension alone ("image/png" for an
// extension nobody knows).
QString overlayMimeType(const QString &fileName);
// The pixel size an image's header declares; 0 × 0 when it does not tell.
QSizeF overlayImagePixelSize(const QByteArray &bytes);
// The first video track's size: a WebM file's as shown, an MP4 or QuickTime file's turned upright
// by its track header's transform; 16 × 9 when there is none or a side is 0.
QSizeF overlayVideoNaturalSize(const QByteArray &bytes);

std::variant<SarnOverlayMedia, SarnOverlayImportError> readOverlayMedia(const QString &path);

} // namespace sarn
