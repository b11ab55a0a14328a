/*
 * Checks the asset state of a document: a global slot with mode, items and revision, and beside it
 * a map of fields with items of their own. Reading combines two inputs, the stored assets and a
 * schema whose controls create fields and decide their kinds. Changes go through settingField,
 * which returns a new state and copies the changed field into the global slot. The tests follow a
 * state from lenient reading through its summaries and writing to such changes, mostly comparing
 * whole values.
 */
#include "assetfixtures.h"

#include <document/assetstate.h>
#include <document/jsontext.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

// Named after the file, so files compiled together keep their helpers apart.
namespace assetstate_test {

using namespace sarn;
using namespace Qt::Literals::StringLiterals;
using Mode = SarnAssetMode;

using sarn::test::qs;
using sarn::test::assets::item;
using sarn::test::assets::json;

// The empty state as written out. It is compared after parsing, so the order of keys is free, and
// it has no "fields" key.
const char *kFallbackText = R"({"mode":"none","lastMode":"none","revision":0,"items":[]})";

TEST(AssetState, readsAnythingButAnObjectAsTheEmptyState)
{
    // An undefined schema brings no controls, so no field can appear and the result must equal the
    // empty state.
    const QJsonValue noSchema(QJsonValue::Undefined);
    for (const QJsonValue &assets : {QJsonValue(QJsonValue::Undefined), QJsonValue(),
                                     QJsonValue(u"assets"_s), QJsonValue(QJsonArray{1})}) {
        const SarnAssetState state = SarnAssetState::fromJsonObject(assets, noSchema);
        EXPECT_EQ(state, SarnAssetState::empty()) << testing::PrintToString(assets);
        EXPECT_EQ(parseJson(state.jsonString()), json(kFallbackText));
    }
    // The addresses are compared, not the values: both functions return a reference to the same
    // object.
    EXPECT_EQ(&SarnAssetState::defaultState(), &SarnAssetState::empty());
    EXPECT_TRUE(SarnAssetState::empty().isEmpty());
    EXPECT_FALSE(SarnAssetState::empty().isConfigured());
    // Having no items does not count as all items having a source, so a caller cannot take an
    // empty state for a complete one.
    EXPECT_FALSE(SarnAssetState::empty().allItemsHaveSource());

    // Unkeyed asset controls are named by their position among all controls.
    const SarnAssetState fromSchema = SarnAssetState::fromJsonObject(
        QJsonValue(), json(R"({"controls":[{"type":"asset"},{"type":"slider"},
                                           {"type":" Asset ","kind":"Video"}]})"));
    // The slider takes position 2, so the second asset control is "asset_3". Its type " Asset " is
    // matched despite blanks and capitals. The fatal check keeps the lookups below from running on
    // missing keys.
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
    // Trimming is the one change made to the text; its capitals survive reading and writing, and
    // just assetMode() interprets it.
    EXPECT_EQ(state.mode, u"IMAGE-SET"_s);
    // Without a "lastMode" the mode itself is taken.
    EXPECT_EQ(state.lastMode, u"IMAGE-SET"_s);
    EXPECT_EQ(state.assetMode(), Mode::MultiImage);
    EXPECT_EQ(state.jsonObject().value(u"mode"_s), u"IMAGE-SET"_s);

    const auto emptied =
        SarnAssetState::fromJsonObject(json(R"({"mode":"none","lastMode":"Video"})"), QJsonValue());
    // With the mode "none" the last mode still tells what was selected, which also makes the state
    // configured without any item.
    EXPECT_EQ(emptied.selectedMode(), Mode::Video);
    EXPECT_TRUE(emptied.isConfigured());
}

