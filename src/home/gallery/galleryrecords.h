// The public gallery's records as the hosted web API sends them (decoded only, strictly: one
// broken item fails its whole page), and the two small records the gallery store keeps of the
// lists it has seen. SarnGalleryItem is also the card record of the cloud library.
#pragma once

#include <service/desktoplibraryrecords.h>
#include <service/servicepage.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct SarnGalleryTag
{
    QString slug;
    QString label;
    qint64 count = 0;

    static SarnGalleryTag fromReply(const sarn::DesktopReplyObject &object);
    bool operator==(const SarnGalleryTag &) const = default;
};

struct SarnGalleryItem
{
    QString id;
    QString slug;
    QString publicSlug;
    QString title;
    QString authorName;
    std::optional<QString> coverImageUrl;
    std::optional<QString> coverVideoUrl;
    std::optional<QString> coverBlurDataUrl;
    std::optional<double> aspectRatio;
    QString sarnUrl;
    std::optional<QString> publicUrl;
    std::optional<QString> libraryItemID;
    qint64 sortOrder = 0;
    QList<SarnGalleryTag> tags;
    QString createdAt;
    QString updatedAt;

    static SarnGalleryItem fromReply(const sarn::DesktopReplyObject &object);
    bool operator==(const SarnGalleryItem &) const = default;

    // The cover's address; none when absent, empty, unparsable or not http(s): the service may
    // send anything, and a cover is only ever fetched from the web.
    std::optional<QUrl> coverImageURL() const;
    std::optional<QUrl> coverVideoURL() const;
    // aspectRatio, 1 when absent, clamped to 0.62 … 1.95.
    double displayAspectRatio() const;
};

struct SarnGalleryManifest : SarnServicePage<SarnGalleryItem>
{
    // From the first of totalCount, total, count, itemCount, totalItems that is not null.
    std::optional<qint64> totalCount;

    static SarnGalleryManifest fromReply(const sarn::DesktopReplyObject &object);
};

struct SarnGalleryTagsResponse : SarnServiceStamp
{
    QList<SarnGalleryTag> tags;

    static SarnGalleryTagsResponse fromReply(const sarn::DesktopReplyObject &object);
};

struct SarnGalleryFirstPageCache
{
    QList<SarnGalleryItem> items;
    std::optional<QString> nextCursor;
    std::optional<qint64> totalCount;
    QDateTime cachedAt;
};

struct SarnGalleryCountSnapshot
{
    qint64 itemCount = 0;
    std::optional<QString> nextCursor;
    std::optional<qint64> totalCount;

    // totalCount; else itemCount once no cursor is left; else none.
    std::optional<qint64> knownCount() const;
    bool operator==(const SarnGalleryCountSnapshot &) const = default;
};

namespace sarn {

// A cloud-library item as the grid shows it: id "my-" + its id, its id as slug and library id,
// "My Sarns" as author, no public slug, no tags, sort order 0.
SarnGalleryItem libraryGalleryItem(const SarnDesktopLibraryItem &item);

// The address a gallery record names for the web, by the rule of service links
// (service/servicelinks.h): parsed unchanged, and only http or https with a host; none for
// anything else (file:, qrc:, data:, javascript:, a relative path, an empty text).
std::optional<QUrl> galleryWebAddress(const std::optional<QString> &text);

} // namespace sarn
