/*
 * Checks how an asset item is read from JSON, written back, completed from other items and turned
 * into something a tile can show. Inputs given as JSON texts go through the shared json helper
 * into the item's reader, and the resulting members are compared with literals. Items inside a
 * field take a longer path: the field's reader also gets a key and a list of global items, from
 * which it fills what its own items leave out. The tests keep no state between them, so their
 * order does not matter.
 */
#include "assetfixtures.h"

#include <document/assetfield.h>
#include <document/assetitem.h>

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

namespace {

using sarn::test::qs;
using sarn::test::assets::item;
using sarn::test::assets::json;

// Both checks here are non-fatal: when the text gives no item, the failure is recorded with the
// text and a default item comes back, so the calling test runs on instead of throwing on an empty
// optional.
SarnAssetItem readItem(const char *text, const std::optional<QString> &fieldKey = {})
{
    const auto read = SarnAssetItem::fromJsonObject(json(text), fieldKey);
    EXPECT_TRUE(read.has_value()) << text;
    return read.value_or(SarnAssetItem());
}

} // namespace

TEST(AssetItem, keepsADataUrlInABufferOfItsOwnSize)
{
    // The prefix has 22 characters, so the whole text has 300,022, all ASCII and thus as many
    // bytes in UTF-8.
    const QString dataUrl = u"data:image/png;base64,"_s + QString(300000, u'A');
    const SarnAssetItem read =
        SarnAssetItem::fromJsonObject(QJsonObject{{u"dataUrl"_s, dataUrl}}).value();
    EXPECT_EQ(read.dataUrl, dataUrl.toUtf8());
    // Comparing contents would not notice spare memory. A buffer sized for the worst case of three
    // bytes per UTF-16 unit would hold about 900,000 bytes here; the check allows 64 beyond the
    // text.
    EXPECT_LE(read.dataUrl.capacity(), read.dataUrl.size() + 64);
}

TEST(AssetItem, readsASourceOnlyObjectWithDefaults)
{
    const SarnAssetItem first = readItem(R"({"src":"data:image/png;base64,AAAA"})");
    // A "src" holding a data URL lands in dataUrl and leaves url unset, so the object written back
    // has no "url" either.
    EXPECT_EQ(first.dataUrl, "data:image/png;base64,AAAA"_ba);
    EXPECT_EQ(first.url, std::nullopt);
    EXPECT_EQ(first.kind, u"image"_s);
    EXPECT_EQ(first.name, u"Asset"_s);
    EXPECT_EQ(first.mime, u"image/png"_s);
    // The size is not worked out from the payload: "AAAA" decodes to three bytes, yet a missing
    // size reads as 0.
    EXPECT_EQ(first.size, 0);
    EXPECT_EQ(first.fieldKey, std::nullopt);
    EXPECT_FALSE(first.jsonObject().contains(u"url"_s));

    // Without an "id" every reading makes a new one; an empty "id" is kept.
    const SarnAssetItem second = readItem(R"({"src":"data:image/png;base64,AAAA"})");
    EXPECT_FALSE(first.id.isEmpty());
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(readItem(R"({"id":""})").id, QString());

    // An array gives no item at all, unlike an empty object, which is read with defaults.
    EXPECT_EQ(SarnAssetItem::fromJsonObject(json("[1]")), std::nullopt);
}

TEST(AssetItem, readsItsKeysLeniently)
{
    // Each oddity here exercises a fallback: the number 7 becomes the id text "7", the empty
    // "mimeType" gives way to "contentType", and the unreadable size "big" gives way to
    // "sizeBytes". Blanks around the name and the URL are trimmed.
    const SarnAssetItem read = readItem(R"({
        "id": 7, "kind": "svg", "fileName": "  logo.svg ", "mimeType": "",
        "contentType": "image/svg", "size": "big", "sizeBytes": 42,
        "url": " https://example.org/a.svg ", "data_url": "data:image/svg+xml;base64,PHN2Zy8+",
        "text": "<svg/>", "generationContext": " ", "fieldKey": "logo"})");
    EXPECT_EQ(read.id, u"7"_s);
    EXPECT_EQ(read.name, u"logo.svg"_s);
    EXPECT_EQ(read.mime, u"image/svg"_s);
    EXPECT_EQ(read.size, 42);
    EXPECT_EQ(read.url, u"https://example.org/a.svg"_s);
    EXPECT_EQ(read.dataUrl, "data:image/svg+xml;base64,PHN2Zy8+"_ba);
    EXPECT_EQ(read.svgText, u"<svg/>"_s);
    EXPECT_EQ(read.generationContext, QString());
    EXPECT_EQ(read.fieldKey, u"logo"_s);

    // Alternative spellings are accepted on reading but not written: the size that came from
    // "sizeBytes" goes out as "size", and the blank generation context is left out.
    const QJsonObject written = read.jsonObject();
    EXPECT_EQ(written.value(u"size"_s), 42);
    EXPECT_FALSE(written.contains(u"sizeBytes"_s));
    EXPECT_EQ(written.value(u"mimeType"_s), u"image/svg"_s);
    EXPECT_EQ(written.value(u"url"_s), u"https://example.org/a.svg"_s);
    EXPECT_FALSE(written.contains(u"generationContext"_s));

    // A numeric "size" wins even when negative: -3 becomes 0 and "sizeBytes" is not consulted,
    // whereas the text "big" above was passed over.
    EXPECT_EQ(readItem(R"({"kind":"audio","size":-3,"sizeBytes":5})").size, 0);
    EXPECT_EQ(readItem(R"({"kind":"audio"})").mime, u"audio/mpeg"_s);
    EXPECT_EQ(readItem(R"({})", u"hero"_s).fieldKey, u"hero"_s);
}

