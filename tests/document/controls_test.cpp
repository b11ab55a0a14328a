/*
 * Checks how cfg entries, schema descriptors and an asset state are merged into one list of
 * SarnControl. Most tests go through controls() or onlyControl(), which parse literals and call
 * parseControls(): descriptors come first in schema order and look up their cfg entries, then cfg
 * entries that no descriptor matched follow as controls of their own. Keys are made unique along
 * the way, so the order of the descriptors affects the names. The remaining tests take the parts
 * singly: SarnControlValue, the row style questions such as isSlider(), and the functions that
 * clean keys, labels and type words.
 */
#include "support/documentprinting.h"
#include "support/jsonfixtures.h"

#include <document/controls.h>
#include <document/controlsreader.h>
#include <document/jsontext.h>
#include <document/sessionmetadata.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

// Named after the file, so files compiled together keep their helpers apart.
namespace controls_test {

using namespace sarn;
using namespace Qt::Literals::StringLiterals;
using Value = SarnControlValue;

using sarn::test::qs;

// An undefined value is how a failed parse shows, as distinct from a JSON null, which is a valid
// result. The failure is recorded and the test goes on with the undefined value.
QJsonValue json(const char *text)
{
    const QJsonValue value = parseJson(qs(text));
    EXPECT_FALSE(value.isUndefined()) << text;
    return value;
}

QList<SarnControl> controls(const char *cfg, const char *schema,
                            const SarnAssetState &assets = SarnAssetState::defaultState())
{
    // A null pointer stands for a cfg or schema that was not given and is passed on as a JSON
    // null.
    return sarn::parseControls(cfg ? json(cfg) : QJsonValue(), schema ? json(schema) : QJsonValue(),
                               assets);
}

// The one control a schema of one descriptor yields.
SarnControl onlyControl(const char *descriptor)
{
    const QByteArray schema = QByteArray(R"({"controls":[)") + descriptor + "]}";
    const QList<SarnControl> list = controls(nullptr, schema.constData());
    EXPECT_EQ(list.size(), 1) << descriptor;
    // If the list is empty, value(0) gives a default control, so the failed size check is reported
    // without reading past the end.
    return list.value(0);
}

QStringList keysOf(const QList<SarnControl> &list)
{
    QStringList keys;
    for (const SarnControl &control : list)
        keys.append(control.key);
    return keys;
}

TEST(ControlDescriptors, foldTypesAndMakeKeysUniqueByPosition)
{
    // Descriptors without a key are named after their folded type and a number, giving slider_1
    // and slider_2. The declared "slider_1" comes later, finds its name taken and becomes
    // slider_1_2. The unknown type "spinner", the bare string and the key "!!", of which nothing
    // is left after cleaning, give no control.
    const QList<SarnControl> list =
        controls(nullptr, R"({"controls":[{"type":"range"},{"type":" Slider "},
                                          {"type":"spinner"},{"type":"range","key":"slider_1"},
                                          "slider",{"type":"slider","key":"!!"}]})");
    ASSERT_EQ(keysOf(list), (QStringList{u"slider_1"_s, u"slider_2"_s, u"slider_1_2"_s}));
    for (const SarnControl &control : list) {
        EXPECT_EQ(control.type, u"slider"_s);
        EXPECT_EQ(control.value, Value::fromNumber(0));
        EXPECT_EQ(control.group, u"General"_s);
        EXPECT_EQ(control.label, control.key);
    }
    // "controls" has to be a list inside an object: neither a single descriptor in its place nor a
    // list at the root is read.
    EXPECT_TRUE(controls(nullptr, R"({"controls":{"type":"slider"}})").isEmpty());
    EXPECT_TRUE(controls(nullptr, R"([{"type":"slider"}])").isEmpty());
}

