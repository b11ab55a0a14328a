/*
 * Checks how a message with a load identifier, cfg, tool schema and assets becomes a
 * SarnControlSchemaEvent with its controls, and when fromDictionary() gives no event. Messages are
 * parsed from literals by body(), or built as JSON objects where a row varies single values or
 * needs one that JSON text cannot express. The result is an optional, so each test looks at
 * whether it holds an event before reading from it. The last tests cover the JSON text and the
 * equality of SarnControlActionUpdate and SarnControlUpdate.
 */
#include "support/jsonfixtures.h"

#include <document/controlmessages.h>
#include <document/jsontext.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

namespace {

using sarn::test::qs;

constexpr const char *kLoadID = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

// The expectation records a failure but does not end the test, since GoogleTest's fatal assertions
// cannot be used in a function that returns a value. A bad literal therefore goes on as an empty
// object.
QJsonObject body(const char *text)
{
    const QJsonValue value = parseJson(qs(text));
    EXPECT_TRUE(value.isObject()) << text;
    return value.toObject();
}

// A body with a usable schema, so that only the identifier decides.
QJsonObject withIdentifiers(const QJsonObject &identifiers)
{
    QJsonObject message = identifiers;
    // The one cfg entry yields a control. Without it the event would be dropped for having no
    // controls, whatever its identifier.
    message.insert(u"cfg"_s, QJsonObject{{u"speed"_s, QJsonObject{{u"value"_s, 1}}}});
    return message;
}

} // namespace

TEST(ControlSchemaEvent, acceptsOnlyAStandardLoadIdentifier)
{
    const QString id = qs(kLoadID);
    // nativeLoadID decides as soon as the key is present: a null there is refused and the good
    // loadID beside it is not tried. Blanks around the identifier and lower case are accepted.
    // QUuid can itself read the form in braces, so refusing that row takes a check beyond the
    // parse.
    const struct
    {
        const char *name;
        QJsonObject identifiers;
        bool accepted;
    } cases[] = {
        {"load id", {{u"loadID"_s, id}}, true},
        {"native id wins", {{u"nativeLoadID"_s, id}, {u"loadID"_s, u"abc"_s}}, true},
        {"blanks around", {{u"loadID"_s, QString(u"  "_s + id + u"\n"_s)}}, true},
        {"lower case", {{u"loadID"_s, id.toLower()}}, true},
        {"null native id hides the load id",
         {{u"nativeLoadID"_s, QJsonValue()}, {u"loadID"_s, id}},
         false},
        {"number", {{u"nativeLoadID"_s, 12345}}, false},
        {"empty", {{u"loadID"_s, u""_s}}, false},
        {"not an identifier", {{u"loadID"_s, u"abc"_s}}, false},
        {"braces", {{u"loadID"_s, QString(u"{"_s + id + u"}"_s)}}, false},
        {"missing", {}, false},
    };
    for (const auto &row : cases) {
        const auto event = SarnControlSchemaEvent::fromDictionary(withIdentifiers(row.identifiers));
        EXPECT_EQ(event.has_value(), row.accepted) << row.name;
        if (event) {
            // A QUuid compares by its value and not its spelling, so the lower case and padded
            // rows must equal the same identifier.
            EXPECT_EQ(event->loadID, QUuid::fromString(id)) << row.name;
        }
    }
}

TEST(ControlSchemaEvent, readsControlsFromCfgSchemaAndAssets)
{
    const auto event = SarnControlSchemaEvent::fromDictionary(body(R"({
        "type": "control-schema", "loadID": "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",
        "cfg": {"speed": {"value": 3}},
        "toolSchema": {"controls": [{"type": "slider", "key": "speed"},
                                    {"type": "asset", "key": "hero"}]},
        "assets": {"mode": "single-image", "fields": {"hero": {"items": [{"id": "a"}]}}}})"));
    // Must end the test on failure, because reading through an empty optional below would be
    // undefined. The size check further down guards the indexing in the same way.
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->cfg, body(R"({"speed":{"value":3}})"));
    ASSERT_TRUE(event->toolSchema.has_value());
    ASSERT_EQ(event->controls.size(), 2);
    // The descriptor gives no value, so the 3 comes from the cfg entry of the same key. An asset
    // control has the number of its items as its value, held as text: one item gives "1".
    EXPECT_EQ(event->controls[0].value, SarnControlValue::fromNumber(3));
    EXPECT_EQ(event->controls[1].value, SarnControlValue::fromText(u"1"_s));
    // value(0) gives a default item if the list is empty, so a missing item fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(event->controls[1].assetItems.value(0).id, u"a"_s);
}