// The data URL is kept as UTF-8 bytes; written back, it is the text that was read, in every
// script (a loaded file's is ASCII, a document's may hold any character).
TEST(AssetItem, writesTheDataUrlBackAsTheTextItRead)
{
    // Beside plain ASCII, the texts hold characters of two, three and four UTF-8 bytes; the last
    // is a surrogate pair in QString, which a conversion unit by unit would break.
    for (const QString &dataUrl :
         {u"data:image/png;base64,AAAA"_s, u"data:image/svg+xml;utf8,<svg>caf\u00e9 \u2192</svg>"_s,
          u"data:text/plain,\U0001F600"_s}) {
        QJsonObject object{{u"dataUrl"_s, dataUrl}};
        const SarnAssetItem read = SarnAssetItem::fromJsonObject(object).value();
        EXPECT_EQ(read.dataUrl, dataUrl.toUtf8());
        EXPECT_EQ(read.jsonObject().value(u"dataUrl"_s).toString(), dataUrl);

        // A data URL also given as "url" is still kept once.
        object.insert(u"url"_s, dataUrl);
        EXPECT_FALSE(SarnAssetItem::fromJsonObject(object).value().jsonObject().contains(u"url"_s));
    }
}

TEST(AssetItem, keepsAManifestAsSortedCompactTextAndWritesItBackAsJson)
{
    const SarnAssetItem read = readItem(R"({"manifest":{"b":"x/y","a":[1, 2]}})");
    // Keys are sorted and the blank inside the array is dropped, so manifests that differ in key
    // order or spacing compare equal as text.
    EXPECT_EQ(read.manifestJSON, qs(R"({"a":[1,2],"b":"x/y"})"));
    EXPECT_EQ(read.jsonObject().value(u"manifest"_s), json(R"({"a":[1,2],"b":"x/y"})"));

    EXPECT_EQ(readItem(R"({"manifest":3})").manifestJSON, std::nullopt);
    SarnAssetItem broken = read;
    // Text that does not parse is left out on writing, so a bad manifest does not spoil the rest
    // of the object.
    broken.manifestJSON = u"{not json"_s;
    EXPECT_FALSE(broken.jsonObject().contains(u"manifest"_s));
}