TEST(AssetState, readsRevisionsAsPlainIntegersOnly)
{
    // Texts must be whole integers: a leading sign is fine, but a trailing blank, a fraction or
    // too many digits give 0. Real numbers are cut, 3.9 to 3, and negative ones become 0. A text
    // beyond 64 bits thus gives 0, while a number beyond them gives the largest value.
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

TEST(AssetState, filesStoredFieldsUnderTheirKeysAndLetControlsDecideTheKind)
{
    const auto state = SarnAssetState::fromJsonObject(
        json(R"({"fields":{"entry":{"key":"hero","kind":"video","role":"cover","revision":"4",
                                    "items":[{"id":"a","kind":"image"}]},
                           "spare":{"kind":"audio"}, "junk": 3}})"),
        json(R"({"controls":[{"type":"asset","key":"Hero!","kind":"image-set","label":"Hero"}]})"));
    // The stored field is filed under its own "key" rather than the "entry" it was found under,
    // and the control's "Hero!" is reduced to the same "hero", so the two merge. "spare" names no
    // key and keeps its map key; the number under "junk" is dropped.
    ASSERT_EQ(state.fields.keys(), (QStringList{u"hero"_s, u"spare"_s}));
    const SarnAssetFieldState &hero = state.fields[u"hero"_s];
    // The control's kind replaces the stored "video", while the role and revision, which the
    // control does not give, stay as stored.
    EXPECT_EQ(hero.kind, u"image-set"_s);
    EXPECT_EQ(hero.label, u"Hero"_s);
    EXPECT_EQ(hero.role, u"cover"_s);
    EXPECT_EQ(hero.revision, 4);
    EXPECT_EQ(hero.items.at(0).fieldKey, u"hero"_s);
    EXPECT_EQ(state.fields[u"spare"_s].kind, u"audio"_s);
    // Without a label the key is shown.
    EXPECT_EQ(state.fields[u"spare"_s].displayLabel(), u"spare"_s);
}

TEST(AssetState, givesGlobalItemsOfOlderDocumentsAPrimaryField)
{
    // Assets with global items and no "fields" at all; the schema then decides where those items
    // go.
    const QJsonValue assets = json(R"({"mode":"video","revision":3,
        "items":[{"id":"a","kind":"video"},{"id":"b","kind":"video"}]})");

    const auto withOtherKinds = SarnAssetState::fromJsonObject(
        assets, json(R"({"controls":[{"type":"asset","key":"pic","kind":"image"},
                                     {"type":"asset","key":"sound","kind":"audio"}]})"));
    // Two asset controls exist and neither takes video, so the items get a field of their own. The
    // keys come out sorted, since the fields are held in a map.
    ASSERT_EQ(withOtherKinds.fields.keys(),
              (QStringList{u"pic"_s, u"primary_asset"_s, u"sound"_s}));
    const SarnAssetFieldState &primary = withOtherKinds.fields[u"primary_asset"_s];
    EXPECT_EQ(primary.kind, u"video"_s);
    EXPECT_EQ(primary.label, u"Primary Asset"_s);
    EXPECT_EQ(primary.role, u"legacy"_s);
    // The new field starts at the revision of the whole state.
    EXPECT_EQ(primary.revision, 3);
    ASSERT_EQ(primary.items.size(), 2);
    EXPECT_EQ(primary.items.at(1).fieldKey, u"primary_asset"_s);
    EXPECT_TRUE(withOtherKinds.fields[u"sound"_s].items.isEmpty());

    // A single asset control takes the global items whatever its kind.
    const auto withOneControl = SarnAssetState::fromJsonObject(
        assets, json(R"({"controls":[{"type":"asset","key":"pic","label":"Picture"}]})"));
    ASSERT_EQ(withOneControl.fields.keys(), QStringList{u"pic"_s});
    // The control keeps its kind "image" although both items it receives are videos.
    EXPECT_EQ(withOneControl.fields[u"pic"_s].kind, u"image"_s);
    EXPECT_EQ(withOneControl.fields[u"pic"_s].label, u"Picture"_s);
    EXPECT_EQ(withOneControl.fields[u"pic"_s].items.size(), 2);
}

