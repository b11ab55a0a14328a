// The frame of the hosted web API's listing answers, read strictly: every one carries its
// version and when the service made it; a page adds its items under "items" and the cursor of
// the next page, if any. The gallery's and the learn articles' records are built on it.
#pragma once

#include "desktopreplyobject.h"

#include <QList>
#include <QString>

#include <optional>

struct SarnServiceStamp
{
    qint64 version = 0;
    QString generatedAt;

    static SarnServiceStamp fromReply(const sarn::DesktopReplyObject &object);
};

template<class Item>
struct SarnServicePage : SarnServiceStamp
{
    QList<Item> items;
    std::optional<QString> nextCursor;

    static SarnServicePage fromReply(const sarn::DesktopReplyObject &object)
    {
        SarnServicePage page;
        static_cast<SarnServiceStamp &>(page) = SarnServiceStamp::fromReply(object);
        page.items = object.list<Item>(u"items");
        page.nextCursor = object.optionalText(u"nextCursor");
        return page;
    }
};