TEST(AssetItem, completesAFieldItemFromTheGlobalItems)
{
    const QList<SarnAssetItem> global{
        SarnAssetItem(u"img"_s, u"image"_s, {}, u"cat.jpg"_s, u"image/jpeg"_s, 900,
                      "data:image/jpeg;base64,AAAA"_ba),
        SarnAssetItem(u"vid"_s, u"video"_s, {}, u"clip.mov"_s, u"video/quicktime"_s, 5000,
                      "data:video/quicktime;base64,BBBB"_ba),
    };
    // Reads a field keyed "hero" against the two global items; value() throws if the text yields
    // no field.
    const auto field = [&](const char *items) {
        return SarnAssetFieldState::fromJsonObject(json(items), u"hero"_s, global).value();
    };

    const SarnAssetItem byImageId = field(R"({"items":[{"id":"img"}]})").items.at(0);
    // With nothing but a matching id, the item takes kind, name, MIME type, size and data from the
    // global item, while the field key is the field's own.
    EXPECT_EQ(byImageId, SarnAssetItem(u"img"_s, u"image"_s, u"hero"_s, u"cat.jpg"_s,
                                       u"image/jpeg"_s, 900, "data:image/jpeg;base64,AAAA"_ba));

    const SarnAssetItem byVideoId =
        field(R"({"items":[{"id":"vid","fieldKey":"other"}]})").items.at(0);
    EXPECT_EQ(byVideoId.kind, u"video"_s);
    EXPECT_EQ(byVideoId.name, u"clip.mov"_s);
    EXPECT_EQ(byVideoId.size, 5000);
    EXPECT_EQ(byVideoId.dataUrl, "data:video/quicktime;base64,BBBB"_ba);
    EXPECT_EQ(byVideoId.mime, u"video/quicktime"_s);
    // The key of the enclosing field overrides the "other" stored in the item.
    EXPECT_EQ(byVideoId.fieldKey, u"hero"_s);

    // Without an id the name decides. Size 0 counts as unknown, and the kind "image" does not stop
    // the match with a video, so kind and size come from "clip.mov". The id is not taken over.
    const SarnAssetItem byName =
        field(R"({"items":[{"kind":"image","size":0,"name":"clip.mov"}]})").items.at(0);
    EXPECT_EQ(byName.kind, u"video"_s);
    EXPECT_EQ(byName.size, 5000);
    EXPECT_EQ(byName.dataUrl, "data:video/quicktime;base64,BBBB"_ba);
    EXPECT_NE(byName.id, u"vid"_s);

    // A name with a conflicting size or kind matches nothing.
    for (const char *items : {R"({"items":[{"id":"x","name":"cat.jpg","size":12}]})",
                              R"({"items":[{"id":"x","name":"clip.mov","kind":"audio"}]})"}) {
        // In the first text size 12 disagrees with 900; in the second "audio" disagrees with
        // "video". Both items stay without data.
        const SarnAssetItem unmatched = field(items).items.at(0);
        EXPECT_TRUE(unmatched.dataUrl.isEmpty()) << items;
    }
}

TEST(AssetItem, findsWhereATileLoadsItsPicture)
{
    // A path is trimmed and becomes a file URL, blanks inside it included. There is no URL to load
    // when the item already carries data, when the url is itself a data URL in any letter case,
    // when it is blank, or when the item is a video.
    const struct
    {
        const char *kind;
        const char *dataUrl;
        std::optional<QString> url;
        std::optional<QUrl> expected;
    } cases[] = {
        {"image", "", u" /tmp/a b.png "_s, QUrl::fromLocalFile(u"/tmp/a b.png"_s)},
        {"svg", "", u"https://example.org/a.svg"_s, QUrl(u"https://example.org/a.svg"_s)},
        {"image", "", u"DATA:image/png;base64,AAAA"_s, std::nullopt},
        {"image", "data:image/png;base64,AAAA", u"https://example.org/a.png"_s, std::nullopt},
        {"image", "", u"  "_s, std::nullopt},
        {"image", "", std::nullopt, std::nullopt},
        {"video", "", u"https://example.org/a.mp4"_s, std::nullopt},
    };
    for (const auto &row : cases) {
        SarnAssetItem tile = item("t", row.kind, "t", 0, row.dataUrl);
        tile.url = row.url;
        EXPECT_EQ(tile.imageURL(), row.expected)
            << row.kind << ' ' << row.url.value_or(QString()).toStdString();
    }
}

TEST(AssetItem, decodesPreviewDataOnlyFromStrictBase64OfPictures)
{
    // The third row is the valid first payload with a line break inside, which strict decoding
    // refuses. The video row has valid base64, so it is its not being a picture that yields
    // nothing.
    const struct
    {
        const char *kind;
        const char *dataUrl;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"image", "data:image/png;base64,aGVsbG8=", QByteArray("hello")},
        {"svg", "data:image/svg+xml;base64,PHN2Zy8+", QByteArray("<svg/>")},
        {"image", "data:image/png;base64,aGVs\nbG8=", std::nullopt},
        {"image", "data:image/png,hello", std::nullopt},
        {"video", "data:video/mp4;base64,aGVsbG8=", std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(item("p", row.kind, "p", 0, row.dataUrl).previewImageData(), row.expected)
            << row.dataUrl;

    EXPECT_EQ(item("s", "image", "s", 1).formattedSize(), u"1 byte"_s);
    // Units are decimal: 1,500,000 / 1,000,000 gives 1.5, where division by 1,048,576 would show
    // 1.4.
    EXPECT_EQ(item("s", "image", "s", 1500000).formattedSize(), u"1.5 MB"_s);
}
