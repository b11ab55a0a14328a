#include "support/jsonfixtures.h"

#include <document/assetplayback.h>
#include <document/assetstate.h>
#include <document/jsontext.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sarn;
using namespace Qt::Literals::StringLiterals;
using Mode = SarnAssetMode;
using Action = SarnAssetPlaybackUpdate::Action;

// Readable failure messages for the records compared below.
static void PrintTo(const SarnAssetItem &item, std::ostream *out)
{
    *out << item.id.toStdString() << ' ' << item.kind.toStdString() << ' '
         << item.name.toStdString() << ' ' << item.size;
}

static void PrintTo(const SarnAssetPlaybackState &state, std::ostream *out)
{
    *out << state.key.toStdString() << (state.playing ? " playing " : " paused ")
         << state.currentTime << '/' << state.duration;
}

namespace {

using sarn::test::qs;

// Test inputs are written as JSON texts; a typo must fail loudly rather than read as missing.
QJsonValue json(const char *text)
{
    const QJsonValue value = parseJson(qs(text));
    EXPECT_FALSE(value.isUndefined()) << text;
    return value;
}

SarnAssetItem item(const char *id, const char *kind, const char *name = "a.png", qint64 size = 0,
                   const char *dataUrl = "")
{
    return SarnAssetItem(qs(id), qs(kind), std::nullopt, qs(name),
                         SarnAssetItem::defaultMime(qs(kind)), size, qs(dataUrl));
}

SarnAssetItem readItem(const char *text, const std::optional<QString> &fieldKey = {})
{
    const auto read = SarnAssetItem::fromJsonObject(json(text), fieldKey);
    EXPECT_TRUE(read.has_value()) << text;
    return read.value_or(SarnAssetItem());
}

const char *kFallbackText = R"({"mode":"none","lastMode":"none","revision":0,"items":[]})";

} // namespace

TEST(AssetMode, readsModeWordsLenientlyForEachOfItsReaders)
{
    const struct
    {
        const char *text;
        Mode lenient;
        Mode controlOneItem;
        Mode controlFiveItems;
        const char *modeNameOne;
        const char *modeNameThree;
        const char *fieldKindOne;
        const char *fieldKindThree;
    } cases[] = {
        {"single-image", Mode::SingleImage, Mode::SingleImage, Mode::MultiImage, "single-image",
         "multi-image", "image", "image"},
        {" IMAGE\n", Mode::SingleImage, Mode::SingleImage, Mode::MultiImage, "single-image",
         "multi-image", "image", "image"},
        {"Image-Set", Mode::MultiImage, Mode::MultiImage, Mode::MultiImage, "multi-image",
         "multi-image", "image-set", "image-set"},
        {"images", Mode::MultiImage, Mode::SingleImage, Mode::SingleImage, "single-image",
         "multi-image", "image-set", "image-set"},
        {"svg", Mode::Svg, Mode::Svg, Mode::Svg, "svg", "svg", "svg", "svg"},
        {"3D-Model", Mode::Model3d, Mode::Model3d, Mode::Model3d, "model3d", "model3d", "model3d",
         "model3d"},
        {" audio ", Mode::Audio, Mode::Audio, Mode::Audio, "audio", "audio", "audio", "audio"},
        {"none", Mode::None, Mode::SingleImage, Mode::SingleImage, "single-image", "multi-image",
         "image", "image-set"},
        {"", Mode::None, Mode::SingleImage, Mode::SingleImage, "single-image", "multi-image",
         "image", "image-set"},
        {"pdf", Mode::None, Mode::SingleImage, Mode::SingleImage, "single-image", "multi-image",
         "image", "image-set"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text);
        const QString text = qs(row.text);
        EXPECT_EQ(assetModeFromLenientName(text), row.lenient);
        EXPECT_EQ(assetModeFromControlAssetKind(text, 1), row.controlOneItem);
        EXPECT_EQ(assetModeFromControlAssetKind(text, 5), row.controlFiveItems);
        EXPECT_EQ(assetModeName(text, 1), qs(row.modeNameOne));
        EXPECT_EQ(assetModeName(text, 3), qs(row.modeNameThree));
        EXPECT_EQ(assetFieldKind(text, 1), qs(row.fieldKindOne));
        EXPECT_EQ(assetFieldKind(text, 3), qs(row.fieldKindThree));
    }
}