TEST(ControlDescriptors, defaultTheValueByType)
{
    // A toggle without a default can start on or off depending on its key, as the first two rows
    // show. A dropdown starts with its first option, and a number with its minimum, read even from
    // the text "-5", while a minimum of "nan" is ignored and gives 0. Options given as text lose
    // their empty parts, but in a list a blank string stays as an empty option and only the null
    // goes. A default of null is a default too: it gives empty text, even for a slider.
    const struct
    {
        const char *descriptor;
        const char *key;
        const char *type;
        Value value;
        QStringList options;
    } cases[] = {
        {R"({"type":"toggle","key":"Show Background"})",
         "Show_Background",
         "toggle",
         Value::fromBool(true),
         {}},
        {R"({"type":"checkbox","key":"shadow"})", "shadow", "toggle", Value::fromBool(false), {}},
        {R"({"type":"select","options":"a, b,,c"})",
         "dropdown_1",
         "dropdown",
         Value::fromText(u"a"_s),
         {u"a"_s, u"b"_s, u"c"_s}},
        {R"({"type":"segmented","options":["x",2,null," ",true]})",
         "dropdown_1",
         "dropdown",
         Value::fromText(u"x"_s),
         {u"x"_s, u"2"_s, QString(), u"1"_s}},
        {R"({"type":"dropdown"})", "dropdown_1", "dropdown", Value::fromText(QString()), {}},
        {R"({"type":"color"})", "color_1", "color", Value::fromText(u"#000000"_s), {}},
        {R"({"type":"textarea"})", "text_1", "text", Value::fromText(QString()), {}},
        {R"({"type":"number","min":"-5"})", "number_1", "number", Value::fromNumber(-5), {}},
        {R"({"type":"slider","min":"nan"})", "slider_1", "slider", Value::fromNumber(0), {}},
        {R"({"type":"slider","defaultValue":null})",
         "slider_1",
         "slider",
         Value::fromText(QString()),
         {}},
        {R"({"type":"boolean","defaultValue":"On"})",
         "toggle_1",
         "toggle",
         Value::fromBool(true),
         {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.descriptor);
        const SarnControl control = onlyControl(row.descriptor);
        EXPECT_EQ(control.key, qs(row.key));
        EXPECT_EQ(control.type, qs(row.type));
        EXPECT_EQ(control.value, row.value);
        EXPECT_EQ(control.options, row.options);
    }
}

TEST(ControlDescriptors, clampLabelsAndGroups)
{
    const QString hundred(100, u'x');
    // Each "e" gets a combining accent, making 70 characters of two UTF-16 units each. The label
    // limit of 64 characters therefore falls at 128 units, which is the cut expected in the last
    // row.
    const QString combining = QString(70, u'e').replace(u"e"_s, u"e\u0301"_s);
    // Labels are cut at 64 characters and groups at 48. Runs of blanks, tabs and line breaks
    // shrink to one blank. A label with nothing left falls back to the key, and a blank group to
    // the one for its type, which is "Actions" for a button and "General" for a text.
    const struct
    {
        QJsonObject descriptor;
        QString label;
        QString group;
    } cases[] = {
        {{{u"type"_s, u"text"_s}, {u"key"_s, u"t"_s}, {u"label"_s, hundred}},
         hundred.left(64),
         u"General"_s},
        {{{u"type"_s, u"text"_s}, {u"key"_s, u"t"_s}, {u"label"_s, u"  Big\n\t  Title "_s}},
         u"Big Title"_s,
         u"General"_s},
        {{{u"type"_s, u"text"_s}, {u"key"_s, u"t"_s}, {u"label"_s, u" \n "_s}},
         u"t"_s,
         u"General"_s},
        {{{u"type"_s, u"button"_s}, {u"key"_s, u"b"_s}, {u"group"_s, u"  "_s}},
         u"b"_s,
         u"Actions"_s},
        {{{u"type"_s, u"asset"_s}, {u"key"_s, u"a"_s}, {u"group"_s, QString(60, u'g')}},
         u"a"_s,
         QString(48, u'g')},
        // Cuts count user-perceived characters, never splitting a letter from its accent.
        {{{u"type"_s, u"text"_s}, {u"key"_s, u"t"_s}, {u"label"_s, combining}},
         combining.left(128),
         u"General"_s},
    };
    for (const auto &row : cases) {
        // Every row needs its own set of used names. The rows share the key "t", and a key renamed
        // because of an earlier row would also change the label that falls back to it.
        SarnUniqueNames used(u'_');
        const auto descriptor = sarn::parseControlDescriptor(row.descriptor, 0, used);
        ASSERT_TRUE(descriptor.has_value()) << testing::PrintToString(QJsonValue(row.descriptor));
        EXPECT_EQ(descriptor->label, row.label);
        EXPECT_EQ(descriptor->group, row.group);
    }
}

TEST(ControlDescriptors, limitAssetItemsByKind)
{
    // An image set holds 20 items unless told otherwise, and its maxItems is kept between 1 and 50
    // with fractions cut off, so 7.9 gives 7. The text "inf" is no usable number and leaves the
    // 20. 1e300 does not fit a qint64, so it has to be limited while still a double. The video row
    // ignores its 5 and holds one item, and the unknown kind "pdf" is treated as an image.
    const struct
    {
        const char *descriptor;
        const char *kind;
        qint64 maxItems;
    } cases[] = {
        {R"({"type":"asset","kind":"multi-image"})", "image-set", 20},
        {R"({"type":"asset","kind":"image-set","maxItems":500})", "image-set", 50},
        {R"({"type":"asset","kind":"image-set","maxItems":7.9})", "image-set", 7},
        {R"({"type":"asset","kind":"image-set","maxItems":0})", "image-set", 1},
        {R"({"type":"asset","kind":"image-set","maxItems":-3})", "image-set", 1},
        {R"({"type":"asset","kind":"image-set","maxItems":"inf"})", "image-set", 20},
        {R"({"type":"asset","kind":"image-set","maxItems":1e300})", "image-set", 50},
        {R"({"type":"asset","kind":" Video ","maxItems":5})", "video", 1},
        {R"({"type":"asset","kind":"pdf"})", "image", 1},
        {R"({"type":"asset"})", "image", 1},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.descriptor);
        const SarnControl control = onlyControl(row.descriptor);
        EXPECT_EQ(control.assetKind, qs(row.kind));
        EXPECT_EQ(control.assetMaxItems, row.maxItems);
        EXPECT_EQ(control.group, u"Assets"_s);
    }
    // The kind is read for assets only; on a slider it is ignored.
    EXPECT_EQ(onlyControl(R"({"type":"slider","kind":"video"})").assetKind, std::nullopt);
}

