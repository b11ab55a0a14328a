/*
 * Builds gallery records from service replies and derives the values the grid needs from them.
 * Records that extend a shared page or stamp type let that base read its own part first, then add
 * their own fields. Cloud-library items are mapped onto the same card record as public ones, so
 * layout and cover code handle both alike. Cover addresses stay as raw text in the record and
 * become URLs only through galleryWebAddress().
 */
#include "galleryrecords.h"

#include <service/desktopreplyobject.h>
#include <service/servicelinks.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

SarnGalleryTag SarnGalleryTag::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnGalleryTag tag;
    tag.slug = object.text(u"slug");
    tag.label = object.text(u"label");
    // An absent count becomes 0, so the two cannot be told apart later.
    tag.count = object.optionalInteger(u"count").value_or(0);
    return tag;
}

SarnGalleryItem SarnGalleryItem::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnGalleryItem item;
    item.id = object.text(u"id");
    item.slug = object.text(u"slug");
    item.publicSlug = object.text(u"publicSlug");
    item.title = object.text(u"title");
    item.authorName = object.text(u"authorName");
    item.coverImageUrl = object.optionalText(u"coverImageUrl");
    item.coverVideoUrl = object.optionalText(u"coverVideoUrl");
    item.coverBlurDataUrl = object.optionalText(u"coverBlurDataUrl");
    item.aspectRatio = object.optionalDecimal(u"aspectRatio");
    item.sarnUrl = object.text(u"sarnUrl");
    item.publicUrl = object.optionalText(u"publicUrl");
    item.libraryItemID = object.optionalText(u"libraryItemID");
    item.sortOrder = object.integer(u"sortOrder");
    item.tags = object.list<SarnGalleryTag>(u"tags");
    item.createdAt = object.text(u"createdAt");
    item.updatedAt = object.text(u"updatedAt");
    return item;
}

std::optional<QUrl> SarnGalleryItem::coverImageURL() const
{
    return sarn::galleryWebAddress(coverImageUrl);
}

std::optional<QUrl> SarnGalleryItem::coverVideoURL() const
{
    return sarn::galleryWebAddress(coverVideoUrl);
}

double SarnGalleryItem::displayAspectRatio() const
{
    // A very wide 2.5 becomes 1.95 and a very tall 0.5 becomes 0.62. The lower bound also keeps
    // the ratio above zero for the masonry, which divides by it.
    return std::clamp(aspectRatio.value_or(1.0), 0.62, 1.95);
}

SarnGalleryManifest SarnGalleryManifest::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnGalleryManifest manifest;
    // Assigns only the base part of the manifest; totalCount is not touched and stays empty unless
    // a key below supplies it.
    static_cast<SarnServicePage<SarnGalleryItem> &>(manifest) =
        SarnServicePage<SarnGalleryItem>::fromReply(object);
    // Only until one key gives a value: a bad value under a later key is never read.
    for (const QStringView key : {u"totalCount", u"total", u"count", u"itemCount", u"totalItems"}) {
        if (auto total = object.optionalInteger(key)) {
            manifest.totalCount = total;
            break;
        }
    }
    return manifest;
}

SarnGalleryTagsResponse SarnGalleryTagsResponse::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnGalleryTagsResponse response;
    static_cast<SarnServiceStamp &>(response) = SarnServiceStamp::fromReply(object);
    response.tags = object.list<SarnGalleryTag>(u"tags");
    return response;
}

std::optional<qint64> SarnGalleryCountSnapshot::knownCount() const
{
    // A reported total wins even when it is 0. Without one, 24 items and a cursor give none,
    // because more may follow; 24 items and no cursor give 24.
    if (totalCount)
        return totalCount;
    if (!nextCursor)
        return itemCount;
    return std::nullopt;
}

namespace sarn {

SarnGalleryItem libraryGalleryItem(const SarnDesktopLibraryItem &item)
{
    SarnGalleryItem mapped;
    // The prefix keeps library ids distinct from plain ids wherever cards are keyed by id, as in
    // the placeholder cache. The unprefixed id remains in slug and libraryItemID.
    mapped.id = u"my-"_s + item.id;
    mapped.slug = item.id;
    mapped.publicSlug = QString();
    mapped.title = item.title;
    mapped.authorName = u"My Sarns"_s;
    mapped.coverImageUrl = item.coverImageUrl;
    mapped.coverVideoUrl = item.coverVideoUrl;
    mapped.coverBlurDataUrl = item.coverBlurDataUrl;
    mapped.aspectRatio = item.aspectRatio;
    mapped.sarnUrl = item.sarnUrl;
    mapped.publicUrl = item.publicUrl;
    mapped.libraryItemID = item.id;
    mapped.sortOrder = 0;
    mapped.createdAt = item.createdAt;
    mapped.updatedAt = item.updatedAt;
    return mapped;
}

// Both cover accessors and the QML cover source go through here, so a change to the rule affects
// images and videos alike.
std::optional<QUrl> galleryWebAddress(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return serviceLink(*text).url;
}

} // namespace sarn