TEST(AssetMode, convertsRawValuesExactlyAndNamesEachMode)
{
    for (Mode mode : {Mode::None, Mode::SingleImage, Mode::MultiImage, Mode::Svg, Mode::Model3d,
                      Mode::Video, Mode::Audio})
        EXPECT_EQ(assetModeFromRawValue(assetModeRawValue(mode)), mode);
    EXPECT_EQ(assetModeFromRawValue(u"Single-Image"_s), std::nullopt);
    EXPECT_EQ(assetModeFromRawValue(u"image"_s), std::nullopt);

    EXPECT_EQ(assetModeRawValue(Mode::MultiImage), u"multi-image"_s);
    EXPECT_EQ(assetModeLabel(Mode::Model3d), u"3D model"_s);
    EXPECT_EQ(assetModeSymbolName(Mode::MultiImage), u"square.grid.2x2"_s);
    EXPECT_EQ(assetModeItemKind(Mode::None), u"asset"_s);
    EXPECT_EQ(assetModePickerPrompt(Mode::MultiImage), u"Add Images"_s);
    EXPECT_EQ(assetModePickerMessage(Mode::Model3d),
              u"Choose one GLB or GLTF asset for this Sarn."_s);
}

// The one table of the modes' words: the asset card's label and symbol beside what an asset
// field of the mode shows and takes (a field reads None as a single image).
TEST(AssetMode, namesWhatTheAssetCardAndAnAssetFieldOfEachModeShow)
{
    struct Row
    {
        Mode mode;
        QString label;
        QString symbol;
        QString dropTitle;
        QString fieldKindTitle;
        QString someExtension;
        qsizetype extensionCount;
    };
    const Row rows[] = {
        {Mode::None, u"None"_s, u"circle"_s, u"Add image"_s, u"Image"_s, u"heif"_s, 8},
        {Mode::SingleImage, u"Single image"_s, u"photo"_s, u"Add image"_s, u"Image"_s, u"jpeg"_s,
         8},
        {Mode::MultiImage, u"Image set"_s, u"square.grid.2x2"_s, u"Add images"_s, u"Images"_s,
         u"bmp"_s, 8},
        {Mode::Svg, u"SVG"_s, u"scribble.variable"_s, u"Add SVG"_s, u"SVG"_s, u"svg"_s, 1},
        {Mode::Model3d, u"3D model"_s, u"cube.transparent"_s, u"Add model"_s, u"3D Model"_s,
         u"gltf"_s, 2},
        {Mode::Video, u"Video"_s, u"video.fill"_s, u"Add video"_s, u"Video"_s, u"qt"_s, 5},
        {Mode::Audio, u"Audio"_s, u"waveform"_s, u"Add audio"_s, u"Audio"_s, u"oga"_s, 7},
    };
    for (const Row &row : rows) {
        const std::string mode = assetModeRawValue(row.mode).toStdString();
        EXPECT_EQ(assetModeLabel(row.mode), row.label) << mode;
        EXPECT_EQ(assetModeSymbolName(row.mode), row.symbol) << mode;
        EXPECT_EQ(assetModeDropTitle(row.mode), row.dropTitle) << mode;
        EXPECT_EQ(assetModeFieldKindTitle(row.mode), row.fieldKindTitle) << mode;
        EXPECT_TRUE(assetModeFileExtensions(row.mode).contains(row.someExtension)) << mode;
        EXPECT_EQ(assetModeFileExtensions(row.mode).size(), row.extensionCount) << mode;
    }
    EXPECT_EQ(assetModeDropHint(Mode::Audio), u"Drop an mp3, wav, ogg, m4a, aac or flac file."_s);
}