// Names are given out in schema order, first come first served. In the gap case the third
// descriptor takes a_2, the next finds a_3 held by a declared key and moves on to a_4, and the
// last gets a_5. A declared "a_2" that comes after the repeats finds its name gone and gets a
// suffix of its own, a_2_2, instead of being counted up to a_3.
TEST(ControlDescriptors, repeatedKeysTakeTheFirstSuffixNoOtherControlHolds)
{
    // Keys in schema order, and the keys they end up with.
    const struct
    {
        const char *name;
        QStringList keys;
        QStringList expected;
    } cases[] = {
        {"one key three times", {u"a"_s, u"a"_s, u"a"_s}, {u"a"_s, u"a_2"_s, u"a_3"_s}},
        {"a suffixed key before the repeats",
         {u"a_2"_s, u"a"_s, u"a"_s},
         {u"a_2"_s, u"a"_s, u"a_3"_s}},
        {"a suffixed key after the repeats",
         {u"a"_s, u"a"_s, u"a_2"_s},
         {u"a"_s, u"a_2"_s, u"a_2_2"_s}},
        {"a gap in the suffixes is filled first",
         {u"a"_s, u"a_3"_s, u"a"_s, u"a"_s, u"a"_s},
         {u"a"_s, u"a_3"_s, u"a_2"_s, u"a_4"_s, u"a_5"_s}},
        {"two bases interleaved",
         {u"a"_s, u"b"_s, u"a"_s, u"b"_s, u"a"_s},
         {u"a"_s, u"b"_s, u"a_2"_s, u"b_2"_s, u"a_3"_s}},
        {"a suffixed key repeated becomes a base of its own",
         {u"a"_s, u"a"_s, u"a_2"_s, u"a_2"_s, u"a"_s},
         {u"a"_s, u"a_2"_s, u"a_2_2"_s, u"a_2_3"_s, u"a_3"_s}},
        {"letter case tells keys apart", {u"A"_s, u"a"_s, u"A"_s}, {u"A"_s, u"a"_s, u"A_2"_s}},
    };
    for (const auto &row : cases) {
        QJsonArray descriptors;
        // Type and shape are the same for every descriptor, so the keys alone can cause a
        // difference.
        for (const QString &key : row.keys)
            descriptors.append(QJsonObject{{u"type"_s, u"slider"_s}, {u"key"_s, key}});
        const QList<SarnControl> list =
            sarn::parseControls(QJsonValue(), QJsonObject{{u"controls"_s, descriptors}},
                                SarnAssetState::defaultState());
        EXPECT_EQ(keysOf(list), row.expected) << row.name;
    }
}

