// The cloud library ("My Sarns") as the hosted web API reports it, and the media that travel
// with a saved document.
//
// Timestamps ("createdAt", "updatedAt") stay the server's text: any text decodes unchanged and
// compares character by character; the views parse them when they need a point in time.
#pragma once

#include "desktopreplyobject.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <optional>

// Bytes to upload with a saved document (a cover image or a preview video) and their MIME type,
// as the caller gives it. Held as shared bytes, never compared.
struct SarnDesktopUploadMedia
{
    QByteArray data;
    QString contentType;
};

// One item of the cloud library; its identity in lists is id.
struct SarnDesktopLibraryItem
{
    QString id;
    QString title;
    std::optional<QString> coverImageUrl;
    std::optional<QString> coverVideoUrl;
    std::optional<QString> coverBlurDataUrl; // a small blurred placeholder, as a data URL
    std::optional<double> aspectRatio;
    QString sarnUrl; // where the document file is fetched from
    QString openUrl;
    std::optional<QString> publicUrl;
    QString createdAt;
    QString updatedAt;

    // Throws SarnDesktopDecodingError.
    static SarnDesktopLibraryItem fromReply(const sarn::DesktopReplyObject &object);

    bool operator==(const SarnDesktopLibraryItem &) const = default;
};

// One page of the cloud library, items in the server's order.
struct SarnDesktopLibraryPage
{
    QList<SarnDesktopLibraryItem> items;
    std::optional<QString> nextCursor;
    std::optional<qint64> syncCursor; // where the incremental sync continues

    // Throws SarnDesktopDecodingError; one broken item fails the page.
    static SarnDesktopLibraryPage fromReply(const sarn::DesktopReplyObject &object);
};

// The reply to rename, duplicate (the server's copy) and the inline save.
struct SarnDesktopMySarnMutationResponse
{
    std::optional<qint64> version;
    SarnDesktopLibraryItem item;
    std::optional<QString> url;

    // Throw SarnDesktopDecodingError.
    static SarnDesktopMySarnMutationResponse fromReply(const sarn::DesktopReplyObject &object);
};

// The reply to the public-link request.
struct SarnDesktopPublicLinkResponse
{
    std::optional<qint64> version;
    QString publicSlug;
    QString publicUrl;
    std::optional<SarnDesktopLibraryItem> item;

    static SarnDesktopPublicLinkResponse fromReply(const sarn::DesktopReplyObject &object);
};

// Where one file of a save may be uploaded. Only uploadUrl and headers are used; a ticket
// without uploadUrl is no ticket. The upload address is a credential: never logged.
struct SarnDesktopLibraryUploadResponse
{
    std::optional<QString> uploadUrl;
    std::optional<QString> url;
    std::optional<QString> pathname;
    std::optional<QMap<QString, QString>> headers; // name to value, for the upload alone

    static SarnDesktopLibraryUploadResponse fromReply(const sarn::DesktopReplyObject &object);
};

// The reply to the commit that registers uploaded files as an item.
struct SarnDesktopLibraryCommitResponse
{
    QString id;
    std::optional<QString> url;

    static SarnDesktopLibraryCommitResponse fromReply(const sarn::DesktopReplyObject &object);
};
