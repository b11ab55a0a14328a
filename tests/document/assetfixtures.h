// Asset items and JSON inputs written inline in the asset tests.
#pragma once

#include "support/jsonfixtures.h"

#include <document/assetitem.h>
#include <document/jsontext.h>

#include <QJsonValue>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for the items compared in the asset tests.
inline void PrintTo(const SarnAssetItem &item, std::ostream *out)
{
    *out << item.id.toStdString() << ' ' << item.kind.toStdString() << ' '
         << item.name.toStdString() << ' ' << item.size;
}

namespace sarn::test::assets {

// Test inputs are written as JSON texts; a typo must fail loudly rather than read as missing.
inline QJsonValue json(const char *text)
{
    const QJsonValue value = sarn::parseJson(qs(text));
    EXPECT_FALSE(value.isUndefined()) << text;
    return value;
}

// An item of the kind with its default MIME type, in no field.
inline SarnAssetItem item(const char *id, const char *kind, const char *name = "a.png",
                          qint64 size = 0, const char *dataUrl = "")
{
    return SarnAssetItem(qs(id), qs(kind), std::nullopt, qs(name),
                         SarnAssetItem::defaultMime(qs(kind)), size, QByteArray(dataUrl));
}

} // namespace sarn::test::assets