TEST(Controls, findTheirCfgEntryByCleanedKeyInVisitingOrder)
{
    // Each descriptor's entry: the exact key first, else the first entry whose cleaned key
    // matches, letter case aside; an entry serves one descriptor only by its exact key.
    const QList<SarnControl> list =
        controls(R"({"Big Size":{"value":1},"big-size":{"value":2},"BIG SIZE ":{"value":3},
                     "tint":{"value":"#fff"},"TINT":{"value":"#000"}})",
                 R"({"controls":[{"type":"slider","key":"big_size"},
                                 {"type":"slider","key":"big-size"},
                                 {"type":"color","key":"Tint"},
                                 {"type":"color","key":"tint"}]})");
    // There is no fifth control: "Big Size" gave its value to nobody, but it matches a declared
    // key once cleaned and so is not added as a control of its own.
    ASSERT_EQ(keysOf(list), (QStringList{u"big_size"_s, u"big-size"_s, u"Tint"_s, u"tint"_s}));
    // QJsonObject visits its keys in sorted order, not as written, and capitals sort before small
    // letters. "BIG SIZE " therefore comes before "Big Size" and is the first entry that matches
    // big_size.
    EXPECT_EQ(list[0].value, Value::fromNumber(3));
    // This key exists in the cfg exactly as declared, which settles the matter before any cleaned
    // keys are compared.
    EXPECT_EQ(list[1].value, Value::fromNumber(2));
    // "Tint" has no exact entry, and of the two that match without regard to letter case "TINT"
    // sorts first. The last control finds "tint" exactly.
    EXPECT_EQ(list[2].value, Value::fromText(u"#000"_s));
    EXPECT_EQ(list[3].value, Value::fromText(u"#fff"_s));
}

TEST(ControlDescriptors, skipTheLegacyPrimaryAssetButKeepItsKeyUsed)
{
    // The key of the legacy asset is recognised in any letter case, but its role only as "legacy"
    // in lower case. The first descriptor is therefore skipped, while the third, with the role
    // "Legacy", is an ordinary control and gets the suffix because it repeats the second one's
    // key.
    const QList<SarnControl> list = controls(nullptr, R"({"controls":[
        {"type":"asset","key":"Primary_Asset","role":"legacy"},
        {"type":"asset","key":"primary_asset"},
        {"type":"asset","key":"primary_asset","role":"Legacy"}]})");
    EXPECT_EQ(keysOf(list), (QStringList{u"primary_asset"_s, u"primary_asset_2"_s}));
    EXPECT_EQ(list.value(1).assetRole, u"Legacy"_s);
}