// The page reports the assets without what their items hold (data URLs, SVG texts): the asset
// controls must come out the same but for those bytes.
TEST(ControlSchemaEvent, assetsWithoutTheirContentTypeTheSameControls)
{
    // The schema writes "Hero" while the assets below say "hero", so the field has to be found
    // across the difference in letter case.
    const char *schema = R"({"controls": [{"type": "asset", "key": "Hero", "assetKind": "image"},
                                          {"type": "asset", "key": "clip", "assetKind": "video"},
                                          {"type": "asset", "key": "logo"}]})";
    // Each row has the same assets twice, the second time without dataUrl, svgText and any url
    // that is itself a data URL. The web address of item "b" is kept, because it says where the
    // content is and does not hold it.
    const struct
    {
        const char *name;
        const char *assets;
        const char *withoutContent;
    } cases[] = {
        {"fields holding their items",
         R"({"mode": "image", "revision": 2, "fields": {
              "hero": {"key": "hero", "kind": "image", "revision": 2, "label": "Hero", "items": [
                {"id": "a", "kind": "image", "name": "a.png", "mime": "image/png", "size": 3,
                 "dataUrl": "data:image/png;base64,AAAA"},
                {"id": "b", "kind": "image", "name": "b.png", "url": "https://example.com/b.png",
                 "dataUrl": "data:image/png;base64,BBBB"}]},
              "logo": {"key": "logo", "kind": "svg", "items": [
                {"id": "s", "kind": "svg", "name": "l.svg", "svgText": "<svg/>"}]}}})",
         R"({"mode": "image", "revision": 2, "fields": {
              "hero": {"key": "hero", "kind": "image", "revision": 2, "label": "Hero", "items": [
                {"id": "a", "kind": "image", "name": "a.png", "mime": "image/png", "size": 3},
                {"id": "b", "kind": "image", "name": "b.png", "url": "https://example.com/b.png"}]},
              "logo": {"key": "logo", "kind": "svg", "items": [
                {"id": "s", "kind": "svg", "name": "l.svg"}]}}})"},
        {"field items found among the global items",
         R"({"mode": "video", "items": [
              {"id": "v", "kind": "video", "name": "clip.mp4", "mime": "video/mp4", "size": 9,
               "dataUrl": "data:video/mp4;base64,AAAA"}],
             "fields": {"clip": {"kind": "video", "items": [{"id": "v"}]}}})",
         R"({"mode": "video", "items": [
              {"id": "v", "kind": "video", "name": "clip.mp4", "mime": "video/mp4", "size": 9}],
             "fields": {"clip": {"kind": "video", "items": [{"id": "v"}]}}})"},
        {"an older document's asset in the global slot only",
         R"({"mode": "image", "items": [{"id": "o", "name": "old.png",
              "url": "data:image/png;base64,AAAA"}]})",
         R"({"mode": "image", "items": [{"id": "o", "name": "old.png"}]})"},
    };
    // What the application keeps of an asset control: everything but the items' content.
    const auto typed = [](QList<SarnControl> controls) {
        // The list was taken by value, so clearing the content changes this copy and leaves the
        // event's own controls as they were.
        for (SarnControl &control : controls) {
            for (SarnAssetItem &item : control.assetItems) {
                item.dataUrl.clear();
                item.svgText.reset();
            }
        }
        return controls;
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto event = [&](const char *assets) {
            QJsonObject message = body(schema);
            // The new object is built first, with a copy of the schema inside it, and only then
            // replaces message. The schema so ends up under "toolSchema", and with no cfg the
            // controls come from the schema and the assets alone.
            message = {{u"loadID"_s, qs(kLoadID)},
                       {u"toolSchema"_s, message},
                       {u"assets"_s, body(assets)}};
            return SarnControlSchemaEvent::fromDictionary(message);
        };
        const auto full = event(row.assets);
        const auto light = event(row.withoutContent);
        ASSERT_TRUE(full && light);
        EXPECT_EQ(typed(light->controls), typed(full->controls));
        // Two events without any items would also compare equal, so the count makes sure that each
        // row really puts items into its controls.
        qsizetype items = 0;
        for (const SarnControl &control : full->controls)
            items += control.assetItems.size();
        EXPECT_GT(items, 0) << "the case shows no asset items";
    }
}