TEST(AssetState, summarisesAndReportsEmptiness)
{
    // A field with one item, for a state whose global slot is empty.
    const QMap<QString, SarnAssetFieldState> fieldWithItem{
        {u"hero"_s, SarnAssetFieldState(u"hero"_s, u"image"_s, {}, {}, 0, {item("f", "image")})}};
    // Emptiness and configuration are separate answers. An emptied video slot is both empty and
    // configured, as its last mode remains. An item in a field alone makes the state non-empty but
    // not configured. A global item under the mode "none" does the reverse: it counts as
    // configured, yet the state reads as empty.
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
    // The fixture takes no URL, so it is set afterwards; the blanks around it do not keep it from
    // counting as a source.
    withUrl.url = u" https://example.org/b.png "_s;
    // Shares the id "a" with the first item, but its data is mere white space, which is no source.
    SarnAssetItem blank = item("a", "image", "a.png", 0, " \n");

    // The field's copy of "a" has no source, but only the first occurrence of an id counts.
    const SarnAssetState state(
        u"multi-image"_s, u"multi-image"_s, 1, {withData, withUrl},
        {{u"hero"_s, SarnAssetFieldState(u"hero"_s, u"image"_s, {}, {}, 0, {blank})}});
    // Three items with two distinct ids give two. Global items come before those of fields, so "a"
    // is represented by the copy that has data.
    ASSERT_EQ(state.allItems().size(), 2);
    EXPECT_TRUE(state.allItemsHaveSource());

    // The same blank item on its own shows that it really lacks a source.
    const SarnAssetState missing(u"single-image"_s, u"single-image"_s, 1, {blank});
    EXPECT_FALSE(missing.allItemsHaveSource());
}

TEST(AssetState, writesWhatItReadsBack)
{
    // The item carries the key "scene" of the field it is also placed in. Reading a field gives
    // its items that field's key, so another key here would make the round trip differ.
    SarnAssetItem full(u"id-1"_s, u"model3d"_s, u"scene"_s, u"scene.glb"_s, u"model/gltf-binary"_s,
                       12, "data:model/gltf-binary;base64,AAAA"_ba,
                       u"https://example.org/scene.glb"_s, std::nullopt, qs(R"({"a":1})"),
                       u"made by hand"_s);
    const SarnAssetState state(
        u"model3d"_s, u"model3d"_s, 5, {full},
        {{u"scene"_s,
          SarnAssetFieldState(u"scene"_s, u"model3d"_s, u"Scene"_s, u"main"_s, 2, {full})}});
    // The control matches the stored field in key and kind; a different kind would replace the
    // stored one and break the equality.
    const QJsonValue schema = json(R"({"controls":[{"type":"asset","key":"scene",
                                       "kind":"model3d"}]})");
    EXPECT_EQ(SarnAssetState::fromJsonObject(state.jsonObject(), schema), state);
    // The second round trip goes through text, so the compact written form is covered as well as
    // the object.
    EXPECT_EQ(SarnAssetState::fromJsonObject(parseJson(state.jsonString()), schema), state);
    EXPECT_FALSE(SarnAssetState::empty().jsonObject().contains(u"fields"_s));
}

// The editor writes every asset twice, in the items and in its field: one picture is held once,
// and a field's picture that differs stays its own.
TEST(AssetState, holdsAPictureInAFieldAndTheItemsOnce)
{
    // The two pictures have equal length and differ in content alone, so a comparison by size
    // could not tell them apart.
    const QString picture = u"data:image/png;base64,"_s + QString(4096, u'A');
    const QString other = u"data:image/png;base64,"_s + QString(4096, u'B');
    // The last element says whether the field should share the buffer of the global item. Equal
    // bytes are not enough for that, since two separate copies would compare equal too.
    for (const auto &[name, fieldPicture, shared] :
         {std::tuple{"the same picture", picture, true}, {"another picture", other, false}}) {
        SCOPED_TRACE(name);
        const QJsonObject stored{
            {u"id"_s, u"a"_s}, {u"kind"_s, u"image"_s}, {u"dataUrl"_s, picture}};
        // The field's item keeps the id "a" in both rounds, so a matching id must not replace a
        // picture that differs.
        QJsonObject inField = stored;
        inField.insert(u"dataUrl"_s, fieldPicture);
        const SarnAssetState state = SarnAssetState::fromJsonObject(
            QJsonObject{
                {u"mode"_s, u"image"_s},
                {u"items"_s, QJsonArray{stored}},
                {u"fields"_s,
                 QJsonObject{{u"backdrop"_s, QJsonObject{{u"key"_s, u"backdrop"_s},
                                                         {u"items"_s, QJsonArray{inField}}}}}}},
            QJsonValue());
        ASSERT_EQ(state.items.size(), 1);
        ASSERT_TRUE(state.fields.contains(u"backdrop"_s));
        ASSERT_EQ(state.fields[u"backdrop"_s].items.size(), 1);
        const QByteArray &top = state.items[0].dataUrl;
        const QByteArray &field = state.fields[u"backdrop"_s].items[0].dataUrl;
        EXPECT_EQ(top, picture.toUtf8());
        EXPECT_EQ(field, fieldPicture.toUtf8());
        EXPECT_EQ(field.isSharedWith(top), shared);
    }
}