TEST(AssetMode, adjustsToTheItemsLeftInTheGlobalSlot)
{
    const QList<SarnAssetItem> oneImage{item("1", "image")};
    const QList<SarnAssetItem> threeImages{item("1", "image"), item("2", "image"),
                                           item("3", "image")};
    const QList<SarnAssetItem> videoThenImage{item("1", "video"), item("2", "image")};
    const struct
    {
        const char *name;
        Mode mode;
        QList<SarnAssetItem> items;
        Mode expected;
    } cases[] = {
        {"no items", Mode::Video, {}, Mode::None},
        {"set reduced to one image", Mode::MultiImage, oneImage, Mode::MultiImage},
        {"set holding a video", Mode::MultiImage, videoThenImage, Mode::Video},
        {"none with one image", Mode::None, oneImage, Mode::SingleImage},
        {"none with three images", Mode::None, threeImages, Mode::MultiImage},
        {"none with video first", Mode::None, videoThenImage, Mode::Video},
        {"none with unknown kind", Mode::None, {item("1", "pdf")}, Mode::SingleImage},
        {"single image keeps a video", Mode::SingleImage, {item("1", "video")}, Mode::SingleImage},
    };
    for (const auto &row : cases)
        EXPECT_EQ(adjustedAssetMode(row.mode, row.items), row.expected) << row.name;
}

TEST(AssetState, readsAnythingButAnObjectAsTheEmptyState)
{
    const QJsonValue noSchema(QJsonValue::Undefined);
    for (const QJsonValue &assets : {QJsonValue(QJsonValue::Undefined), QJsonValue(),
                                     QJsonValue(u"assets"_s), QJsonValue(QJsonArray{1})}) {
        const SarnAssetState state = SarnAssetState::fromJsonObject(assets, noSchema);
        EXPECT_EQ(state, SarnAssetState::empty()) << testing::PrintToString(assets);
        EXPECT_EQ(parseJson(state.jsonString()), json(kFallbackText));
    }
    EXPECT_EQ(&SarnAssetState::defaultState(), &SarnAssetState::empty());
    EXPECT_TRUE(SarnAssetState::empty().isEmpty());
    EXPECT_FALSE(SarnAssetState::empty().isConfigured());
    EXPECT_FALSE(SarnAssetState::empty().allItemsHaveSource());

    // Unkeyed asset controls are named by their position among all controls.
    const SarnAssetState fromSchema = SarnAssetState::fromJsonObject(
        QJsonValue(), json(R"({"controls":[{"type":"asset"},{"type":"slider"},
                                           {"type":" Asset ","kind":"Video"}]})"));
    ASSERT_EQ(fromSchema.fields.keys(), (QStringList{u"asset_1"_s, u"asset_3"_s}));
    EXPECT_EQ(fromSchema.fields[u"asset_1"_s],
              SarnAssetFieldState(u"asset_1"_s, u"image"_s, {}, {}, 0, {}));
    EXPECT_EQ(fromSchema.fields[u"asset_3"_s].kind, u"video"_s);
    EXPECT_EQ(fromSchema.mode, u"none"_s);
}

TEST(AssetState, keepsTheModeTextAsReadAndInterpretsItLeniently)
{
    const auto state =
        SarnAssetState::fromJsonObject(json(R"({"mode":"  IMAGE-SET "})"), QJsonValue());
    EXPECT_EQ(state.mode, u"IMAGE-SET"_s);
    EXPECT_EQ(state.lastMode, u"IMAGE-SET"_s);
    EXPECT_EQ(state.assetMode(), Mode::MultiImage);
    EXPECT_EQ(state.jsonObject().value(u"mode"_s), u"IMAGE-SET"_s);

    const auto emptied =
        SarnAssetState::fromJsonObject(json(R"({"mode":"none","lastMode":"Video"})"), QJsonValue());
    EXPECT_EQ(emptied.selectedMode(), Mode::Video);
    EXPECT_TRUE(emptied.isConfigured());
}

