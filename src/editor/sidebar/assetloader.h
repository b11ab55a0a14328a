// Turns files the user picked or dropped into asset items: which files are taken, whether each
// is of the mode's kind, the per-file, whole-set and count limits, and the data URL of each.
// Reading runs off the GUI thread; nothing here touches editor state.
#pragma once

#include <document/assetitem.h>
#include <document/assetmode.h>

#include <QFuture>
#include <QList>
#include <QMimeType>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

// Why a load was refused; description() is the text the error notice shows.
struct SarnAssetLoadError
{
    enum class Kind {
        TooManyFiles,  // limit: how many images the set may still take
        Unsupported,   // fileName
        TooLarge,      // fileName, byteLimit
        TotalTooLarge, // byteLimit
        ImageTooLarge, // fileName: an image whose declared pixel size is absurd
        FileError,     // fileName, systemMessage: the file could not be read
    };

    Kind kind = Kind::FileError;
    qint64 limit = 0;
    QString fileName;
    qint64 byteLimit = 0;
    QString systemMessage;

    QString description() const;

    bool operator==(const SarnAssetLoadError &) const = default;
};

// One load: the files in the order chosen, the mode they are read for, and the set they join.
struct SarnAssetLoadRequest
{
    QList<QUrl> urls;
    SarnAssetMode mode = SarnAssetMode::SingleImage;
    // The asset control's key; absent for the document's own asset slot.
    std::optional<QString> fieldKey;
    // The control's largest item count (raised to 1); not used for the document's own slot.
    qint64 maxItems = 1;
    bool isGlobalSlot = true;
    // What the set already holds when the load appends to it: the count and size limits hold for
    // the whole set, so repeated appends cannot grow it without bound.
    qsizetype existingItemCount = 0;
    qint64 existingByteCount = 0;

    bool operator==(const SarnAssetLoadRequest &) const = default;
};

struct SarnAssetLoadResult
{
    QList<SarnAssetItem> items;
    std::optional<SarnAssetLoadError> error;

    bool succeeded() const { return !error.has_value(); }
};

namespace sarn::assetlimits {
inline constexpr qint64 totalBytes = 94371840; // 90 MiB over one set
inline constexpr qint64 globalImageSetCount = 20;
// An image whose header declares a side longer than this is refused before it is decoded.
inline constexpr int maximumImageSide = 16384;
} // namespace sarn::assetlimits

namespace sarn {

// Whether a declared image size is beyond what is ever decoded (a side over 16384 pixels).
bool exceedsAssetImageSize(const QSize &size);

// The type the system knows for a file name by its extension; absent when it knows none (the
// database answers those with its catch-all default) and for anything that is no file content.
std::optional<QMimeType> assetTypeForFileName(const QString &fileName);
// Whether the type, or one of the types it is a kind of, is in a family ("image/", "video/" …).
bool mimeTypeConformsTo(const QMimeType &type, QStringView familyPrefix);

// The per-file byte limit of a mode (15 MiB for the image modes and none).
qint64 assetFileByteLimit(SarnAssetMode mode);
// "svg", "model3d", "image", "video" or "audio", by the file name's extension alone.
QString assetKind(const QUrl &url);
QString assetMimeType(const QUrl &url, const QString &kind);
QString svgGenerationContext(const QString &fileName, const QString &svgText);
// The byte count as the file style writes it ("15 MB" style, decimal units, C locale digits).
QString formattedAssetByteCount(qint64 bytes);

// The whole load, synchronously: every file taken, checked, read and encoded, or the first
// refusal. progress (may be empty) is told the bytes read so far and the bytes to read, from
// whatever thread runs the load.
SarnAssetLoadResult readAssetItems(const SarnAssetLoadRequest &request,
                                   const std::function<void(qint64, qint64)> &progress = {});

// readAssetItems on a worker thread. The future reports progress as a value in 0 … 1000
// (progressValue) while large files are read, and finishes with the result.
QFuture<SarnAssetLoadResult> loadAssetItems(const SarnAssetLoadRequest &request);

} // namespace sarn
