// The learn endpoints' records as the hosted web API sends them: a page of article summaries, one
// whole article, its cover. Decoded only, strictly: a missing, null or mistyped required value,
// or a mistyped optional one, anywhere fails the whole reply. Texts stay as they came; addresses
// stay text until a cover rule reads them, and then only http(s) addresses count.
#pragma once

#include "learnblocks.h"

#include <service/servicepage.h>

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct SarnLearnCover
{
    QString kind;
    std::optional<QString> src;
    std::optional<QString> poster;
    std::optional<QString> thumbnailSrc;
    std::optional<QString> label;
    std::optional<QString> theme;
    QString alt;

    static SarnLearnCover fromReply(const sarn::DesktopReplyObject &object);
    bool operator==(const SarnLearnCover &) const = default;

    // The still picture: an "html" cover's thumbnail, a "video" cover's poster when not empty,
    // an "image" cover's source; none for other kinds or an address that is not http(s).
    std::optional<QUrl> previewImageURL() const;
    // The page of an "html" cover; the video of a "video" cover.
    std::optional<QUrl> htmlURL() const;
    std::optional<QUrl> videoURL() const;
};

struct SarnLearnPostSummary
{
    QString id;
    QString slug;
    QString title;
    QString description;
    QString category;
    std::optional<QString> categoryLabel;
    QString date;
    QString author;
    QString readingTime;
    SarnLearnCover cover;
    QString learnCardVariant;
    std::optional<QString> url;
    std::optional<QString> updatedAt;

    static SarnLearnPostSummary fromReply(const sarn::DesktopReplyObject &object);
    bool operator==(const SarnLearnPostSummary &) const = default;

    // categoryLabel when it has more than white space; else the category's hyphen-separated
    // words, each with its first character upper-cased, joined by one blank.
    QString displayCategory() const;
};

struct SarnLearnPost
{
    SarnLearnPostSummary summary;
    QList<SarnLearnBlock> blocks;

    static SarnLearnPost fromReply(const sarn::DesktopReplyObject &object);
    bool operator==(const SarnLearnPost &) const = default;
};

struct SarnLearnManifest : SarnServicePage<SarnLearnPostSummary>
{
    std::optional<qint64> totalCount;

    static SarnLearnManifest fromReply(const sarn::DesktopReplyObject &object);
};

struct SarnLearnPostResponse : SarnServiceStamp
{
    SarnLearnPost item;

    static SarnLearnPostResponse fromReply(const sarn::DesktopReplyObject &object);
};