TEST(AssetState, readsRevisionsAsPlainIntegersOnly)
{
    const struct
    {
        const char *assets;
        qint64 revision;
    } cases[] = {
        {R"({"revision":-4})", 0},
        {R"({"revision":"12"})", 12},
        {R"({"revision":"+7"})", 7},
        {R"({"revision":"12 "})", 0},
        {R"({"revision":"many"})", 0},
        {R"({"revision":"1.5"})", 0},
        {R"({"revision":3.9})", 3},
        {R"({"revision":[1]})", 0},
        {R"({"revision":"99999999999999999999"})", 0},
        // Numbers beyond 64 bits are clamped rather than converted blindly.
        {R"({"revision":1e300})", std::numeric_limits<qint64>::max()},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(SarnAssetState::fromJsonObject(json(row.assets), QJsonValue()).revision,
                  row.revision)
            << row.assets;
    }
}

TEST(AssetItem, readsASourceOnlyObjectWithDefaults)
{
    const SarnAssetItem first = readItem(R"({"src":"data:image/png;base64,AAAA"})");
    EXPECT_EQ(first.dataUrl, u"data:image/png;base64,AAAA"_s);
    EXPECT_EQ(first.url, std::nullopt);
    EXPECT_EQ(first.kind, u"image"_s);
    EXPECT_EQ(first.name, u"Asset"_s);
    EXPECT_EQ(first.mime, u"image/png"_s);
    EXPECT_EQ(first.size, 0);
    EXPECT_EQ(first.fieldKey, std::nullopt);
    EXPECT_FALSE(first.jsonObject().contains(u"url"_s));

    // Without an "id" every reading makes a new one; an empty "id" is kept.
    const SarnAssetItem second = readItem(R"({"src":"data:image/png;base64,AAAA"})");
    EXPECT_FALSE(first.id.isEmpty());
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(readItem(R"({"id":""})").id, QString());

    EXPECT_EQ(SarnAssetItem::fromJsonObject(json("[1]")), std::nullopt);
}

TEST(AssetItem, readsItsKeysLeniently)
{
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
    EXPECT_EQ(read.dataUrl, u"data:image/svg+xml;base64,PHN2Zy8+"_s);
    EXPECT_EQ(read.svgText, u"<svg/>"_s);
    EXPECT_EQ(read.generationContext, QString());
    EXPECT_EQ(read.fieldKey, u"logo"_s);

    const QJsonObject written = read.jsonObject();
    EXPECT_EQ(written.value(u"size"_s), 42);
    EXPECT_FALSE(written.contains(u"sizeBytes"_s));
    EXPECT_EQ(written.value(u"mimeType"_s), u"image/svg"_s);
    EXPECT_EQ(written.value(u"url"_s), u"https://example.org/a.svg"_s);
    EXPECT_FALSE(written.contains(u"generationContext"_s));

    EXPECT_EQ(readItem(R"({"kind":"audio","size":-3,"sizeBytes":5})").size, 0);
    EXPECT_EQ(readItem(R"({"kind":"audio"})").mime, u"audio/mpeg"_s);
    EXPECT_EQ(readItem(R"({})", u"hero"_s).fieldKey, u"hero"_s);
}