TEST(ControlDescriptors, takeAssetItemsFromTheAssetState)
{
    const QList<SarnAssetItem> three{
        SarnAssetItem(u"1"_s, u"image"_s, u"pics"_s, u"1.png"_s, u"image/png"_s, 1, QByteArray()),
        SarnAssetItem(u"2"_s, u"image"_s, u"pics"_s, u"2.png"_s, u"image/png"_s, 1, QByteArray()),
        SarnAssetItem(u"3"_s, u"image"_s, u"pics"_s, u"3.png"_s, u"image/png"_s, 1, QByteArray())};
    // The three items are stored twice, as global items and under the field "pics", so the test
    // can tell which of the two places a control reads.
    const SarnAssetState assets(
        u"multi-image"_s, u"multi-image"_s, 1, three,
        {{u"pics"_s, SarnAssetFieldState(u"pics"_s, u"image-set"_s, {}, u"gallery"_s, 1, three)}});
    const char *schema = R"({"controls":[
        {"type":"asset","key":"pics","kind":"image-set","accept":"png, jpg",
         "preserveTransparency":null},
        {"type":"asset","key":"Pics2","role":"cover"}]})";

    const QList<SarnControl> list = controls(nullptr, schema, assets);
    ASSERT_EQ(list.size(), 2);
    // The value of an asset control is the number of its items, written as text.
    EXPECT_EQ(list[0].value, Value::fromText(u"3"_s));
    EXPECT_EQ(list[0].assetItems, three);
    // The descriptor names no role, so the field's own is taken over.
    EXPECT_EQ(list[0].assetRole, u"gallery"_s);
    EXPECT_EQ(list[0].assetAccept, (QStringList{u"png"_s, u"jpg"_s}));
    // A null for preserveTransparency reads as false, whereas a descriptor without the key, like
    // the second one, leaves the member without a value.
    EXPECT_EQ(list[0].preserveTransparency, false);
    // No field matches "Pics2", and the global items are not used in its place, so the count is
    // "0".
    EXPECT_EQ(list[1].value, Value::fromText(u"0"_s));
    EXPECT_TRUE(list[1].assetItems.isEmpty());
    EXPECT_EQ(list[1].assetRole, u"cover"_s);
    EXPECT_EQ(list[1].preserveTransparency, std::nullopt);

    // Refreshing from a live field, and from none.
    const SarnControl refreshed =
        list[1].updated(SarnAssetFieldState(u"Pics2"_s, u"video"_s, {}, {}, 0, three.mid(0, 1)));
    EXPECT_EQ(refreshed.value, Value::fromText(u"1"_s));
    EXPECT_EQ(refreshed.assetKind, u"video"_s);
    EXPECT_EQ(refreshed.assetRole, u"cover"_s);
    EXPECT_EQ(refreshed.assetItems.size(), 1);
    // Without a field the items go and the count returns to "0", but what the descriptor or an
    // earlier field said about the control, such as its role, stays.
    const SarnControl cleared = list[0].updated(std::nullopt);
    EXPECT_EQ(cleared.value, Value::fromText(u"0"_s));
    EXPECT_TRUE(cleared.assetItems.isEmpty());
    EXPECT_EQ(cleared.assetRole, u"gallery"_s);

    // The asset reader keys fields in lower case; a control keyed with capitals still finds its
    // field.
    const char *capitalSchema = R"({"controls":[{"type":"asset","key":"Hero"}]})";
    // The same schema goes to the asset reader and to the control reader, as both need to know
    // which asset fields are declared.
    const SarnAssetState read = SarnAssetState::fromJsonObject(
        json(R"({"fields":{"hero":{"items":[{"id":"x","dataUrl":"data:,"}]}}})"),
        json(capitalSchema));
    const QList<SarnControl> capital = controls(nullptr, capitalSchema, read);
    ASSERT_EQ(capital.size(), 1);
    EXPECT_EQ(capital[0].key, u"Hero"_s);
    EXPECT_EQ(capital[0].value, Value::fromText(u"1"_s));

    const SarnControl slider = onlyControl(R"({"type":"slider"})");
    // Only asset controls take anything from a field; for other types updated() gives back an
    // equal control.
    EXPECT_EQ(slider.updated(std::nullopt), slider);
    // withLabel() leaves the control it is called on as it was and returns the changed one.
    EXPECT_EQ(slider.withLabel(u"Speed"_s).label, u"Speed"_s);
}

TEST(ControlDescriptors, nameButtonActions)
{
    // A button without an action uses its key after cleaning, even when that key was generated. An
    // action of its own is cleaned in the same way as a key, so "do it!" becomes "do_it".
    const struct
    {
        const char *descriptor;
        const char *key;
        const char *action;
    } cases[] = {
        {R"({"type":"button","key":"Reset All"})", "Reset_All", "Reset_All"},
        {R"({"type":"button","key":"go","action":"do it!"})", "go", "do_it"},
        {R"({"type":"button"})", "button_1", "button_1"},
    };
    for (const auto &row : cases) {
        const SarnControl control = onlyControl(row.descriptor);
        EXPECT_EQ(control.key, qs(row.key)) << row.descriptor;
        EXPECT_EQ(control.action, qs(row.action)) << row.descriptor;
        EXPECT_EQ(control.value, Value::fromText(QString())) << row.descriptor;
        EXPECT_EQ(control.group, u"Actions"_s) << row.descriptor;
    }
    // An action on anything but a button is ignored.
    EXPECT_EQ(onlyControl(R"({"type":"text","action":"x"})").action, std::nullopt);
}

