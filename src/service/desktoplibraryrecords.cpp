#include "desktoplibraryrecords.h"

SarnDesktopLibraryItem SarnDesktopLibraryItem::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnDesktopLibraryItem item;
    item.id = object.text(u"id");
    item.title = object.text(u"title");
    item.coverImageUrl = object.optionalText(u"coverImageUrl");
    item.coverVideoUrl = object.optionalText(u"coverVideoUrl");
    item.coverBlurDataUrl = object.optionalText(u"coverBlurDataUrl");
    item.aspectRatio = object.optionalDecimal(u"aspectRatio");
    item.sarnUrl = object.text(u"sarnUrl");
    item.openUrl = object.text(u"openUrl");
    item.publicUrl = object.optionalText(u"publicUrl");
    item.createdAt = object.text(u"createdAt");
    item.updatedAt = object.text(u"updatedAt");
    return item;
}

SarnDesktopLibraryPage SarnDesktopLibraryPage::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnDesktopLibraryPage page;
    page.items = object.list<SarnDesktopLibraryItem>(u"items");
    page.nextCursor = object.optionalText(u"nextCursor");
    page.syncCursor = object.optionalInteger(u"syncCursor");
    return page;
}

SarnDesktopMySarnMutationResponse
SarnDesktopMySarnMutationResponse::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnDesktopMySarnMutationResponse response;
    response.version = object.optionalInteger(u"version");
    response.item = object.record<SarnDesktopLibraryItem>(u"item");
    response.url = object.optionalText(u"url");
    return response;
}

SarnDesktopPublicLinkResponse
SarnDesktopPublicLinkResponse::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnDesktopPublicLinkResponse response;
    response.version = object.optionalInteger(u"version");
    response.publicSlug = object.text(u"publicSlug");
    response.publicUrl = object.text(u"publicUrl");
    response.item = object.optionalRecord<SarnDesktopLibraryItem>(u"item");
    return response;
}

SarnDesktopLibraryUploadResponse
SarnDesktopLibraryUploadResponse::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnDesktopLibraryUploadResponse response;
    response.uploadUrl = object.optionalText(u"uploadUrl");
    response.url = object.optionalText(u"url");
    response.pathname = object.optionalText(u"pathname");
    response.headers = object.optionalTextMap(u"headers");
    return response;
}

SarnDesktopLibraryCommitResponse
SarnDesktopLibraryCommitResponse::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnDesktopLibraryCommitResponse response;
    response.id = object.text(u"id");
    response.url = object.optionalText(u"url");
    return response;
}