TEST(AssetItem, keepsAManifestAsSortedCompactTextAndWritesItBackAsJson)
{
    const SarnAssetItem read = readItem(R"({"manifest":{"b":"x/y","a":[1, 2]}})");
    EXPECT_EQ(read.manifestJSON, qs(R"({"a":[1,2],"b":"x/y"})"));
    EXPECT_EQ(read.jsonObject().value(u"manifest"_s), json(R"({"a":[1,2],"b":"x/y"})"));

    EXPECT_EQ(readItem(R"({"manifest":3})").manifestJSON, std::nullopt);
    SarnAssetItem broken = read;
    broken.manifestJSON = u"{not json"_s;
    EXPECT_FALSE(broken.jsonObject().contains(u"manifest"_s));
}

TEST(AssetItem, completesAFieldItemFromTheGlobalItems)
{
    const QList<SarnAssetItem> global{
        SarnAssetItem(u"img"_s, u"image"_s, {}, u"cat.jpg"_s, u"image/jpeg"_s, 900,
                      u"data:image/jpeg;base64,AAAA"_s),
        SarnAssetItem(u"vid"_s, u"video"_s, {}, u"clip.mov"_s, u"video/quicktime"_s, 5000,
                      u"data:video/quicktime;base64,BBBB"_s),
    };
    const auto field = [&](const char *items) {
        return SarnAssetFieldState::fromJsonObject(json(items), u"hero"_s, global).value();
    };

    const SarnAssetItem byImageId = field(R"({"items":[{"id":"img"}]})").items.at(0);
    EXPECT_EQ(byImageId, SarnAssetItem(u"img"_s, u"image"_s, u"hero"_s, u"cat.jpg"_s,
                                       u"image/jpeg"_s, 900, u"data:image/jpeg;base64,AAAA"_s));

    const SarnAssetItem byVideoId =
        field(R"({"items":[{"id":"vid","fieldKey":"other"}]})").items.at(0);
    EXPECT_EQ(byVideoId.kind, u"video"_s);
    EXPECT_EQ(byVideoId.name, u"clip.mov"_s);
    EXPECT_EQ(byVideoId.size, 5000);
    EXPECT_EQ(byVideoId.dataUrl, u"data:video/quicktime;base64,BBBB"_s);
    EXPECT_EQ(byVideoId.mime, u"video/quicktime"_s);
    EXPECT_EQ(byVideoId.fieldKey, u"hero"_s);

    const SarnAssetItem byName =
        field(R"({"items":[{"kind":"image","size":0,"name":"clip.mov"}]})").items.at(0);
    EXPECT_EQ(byName.kind, u"video"_s);
    EXPECT_EQ(byName.size, 5000);
    EXPECT_EQ(byName.dataUrl, u"data:video/quicktime;base64,BBBB"_s);
    EXPECT_NE(byName.id, u"vid"_s);

    // A name with a conflicting size or kind matches nothing.
    for (const char *items : {R"({"items":[{"id":"x","name":"cat.jpg","size":12}]})",
                              R"({"items":[{"id":"x","name":"clip.mov","kind":"audio"}]})"}) {
        const SarnAssetItem unmatched = field(items).items.at(0);
        EXPECT_TRUE(unmatched.dataUrl.isEmpty()) << items;
    }
}

TEST(AssetState, filesStoredFieldsUnderTheirKeysAndLetControlsDecideTheKind)
{
    const auto state = SarnAssetState::fromJsonObject(
        json(R"({"fields":{"entry":{"key":"hero","kind":"video","role":"cover","revision":"4",
                                    "items":[{"id":"a","kind":"image"}]},
                           "spare":{"kind":"audio"}, "junk": 3}})"),
        json(R"({"controls":[{"type":"asset","key":"Hero!","kind":"image-set","label":"Hero"}]})"));
    ASSERT_EQ(state.fields.keys(), (QStringList{u"hero"_s, u"spare"_s}));
    const SarnAssetFieldState &hero = state.fields[u"hero"_s];
    EXPECT_EQ(hero.kind, u"image-set"_s);
    EXPECT_EQ(hero.label, u"Hero"_s);
    EXPECT_EQ(hero.role, u"cover"_s);
    EXPECT_EQ(hero.revision, 4);
    EXPECT_EQ(hero.items.at(0).fieldKey, u"hero"_s);
    EXPECT_EQ(state.fields[u"spare"_s].kind, u"audio"_s);
    EXPECT_EQ(state.fields[u"spare"_s].displayLabel(), u"spare"_s);
}