TEST(Controls, mergeCfgValuesIntoDeclaredControls)
{
    // "speed" is found by its exact key, and "Speed " is used up as a match for it instead of
    // becoming a second control. "loose" is no object and "_meta" begins with an underscore, so
    // neither gives a control. Only "extra" is left over, and it follows the declared controls.
    const QList<SarnControl> list =
        controls(R"({"speed":{"value":0.5},"Speed ":{"value":9},"_meta":{},
                     "My Title":{"value":null},"loose":4,"extra":{"value":2}})",
                 R"({"controls":[{"type":"slider","key":"speed"},
                                 {"type":"text","key":"my_title","defaultValue":"x"},
                                 {"type":"color","key":"tint","defaultValue":"#fff"}]})");
    ASSERT_EQ(keysOf(list), (QStringList{u"speed"_s, u"my_title"_s, u"tint"_s, u"extra"_s}));
    EXPECT_EQ(list[0].value, Value::fromNumber(0.5));
    // A stored null still wins over the declared default.
    EXPECT_EQ(list[1].value, Value::fromText(QString()));
    // There is no cfg entry for "tint", so the declared default holds.
    EXPECT_EQ(list[2].value, Value::fromText(u"#fff"_s));
    EXPECT_EQ(list[3].value, Value::fromNumber(2));
    // The entry names no type and is read as a slider.
    EXPECT_EQ(list[3].type, u"slider"_s);

    // An entry whose key begins with "_" is never a control's entry, even when it cleans to one.
    EXPECT_EQ(controls(R"({"_speed":{"value":3}})", R"({"controls":[{"type":"slider",
                                                    "key":"speed"}]})")
                  .value(0)
                  .value,
              Value::fromNumber(0));
}

TEST(Controls, readCfgEntriesOfToolsWithoutSchema)
{
    // Entries without a descriptor follow looser rules. The schema here declares nothing because
    // its "controls" is no list.
    const QList<SarnControl> list = controls(
        R"({"a":{"type":"Checkbox","value":"YES"},"b":{"label":"  ","value":"red"},
            "c":{"type":"select","group":"Look","unit":"px","min":"1","options":[" x ",2,null]},
            "d":{"options":"p,q"},"_hidden":{"value":1}})",
        R"({"controls":"none"})");
    ASSERT_EQ(keysOf(list), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // The type word stays as written, unlike a descriptor's, which is folded to "toggle".
    // isToggle() and the reading of "YES" as true must therefore know the other spellings
    // themselves.
    EXPECT_EQ(list[0].type, u"Checkbox"_s);
    EXPECT_EQ(list[0].value, Value::fromBool(true));
    EXPECT_EQ(list[0].group, u"General"_s);
    EXPECT_EQ(list[0].label, u"a"_s);
    EXPECT_TRUE(list[0].isToggle());
    // A label that is present but blank stays empty; the key steps in only when there is no label,
    // as for "a".
    EXPECT_EQ(list[1].label, QString());
    EXPECT_EQ(list[1].type, u"slider"_s);
    EXPECT_EQ(list[1].value, Value::fromText(u"red"_s));
    EXPECT_EQ(list[2].group, u"Look"_s);
    EXPECT_EQ(list[2].unit, u"px"_s);
    EXPECT_EQ(list[2].min, 1.0);
    // Options are trimmed and the null is dropped. For a cfg entry only a list counts, so the text
    // "p,q" of "d" is not split, while a descriptor's would be.
    EXPECT_EQ(list[2].options, (QStringList{u"x"_s, u"2"_s}));
    EXPECT_TRUE(list[3].options.isEmpty());
}

TEST(Controls, rememberThatATextareaTakesSeveralLines)
{
    // The schema's word folds to "text" all the same; a value keeps its line breaks.
    const QList<SarnControl> list =
        controls(R"({"headline":{"value":"Quiet\nSignals"},"note":{"type":"TextArea ","value":"a"},
                    "plain":{"type":"text","value":"b"}})",
                 R"({"controls":[{"type":" Textarea","key":"headline"},
                                 {"type":"text","key":"subline"}]})");
    // The two declared controls come first, "subline" even without a cfg entry, and then the
    // entries left over from the cfg.
    ASSERT_EQ(keysOf(list), (QStringList{u"headline"_s, u"subline"_s, u"note"_s, u"plain"_s}));
    EXPECT_EQ(list[0].type, u"text"_s);
    // The flag has to be taken from the type word before it is folded, as afterwards a text area
    // and a text are both "text". Blanks around the word and its letter case do not matter.
    EXPECT_TRUE(list[0].isMultiline);
    EXPECT_EQ(list[0].value, Value::fromText(u"Quiet\nSignals"_s));
    EXPECT_FALSE(list[1].isMultiline);
    EXPECT_TRUE(list[2].isMultiline) << "a cfg entry's own type word counts too";
    EXPECT_FALSE(list[3].isMultiline);
    EXPECT_FALSE(onlyControl(R"({"type":"slider"})").isMultiline);
}