TEST(ControlSchemaEvent, isDroppedWithoutControlsOrWithUnwritableJson)
{
    const QString id = qs(kLoadID);
    // "dial" is no known type, so this schema adds no control and the cfg alone decides whether
    // there is an event.
    const QJsonObject unknownTypes{
        {u"controls"_s, QJsonArray{QJsonObject{{u"type"_s, u"dial"_s}}}}};
    // JSON text has no way to write infinity, so these messages are built from JSON values and not
    // parsed.
    const double infinity = std::numeric_limits<double>::infinity();
    // A schema that is not an object costs only the schema: the cfg still gives its control, even
    // from an entry without a value. A number that is not finite, in cfg or schema, drops the
    // whole event although the entry around it would otherwise make a control.
    const struct
    {
        const char *name;
        QJsonValue cfg;
        QJsonValue toolSchema;
        int controls; // -1: no event
    } cases[] = {
        {"unknown types, empty cfg", QJsonObject(), unknownTypes, -1},
        {"unknown types, one cfg entry", QJsonObject{{u"speed"_s, QJsonObject{{u"value"_s, 1}}}},
         unknownTypes, 1},
        {"cfg is a list", QJsonArray{QJsonObject{{u"value"_s, 1}}}, QJsonValue(), -1},
        {"schema is not an object", QJsonObject{{u"a"_s, QJsonObject()}}, u"schema"_s, 1},
        {"non-finite cfg value", QJsonObject{{u"speed"_s, QJsonObject{{u"value"_s, infinity}}}},
         QJsonValue(), -1},
        {"non-finite schema value", QJsonObject{{u"a"_s, QJsonObject()}},
         QJsonObject{{u"controls"_s,
                      QJsonArray{QJsonObject{{u"type"_s, u"slider"_s}, {u"max"_s, infinity}}}}},
         -1},
    };
    for (const auto &row : cases) {
        const QJsonObject message{
            {u"loadID"_s, id}, {u"cfg"_s, row.cfg}, {u"toolSchema"_s, row.toolSchema}};
        const auto event = SarnControlSchemaEvent::fromDictionary(message);
        // The -1 keeps a missing event apart from an event with an empty list, which would count
        // as 0.
        EXPECT_EQ(event ? int(event->controls.size()) : -1, row.controls) << row.name;
        if (event && !row.toolSchema.isObject()) {
            EXPECT_EQ(event->toolSchema, std::nullopt) << row.name;
        }
    }
}

TEST(ControlActionUpdate, writesCompactJsonWithSlashesUnescaped)
{
    const SarnControlActionUpdate reset(u"reset"_s, u"reset"_s, u"A/B"_s);
    EXPECT_TRUE(reset.jsonText().contains(u"\"A/B\""_s)) << reset.jsonText().toStdString();
    // Comparing the parsed text leaves the order of the keys open.
    EXPECT_EQ(parseJson(reset.jsonText()),
              QJsonValue(QJsonObject{
                  {u"key"_s, u"reset"_s}, {u"action"_s, u"reset"_s}, {u"label"_s, u"A/B"_s}}));
    // None of the three values contains a blank, so any blank found would come from the
    // formatting.
    EXPECT_FALSE(reset.jsonText().contains(u' '));

    const SarnControlActionUpdate multiline(u"k"_s, u"a"_s, u"two\nlines"_s);
    // The line break must appear as a backslash and an "n", which keeps the JSON text on one line.
    EXPECT_TRUE(multiline.jsonText().contains(u"two\\nlines"_s));
}

TEST(ControlUpdates, arePlainValuesOfWhatTheySay)
{
    const QList<SarnControlUpdate::Entry> entries{
        {u"speed"_s, SarnControlValue::fromNumber(2)},
        {u"on"_s, SarnControlValue::fromBool(true)},
    };
    const SarnControlUpdate first(entries);
    EXPECT_EQ(first, SarnControlUpdate(entries));
    EXPECT_EQ(first.entries, entries);
    // mid(1) leaves out the first entry, so the two updates agree on "on" and differ only in
    // whether "speed" is there.
    EXPECT_NE(first, SarnControlUpdate(entries.mid(1)));

    const SarnControlActionUpdate press(u"k"_s, u"a"_s, u"l"_s);
    EXPECT_EQ(press, SarnControlActionUpdate(u"k"_s, u"a"_s, u"l"_s));
    // Only the action differs here, which shows that equality does not stop at the key and the
    // label.
    EXPECT_NE(press, SarnControlActionUpdate(u"k"_s, u"b"_s, u"l"_s));
}