TEST(AssetState, givesGlobalItemsOfOlderDocumentsAPrimaryField)
{
    const QJsonValue assets = json(R"({"mode":"video","revision":3,
        "items":[{"id":"a","kind":"video"},{"id":"b","kind":"video"}]})");

    const auto withOtherKinds = SarnAssetState::fromJsonObject(
        assets, json(R"({"controls":[{"type":"asset","key":"pic","kind":"image"},
                                     {"type":"asset","key":"sound","kind":"audio"}]})"));
    ASSERT_EQ(withOtherKinds.fields.keys(),
              (QStringList{u"pic"_s, u"primary_asset"_s, u"sound"_s}));
    const SarnAssetFieldState &primary = withOtherKinds.fields[u"primary_asset"_s];
    EXPECT_EQ(primary.kind, u"video"_s);
    EXPECT_EQ(primary.label, u"Primary Asset"_s);
    EXPECT_EQ(primary.role, u"legacy"_s);
    EXPECT_EQ(primary.revision, 3);
    ASSERT_EQ(primary.items.size(), 2);
    EXPECT_EQ(primary.items.at(1).fieldKey, u"primary_asset"_s);
    EXPECT_TRUE(withOtherKinds.fields[u"sound"_s].items.isEmpty());

    // A single asset control takes the global items whatever its kind.
    const auto withOneControl = SarnAssetState::fromJsonObject(
        assets, json(R"({"controls":[{"type":"asset","key":"pic","label":"Picture"}]})"));
    ASSERT_EQ(withOneControl.fields.keys(), QStringList{u"pic"_s});
    EXPECT_EQ(withOneControl.fields[u"pic"_s].kind, u"image"_s);
    EXPECT_EQ(withOneControl.fields[u"pic"_s].label, u"Picture"_s);
    EXPECT_EQ(withOneControl.fields[u"pic"_s].items.size(), 2);
}

TEST(AssetState, summarisesAndReportsEmptiness)
{
    const QMap<QString, SarnAssetFieldState> fieldWithItem{
        {u"hero"_s, SarnAssetFieldState(u"hero"_s, u"image"_s, {}, {}, 0, {item("f", "image")})}};
    const struct
    {
        const char *name;
        SarnAssetState state;
        const char *summary;
        bool isEmpty;
        bool isConfigured;
    } cases[] = {
        {"one item in a set",
         SarnAssetState(u"multi-image"_s, u"multi-image"_s, 0, {item("1", "image")}), "1 images",
         false, true},
        {"emptied video slot", SarnAssetState(u"none"_s, u"video"_s, 0, {}), "Video", true, true},
        {"items only in a field", SarnAssetState(u"none"_s, u"none"_s, 0, {}, fieldWithItem),
         "None", false, false},
        {"global items while none", SarnAssetState(u"none"_s, u"none"_s, 0, {item("1", "image")}),
         "None", true, true},
        {"one video", SarnAssetState(u"Video"_s, u"none"_s, 0, {item("1", "video")}), "Video",
         false, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.state.summaryLabel(), qs(row.summary));
        EXPECT_EQ(row.state.isEmpty(), row.isEmpty);
        EXPECT_EQ(row.state.isConfigured(), row.isConfigured);
    }
}