TEST(ControlValue, readsJsonValuesByType)
{
    // The type decides how a value is read. For a toggle any number but zero is true, and words
    // count in any letter case but with their blanks, so "On" is true and "yes " is false. For a
    // slider true becomes the number 1, yet text stays text even if it looks like a number. Null,
    // lists and missing values end as empty text unless the type is a toggle, where null is false.
    const struct
    {
        const char *name;
        QJsonValue value;
        std::optional<QString> type;
        Value expected;
    } cases[] = {
        {"toggle from number", 2, u"toggle"_s, Value::fromBool(true)},
        {"toggle from zero", 0, u"Checkbox"_s, Value::fromBool(false)},
        {"toggle from word", u"On"_s, u"BOOLEAN"_s, Value::fromBool(true)},
        {"toggle words are not trimmed", u"yes "_s, u"toggle"_s, Value::fromBool(false)},
        {"toggle from null", QJsonValue(), u"toggle"_s, Value::fromBool(false)},
        {"slider from true", true, u"slider"_s, Value::fromNumber(1)},
        {"text from null", QJsonValue(), u"text"_s, Value::fromText(QString())},
        {"numeric text stays text", u" 3 "_s, u"slider"_s, Value::fromText(u" 3 "_s)},
        {"list without type", QJsonArray{1}, std::nullopt, Value::fromText(QString())},
        {"missing", QJsonValue(QJsonValue::Undefined), std::nullopt, Value::fromText(QString())},
    };
    for (const auto &row : cases)
        EXPECT_EQ(Value::fromJsonValue(row.value, row.type), row.expected) << row.name;
}

TEST(ControlValue, showsAndSendsItsValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The text for display rounds to two decimals, so 1e-05 shows as 0.00, and drops the decimals
    // of whole numbers. The literal keeps the full value, writing 3 as 3.0. NaN cannot be written
    // in JSON, so it is sent as null though it is displayed as "nan". The slash in the literal is
    // escaped, which JavaScript reads as the same text.
    const struct
    {
        Value value;
        const char *display;
        const char *literal;
        QJsonValue json;
    } cases[] = {
        {Value::fromBool(true), "true", "true", true},
        {Value::fromNumber(3), "3", "3.0", 3},
        {Value::fromNumber(-2), "-2", "-2.0", -2},
        {Value::fromNumber(0.5), "0.50", "0.5", 0.5},
        {Value::fromNumber(1e-05), "0.00", "1e-05", 1e-05},
        {Value::fromNumber(nan), "nan", "null", QJsonValue()},
        {Value::fromText(u"a/b"_s), "a/b", R"("a\/b")", u"a/b"_s},
        {Value::fromText(u"say \"hi\"\n"_s), "say \"hi\"\n", R"("say \"hi\"\n")",
         u"say \"hi\"\n"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.literal);
        EXPECT_EQ(row.value.displayText(), qs(row.display));
        EXPECT_EQ(row.value.javaScriptLiteral(), qs(row.literal));
        EXPECT_EQ(row.value.jsonValue(), row.json);
    }
    // A value made without any content is empty text, not zero or false.
    EXPECT_EQ(Value(), Value::fromText(QString()));
    // Equality looks at the kind as well as the content, so the number 1, true and the text "1"
    // are three different values.
    EXPECT_NE(Value::fromNumber(1), Value::fromBool(true));
    EXPECT_NE(Value::fromText(u"1"_s), Value::fromNumber(1));
    EXPECT_EQ(Value::fromNumber(1).numberValue(), 1.0);
    // Each accessor answers only for its own kind and does not convert, so a number has no boolean
    // value, not even 1.
    EXPECT_EQ(Value::fromNumber(1).boolValue(), std::nullopt);
    EXPECT_EQ(Value::fromBool(false).boolValue(), false);
}

