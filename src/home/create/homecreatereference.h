// One reference image from the moment it reaches the create page to the bytes a generation
// request sends: a file or image data in, a payload (or the reason it is refused) out. The
// bytes are decoded only by the imaging rule, within its size limits; the picture is kept within
// 2048 pixels a side and written anew, so no metadata of the original (a photo's location) is
// sent and the declared type always matches the bytes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <variant>

struct HomeCreateReferenceFile
{
    QUrl url;

    bool operator==(const HomeCreateReferenceFile &) const = default;
};

struct HomeCreateReferenceData
{
    QByteArray bytes;
    QString name;
    QString mime;

    bool operator==(const HomeCreateReferenceData &) const = default;
};

using HomeCreateReferenceInput = std::variant<HomeCreateReferenceFile, HomeCreateReferenceData>;

// What the background build hands to the GUI thread.
struct HomeCreateReferencePayload
{
    QString name;
    QString mime;
    QString dataURL;
    QString base64;
    QImage previewImage;    // covers the tile's circle at twice its size
    QString previewDataURL; // that circle, as a PNG
    qint64 encodedBytes = 0;
};

// Why an input gives no reference, in words for the user.
struct HomeCreateReferenceRefusal
{
    QString message;

    bool operator==(const HomeCreateReferenceRefusal &) const = default;
};

using HomeCreateReferenceResult =
    std::variant<HomeCreateReferencePayload, HomeCreateReferenceRefusal>;

namespace sarn {

// The longest side a reference is sent with.
inline constexpr int kReferenceMaximumSide = 2048;
// A file larger than this is refused by its size, unread; so is image data as large.
inline constexpr qint64 kReferenceMaximumFileBytes = 100LL * 1024 * 1024;
// The side of the preview the tile shows in its 118-point circle.
inline constexpr int kReferencePreviewSide = 236;

// Reads, decodes, scales and encodes; call it off the GUI thread.
HomeCreateReferenceResult buildReferencePayload(const HomeCreateReferenceInput &input);

// A display name for the input, for the messages: the file's name, or the data's.
QString referenceInputName(const HomeCreateReferenceInput &input);

} // namespace sarn