TEST(AssetState, countsEachItemOnceAndNeedsASourceForEveryOne)
{
    SarnAssetItem withData = item("a", "image", "a.png", 3, "data:image/png;base64,AAAA");
    SarnAssetItem withUrl = item("b", "image");
    withUrl.url = u" https://example.org/b.png "_s;
    SarnAssetItem blank = item("a", "image", "a.png", 0, " \n");

    // The field's copy of "a" has no source, but only the first occurrence of an id counts.
    const SarnAssetState state(
        u"multi-image"_s, u"multi-image"_s, 1, {withData, withUrl},
        {{u"hero"_s, SarnAssetFieldState(u"hero"_s, u"image"_s, {}, {}, 0, {blank})}});
    ASSERT_EQ(state.allItems().size(), 2);
    EXPECT_TRUE(state.allItemsHaveSource());

    const SarnAssetState missing(u"single-image"_s, u"single-image"_s, 1, {blank});
    EXPECT_FALSE(missing.allItemsHaveSource());
}

TEST(AssetState, writesWhatItReadsBack)
{
    SarnAssetItem full(u"id-1"_s, u"model3d"_s, u"scene"_s, u"scene.glb"_s, u"model/gltf-binary"_s,
                       12, u"data:model/gltf-binary;base64,AAAA"_s,
                       u"https://example.org/scene.glb"_s, std::nullopt, qs(R"({"a":1})"),
                       u"made by hand"_s);
    const SarnAssetState state(
        u"model3d"_s, u"model3d"_s, 5, {full},
        {{u"scene"_s,
          SarnAssetFieldState(u"scene"_s, u"model3d"_s, u"Scene"_s, u"main"_s, 2, {full})}});
    const QJsonValue schema = json(R"({"controls":[{"type":"asset","key":"scene",
                                       "kind":"model3d"}]})");
    EXPECT_EQ(SarnAssetState::fromJsonObject(state.jsonObject(), schema), state);
    EXPECT_EQ(SarnAssetState::fromJsonObject(parseJson(state.jsonString()), schema), state);
    EXPECT_FALSE(SarnAssetState::empty().jsonObject().contains(u"fields"_s));
}

TEST(AssetState, setsOneFieldAndMirrorsItInTheGlobalSlot)
{
    const SarnAssetState start(
        u"video"_s, u"video"_s, 4, {item("v", "video")},
        {{u"clip"_s, SarnAssetFieldState(u"clip"_s, u"video"_s, {}, {}, 2, {})},
         {u"other"_s, SarnAssetFieldState(u"other"_s, u"audio"_s, {}, {}, 9, {})}});

    EXPECT_EQ(start.settingField(u"  "_s, u"image"_s, {}, {}, {item("x", "image")}, true), start);

    const SarnAssetState cleared =
        start.settingField(u" clip "_s, u"video"_s, u"Clip"_s, {}, {}, true);
    EXPECT_EQ(cleared.mode, u"none"_s);
    EXPECT_EQ(cleared.lastMode, u"video"_s);
    EXPECT_EQ(cleared.revision, 5);
    EXPECT_TRUE(cleared.items.isEmpty());
    EXPECT_EQ(cleared.fields[u"clip"_s],
              SarnAssetFieldState(u"clip"_s, u"video"_s, u"Clip"_s, {}, 3, {}));
    EXPECT_EQ(cleared.fields[u"other"_s], start.fields[u"other"_s]);
    EXPECT_EQ(cleared.summaryLabel(), u"Video"_s);

    SarnAssetItem negative = item("p", "image");
    negative.size = -5;
    const SarnAssetState set =
        cleared.settingField(u"pics"_s, u"image"_s, {}, {}, {negative, item("q", "image")}, false);
    EXPECT_EQ(set.mode, u"multi-image"_s);
    EXPECT_EQ(set.lastMode, u"multi-image"_s);
    EXPECT_EQ(set.revision, 5);
    EXPECT_EQ(set.fields[u"pics"_s].revision, 0);
    ASSERT_EQ(set.items.size(), 2);
    EXPECT_EQ(set.items, set.fields[u"pics"_s].items);
    EXPECT_EQ(set.items.at(0).fieldKey, u"pics"_s);
    EXPECT_EQ(set.items.at(0).size, 0);

    // Revisions saturate instead of overflowing.
    const SarnAssetState top(u"none"_s, u"none"_s, std::numeric_limits<qint64>::max(), {});
    EXPECT_EQ(top.settingField(u"a"_s, u"image"_s, {}, {}, {}, true).revision,
              std::numeric_limits<qint64>::max());
}