TEST(Controls, pickTheirRowStyles)
{
    // Each row has one style only. A type word with a style of its own decides, which is why
    // "choice" and "color" are not toggles although they hold a boolean. For the other words the
    // content decides: a number makes a slider, a boolean a toggle, and a text with options a
    // select.
    const struct
    {
        const char *type;
        Value value;
        QStringList options;
        bool slider, toggle, select, asset, button, color;
    } cases[] = {
        {"Range", Value::fromText(QString()), {}, true, false, false, false, false, false},
        {"text", Value::fromNumber(3), {}, true, false, false, false, false, false},
        {"text", Value::fromText(u"a"_s), {u"a"_s}, false, false, true, false, false, false},
        {"Checkbox", Value::fromText(QString()), {}, false, true, false, false, false, false},
        {"custom", Value::fromBool(true), {}, false, true, false, false, false, false},
        {"choice", Value::fromBool(true), {}, false, false, true, false, false, false},
        {"color", Value::fromBool(true), {}, false, false, false, false, false, true},
        {"ASSET", Value::fromText(u"0"_s), {}, false, false, false, true, false, false},
        {"button", Value::fromText(QString()), {}, false, false, false, false, true, false},
    };
    for (const auto &row : cases) {
        // The members are set directly, past the reader, so words that are not folded, such as
        // "Range" or "ASSET", reach the questions as they would from a cfg entry.
        SarnControl control;
        control.type = qs(row.type);
        control.value = row.value;
        control.options = row.options;
        SCOPED_TRACE(row.type);
        EXPECT_EQ(control.isSlider(), row.slider);
        EXPECT_EQ(control.isToggle(), row.toggle);
        EXPECT_EQ(control.isSelect(), row.select);
        EXPECT_EQ(control.isAsset(), row.asset);
        EXPECT_EQ(control.isButton(), row.button);
        EXPECT_EQ(control.isColor(), row.color);
    }
}

TEST(ControlTexts, cleanKeysAndFoldWords)
{
    // Characters outside ASCII letters, digits, underscore and hyphen turn into underscores, and
    // underscores at either end are removed, so "Ünïcode" loses its first letter and becomes
    // "n_code". Hyphens are kept, at the ends too, and so is letter case. The result can be empty,
    // and callers must expect that.
    const struct
    {
        const char *text;
        const char *key;
    } keys[] = {
        {" a b! ", "a_b"},
        {"__x__", "x"},
        {"Ünïcode", "n_code"},
        {"a--b", "a--b"},
        {"Mixed Case", "Mixed_Case"},
        {"!!!", ""},
        {"generated_12", "generated_12"},
        {"-edge-", "-edge-"},
        {"_lead", "lead"},
        {"trail_", "trail"},
    };
    for (const auto &row : keys)
        EXPECT_EQ(normalizedControlKey(qs(row.text)), qs(row.key)) << row.text;

    // The limit passed below is 12 characters. "Generated 12" has just 12 and is kept whole, while
    // the sixteen letters of the last row are cut. A no-break space counts as a blank like the
    // others, and a text with nothing but blanks gives way to the fallback.
    const struct
    {
        const char16_t *text;
        const char16_t *shown;
    } labels[] = {
        {u"Generated 12", u"Generated 12"},
        {u"  Two   words ", u"Two words"},
        {u"tab\tand\nline", u"tab and line"},
        {u"no\u00a0break", u"no break"},
        {u"\u00dcber  alles", u"\u00dcber alles"},
        {u"   ", u"fallback"},
        {u"", u"fallback"},
        {u"abcdefghijklmnop", u"abcdefghijkl"},
    };
    for (const auto &row : labels)
        EXPECT_EQ(clampedControlText(QString::fromUtf16(row.text), u"fallback"_s, 12),
                  QString::fromUtf16(row.shown))
            << QString::fromUtf16(row.text).toStdString();
    EXPECT_EQ(clampedControlText(std::nullopt, u"fallback"_s, 12), u"fallback"_s);

    EXPECT_EQ(normalizedControlType(u" Dropdown "_s), u"dropdown"_s);
    // An unknown type has no result, which lets the readers tell it from a known one; an asset
    // kind, by contrast, comes out as a usable word in both checks below.
    EXPECT_EQ(normalizedControlType(u"spinner"_s), std::nullopt);
    EXPECT_EQ(normalizedControlType(std::nullopt), std::nullopt);
    EXPECT_EQ(normalizedAssetKind(u"3D-Model"_s), u"model3d"_s);
    EXPECT_EQ(normalizedAssetKind(u"images"_s), u"image"_s);
    EXPECT_EQ(controlStringList(json(R"({"a":1})")), QStringList());
    // A single number is taken as a list of one text, whereas an object gives no texts at all.
    EXPECT_EQ(controlStringList(QJsonValue(7)), QStringList{u"7"_s});
}

} // namespace controls_test