TEST(AssetState, setsOneFieldAndMirrorsItInTheGlobalSlot)
{
    // The state and its fields start with different revisions, 4, 2 and 9, so that a wrongly
    // raised one shows.
    const SarnAssetState start(
        u"video"_s, u"video"_s, 4, {item("v", "video")},
        {{u"clip"_s, SarnAssetFieldState(u"clip"_s, u"video"_s, {}, {}, 2, {})},
         {u"other"_s, SarnAssetFieldState(u"other"_s, u"audio"_s, {}, {}, 9, {})}});

    // A key of nothing but blanks changes nothing, not even the revision, although the last
    // argument asks for it to be raised.
    EXPECT_EQ(start.settingField(u"  "_s, u"image"_s, {}, {}, {item("x", "image")}, true), start);

    // The key is trimmed, so the existing field is changed rather than a second one added. The
    // final true raises the state's revision from 4 to 5 and the field's from 2 to 3.
    const SarnAssetState cleared =
        start.settingField(u" clip "_s, u"video"_s, u"Clip"_s, {}, {}, true);
    // Clearing the field also clears the global slot, yet the last mode stays "video"; that is why
    // the summary below still says "Video".
    EXPECT_EQ(cleared.mode, u"none"_s);
    EXPECT_EQ(cleared.lastMode, u"video"_s);
    EXPECT_EQ(cleared.revision, 5);
    EXPECT_TRUE(cleared.items.isEmpty());
    EXPECT_EQ(cleared.fields[u"clip"_s],
              SarnAssetFieldState(u"clip"_s, u"video"_s, u"Clip"_s, {}, 3, {}));
    // Fields other than the one set keep their contents and revision.
    EXPECT_EQ(cleared.fields[u"other"_s], start.fields[u"other"_s]);
    EXPECT_EQ(cleared.summaryLabel(), u"Video"_s);

    SarnAssetItem negative = item("p", "image");
    // Assigned directly to the member, so that the correction to 0 checked below happens on the
    // way into the state.
    negative.size = -5;
    const SarnAssetState set =
        cleared.settingField(u"pics"_s, u"image"_s, {}, {}, {negative, item("q", "image")}, false);
    // The kind "image" with two items becomes a set in the global slot.
    EXPECT_EQ(set.mode, u"multi-image"_s);
    EXPECT_EQ(set.lastMode, u"multi-image"_s);
    // With false as the last argument the state's revision stays 5, and the new field starts at 0.
    EXPECT_EQ(set.revision, 5);
    EXPECT_EQ(set.fields[u"pics"_s].revision, 0);
    ASSERT_EQ(set.items.size(), 2);
    // The global slot holds the items as the field has them, with the field key filled in and the
    // size corrected.
    EXPECT_EQ(set.items, set.fields[u"pics"_s].items);
    EXPECT_EQ(set.items.at(0).fieldKey, u"pics"_s);
    EXPECT_EQ(set.items.at(0).size, 0);

    // Revisions saturate instead of overflowing.
    const SarnAssetState top(u"none"_s, u"none"_s, std::numeric_limits<qint64>::max(), {});
    // Adding one to the largest qint64 would be signed overflow, which is undefined in C++; the
    // revision stays at that value.
    EXPECT_EQ(top.settingField(u"a"_s, u"image"_s, {}, {}, {}, true).revision,
              std::numeric_limits<qint64>::max());
}

TEST(AssetUpdate, isAPlainValueOfTheState)
{
    // Two updates built from equal states are equal: an update has no identity of its own, unlike
    // a playback command.
    const SarnAssetUpdate first(SarnAssetState::empty());
    EXPECT_EQ(first, SarnAssetUpdate(SarnAssetState::empty()));
    EXPECT_EQ(first.state, SarnAssetState::empty());
    EXPECT_NE(first, SarnAssetUpdate(SarnAssetState(u"single-image"_s, u"none"_s, 1, {})));
}

} // namespace assetstate_test