TEST(AssetItem, findsWhereATileLoadsItsPicture)
{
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
    EXPECT_EQ(item("s", "image", "s", 1500000).formattedSize(), u"1.5 MB"_s);
}

TEST(AssetUpdate, isAPlainValueOfTheState)
{
    const SarnAssetUpdate first(SarnAssetState::empty());
    EXPECT_EQ(first, SarnAssetUpdate(SarnAssetState::empty()));
    EXPECT_EQ(first.state, SarnAssetState::empty());
    EXPECT_NE(first, SarnAssetUpdate(SarnAssetState(u"single-image"_s, u"none"_s, 1, {})));
}

TEST(AssetPlayback, writesCommandsForThePage)
{
    const SarnAssetPlaybackUpdate toggle(Action::Toggle);
    EXPECT_EQ(parseJson(toggle.jsonString()),
              QJsonValue(QJsonObject{{u"id"_s, toggle.id.toString(QUuid::WithoutBraces).toUpper()},
                                     {u"action"_s, u"toggle"_s}}));

    const SarnAssetPlaybackUpdate seek(Action::Seek, u""_s, 2.5);
    const QJsonObject written = parseJson(seek.jsonString()).toObject();
    EXPECT_FALSE(written.contains(u"fieldKey"_s));
    EXPECT_EQ(written.value(u"currentTime"_s), 2.5);

    const SarnAssetPlaybackUpdate onField(Action::Pause, u"clip"_s);
    EXPECT_EQ(parseJson(onField.jsonString()).toObject().value(u"fieldKey"_s), u"clip"_s);

    for (double time : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_EQ(SarnAssetPlaybackUpdate(Action::Seek, u"clip"_s, time).jsonString(),
                  qs(R"({"action":"seek"})"));
    }

    // The same command twice is two records.
    EXPECT_NE(SarnAssetPlaybackUpdate(Action::Stop), SarnAssetPlaybackUpdate(Action::Stop));
    EXPECT_EQ(seek, SarnAssetPlaybackUpdate(seek));

    EXPECT_EQ(SarnAssetPlaybackUpdate::actionFromRawValue(u"stop"_s), Action::Stop);
    EXPECT_EQ(SarnAssetPlaybackUpdate::actionFromRawValue(u"toggle"_s), Action::Toggle);
    EXPECT_EQ(SarnAssetPlaybackUpdate::actionFromRawValue(u"Pause"_s), std::nullopt);
}

TEST(AssetPlayback, readsThePagesReportsLeniently)
{
    using State = SarnAssetPlaybackState;
    const struct
    {
        const char *message;
        std::optional<State> expected;
    } cases[] = {
        {R"({"fieldKey":"a","playing":"YES ","currentTime":"3.5","duration":-2})",
         State(u"a"_s, true, 3.5, 0)},
        {R"({"key":"","fieldKey":"a"})", std::nullopt},
        {R"({"key":7,"playing":1,"duration":"0x10"})", State(u"7"_s, true, 0, 16)},
        {R"({"key":[],"fieldKey":"b","playing":0,"currentTime":" 3.5"})",
         State(u"b"_s, false, 0, 0)},
        {R"({"key":"c","currentTime":"inf","duration":"nan"})", State(u"c"_s, false, 0, 0)},
        {R"({"playing":true})", std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(State::fromDictionary(json(row.message).toObject()), row.expected) << row.message;

    EXPECT_EQ(State(u"a"_s, true, -1, std::numeric_limits<double>::infinity()),
              State(u"a"_s, true, 0, 0));
}
