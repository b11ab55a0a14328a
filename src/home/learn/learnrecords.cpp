/*
 * Decodes the learn replies into plain records and derives a few values from them. The fromReply
 * methods nest: a response reads its post, a post its summary and blocks, a summary its cover.
 * Addresses are kept as text and are checked when a cover method is asked for one.
 */
#include "learnrecords.h"

#include <home/gallery/galleryrecords.h>
#include <service/desktopreplyobject.h>

using namespace Qt::Literals::StringLiterals;

SarnLearnCover SarnLearnCover::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnLearnCover cover;
    cover.kind = object.text(u"kind");
    cover.src = object.optionalText(u"src");
    cover.poster = object.optionalText(u"poster");
    cover.thumbnailSrc = object.optionalText(u"thumbnailSrc");
    cover.label = object.optionalText(u"label");
    cover.theme = object.optionalText(u"theme");
    cover.alt = object.text(u"alt");
    return cover;
}

// The picture depends on the kind, and a kind's other addresses are not tried: a video cover
// without a poster has no picture, even when src is set.
std::optional<QUrl> SarnLearnCover::previewImageURL() const
{
    if (kind == "html"_L1 && thumbnailSrc)
        return sarn::galleryWebAddress(thumbnailSrc);
    if (kind == "video"_L1 && poster && !poster->isEmpty())
        return sarn::galleryWebAddress(poster);
    if (kind == "image"_L1 && src)
        return sarn::galleryWebAddress(src);
    return std::nullopt;
}

std::optional<QUrl> SarnLearnCover::htmlURL() const
{
    // An html or video cover without a source passes the empty optional on, and the address check
    // decides.
    return kind == "html"_L1 ? sarn::galleryWebAddress(src) : std::nullopt;
}

std::optional<QUrl> SarnLearnCover::videoURL() const
{
    return kind == "video"_L1 ? sarn::galleryWebAddress(src) : std::nullopt;
}

SarnLearnPostSummary SarnLearnPostSummary::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnLearnPostSummary summary;
    summary.id = object.text(u"id");
    summary.slug = object.text(u"slug");
    summary.title = object.text(u"title");
    summary.description = object.text(u"description");
    summary.category = object.text(u"category");
    summary.categoryLabel = object.optionalText(u"categoryLabel");
    summary.date = object.text(u"date");
    summary.author = object.text(u"author");
    summary.readingTime = object.text(u"readingTime");
    summary.cover = object.record<SarnLearnCover>(u"cover");
    summary.learnCardVariant = object.text(u"learnCardVariant");
    summary.url = object.optionalText(u"url");
    summary.updatedAt = object.optionalText(u"updatedAt");
    return summary;
}

QString SarnLearnPostSummary::displayCategory() const
{
    if (categoryLabel && !categoryLabel->trimmed().isEmpty())
        return *categoryLabel;
    // Empty parts are skipped, so "how--to" gives two words and word.at(0) below has a character
    // to read. A category of nothing but hyphens gives an empty text.
    QStringList words = category.split(u'-', Qt::SkipEmptyParts);
    for (QString &word : words) {
        // The first user-perceived character may be outside the basic plane.
        const qsizetype first = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
        // The word is put together again rather than changed in place because upper-casing may
        // lengthen it: "ß" becomes "SS". "getting-started" ends as "Getting Started".
        word = word.left(first).toUpper() + word.mid(first);
    }
    return words.join(u' ');
}

SarnLearnPost SarnLearnPost::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnLearnPost post;
    // The summary's fields lie beside the blocks in the same object, so that one object is read
    // twice.
    post.summary = SarnLearnPostSummary::fromReply(object);
    post.blocks = object.list<SarnLearnBlock>(u"blocks");
    return post;
}

SarnLearnManifest SarnLearnManifest::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnLearnManifest manifest;
    // The shared page decoder returns the base type, so its result is assigned to the base part
    // and totalCount is filled in after it.
    static_cast<SarnServicePage<SarnLearnPostSummary> &>(manifest) =
        SarnServicePage<SarnLearnPostSummary>::fromReply(object);
    manifest.totalCount = object.optionalInteger(u"totalCount");
    return manifest;
}

SarnLearnPostResponse SarnLearnPostResponse::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnLearnPostResponse response;
    // The same base part assignment, here for the stamp that surrounds the item.
    static_cast<SarnServiceStamp &>(response) = SarnServiceStamp::fromReply(object);
    response.item = object.record<SarnLearnPost>(u"item");
    return response;
}
