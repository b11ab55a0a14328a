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
