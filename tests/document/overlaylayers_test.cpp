/*
 * Checks how layer lists held as JSON text are read into a normal form, which layer ids they yield
 * and when a text already has the writer's spelling. The tests are mostly tables of short JSON
 * texts: the small helpers at the top turn a row into Qt values, the function under test runs on
 * it, and the result is compared as values, id lists or exact text. The instance list tests build
 * on one another, from defaults through single keys to ids, and then require the direct text
 * writer to agree with the item-based path. No state is shared between tests, so they can run in
 * any order.
 */
#include "support/jsonfixtures.h"

#include <document/jsontext.h>
#include <document/overlaylayers.h>
#include <document/overlaystate.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace overlaylayers_test {

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

using sarn::test::qs;

QJsonValue json(const char *utf8)
{
    return parseJson(QByteArray(utf8));
}

// A scalar from its JSON text.
QJsonValue scalar(const char *utf8)
{
    // The value is wrapped in an array and taken out again, so true is parsed as [true] and
    // element 0 is read. An empty text gives an empty array, whose element 0 is Undefined.
    return parseJson(u"["_s + qs(utf8) + u"]"_s).toArray().at(0);
}

// "a|b|c" as a list.
QStringList split(const char *utf8)
{
    return qs(utf8).split(u'|');
}

// For results whose order carries no meaning; repeats in the text collapse.
QSet<QString> splitSet(const char *utf8)
{
    const QStringList list = split(utf8);
    // The list is a named variable so that both iterators come from the same object.
    return QSet<QString>(list.cbegin(), list.cend());
}

// An id that is missing or not a string shows up as an empty string. A numeric id 7 left as a
// number would therefore not match the expected "7".
QStringList idsOf(const QJsonArray &items)
{
    QStringList ids;
    for (const QJsonValue &item : items)
        ids.append(item.toObject().value(u"id").toString());
    return ids;
}

QStringList namesOf(const QJsonArray &items)
{
    QStringList names;
    for (const QJsonValue &item : items)
        names.append(item.toObject().value(u"name").toString());
    return names;
}

// Generated ids count positions in the given list from 1, and the original put in front does not
// shift them: X becomes sarn-instance-1 and Y sarn-instance-2. Keys unknown to the normal form,
// such as extra, are carried over.
TEST(SarnInstanceList, completesItemsWithoutIdsAndPutsTheDefaultOriginalFirst)
{
    const QJsonArray items =
        normalizedSarnInstances(qs(R"([{"name":"X"},{"name":"Y","extra":[1]}])"));
    const QJsonArray expected = json(R"([
        {"id":"sarn-layer","name":"sarn layer","original":true,"visible":true,"locked":false,
         "zoomLevel":1,"scaleX":1,"scaleY":1,"panX":0,"panY":0,"rotation":0,"opacity":1,
         "blendMode":"normal","cornerRadius":0},
        {"id":"sarn-instance-1","name":"X","original":false,"visible":true,"locked":false,
         "zoomLevel":1,"scaleX":1,"scaleY":1,"panX":0,"panY":0,"rotation":0,"opacity":1,
         "blendMode":"normal","cornerRadius":0},
        {"id":"sarn-instance-2","name":"Y","original":false,"visible":true,"locked":false,
         "zoomLevel":1,"scaleX":1,"scaleY":1,"panX":0,"panY":0,"rotation":0,"opacity":1,
         "blendMode":"normal","cornerRadius":0,"extra":[1]}])")
                                    .toArray();
    EXPECT_EQ(QJsonValue(items), QJsonValue(expected));
    EXPECT_EQ(QJsonValue(defaultSarnInstanceObjects()), QJsonValue(QJsonArray{expected.at(0)}));
    // Parsed before comparing, so this checks the values and not the spelling of the default text.
    EXPECT_EQ(parseJson(SarnOverlayState::defaultSarnInstancesJSON()),
              QJsonValue(defaultSarnInstanceObjects()));
}

TEST(SarnInstanceList, readsEachKeyLooselyAndFallsBackForUnreadableValues)
{
    // Each row puts one key on an otherwise bare item. Lock words ignore case but not spaces, so
    // "On" locks and " on" does not. The text "false" still counts as visible, while JSON false
    // and 0 hide the layer. Numbers may come as text; opacity is held to 0..1 and cornerRadius to
    // 0..10000, but scaleX has no such limit at 50. The texts "inf" and "nan" give the key's
    // default instead of reaching the result.
    const struct
    {
        const char *name;
        const char *key;
        const char *given; // JSON of the given value, or "" for a missing key
        const char *expected;
    } cases[] = {
        {"lockedWord", "locked", R"("On")", "true"},
        {"lockedUntrimmedWord", "locked", R"(" on")", "false"},
        {"visibleText", "visible", R"("false")", "true"},
        {"visibleFalse", "visible", "false", "false"},
        {"visibleZero", "visible", "0", "false"},
        {"visibleTwo", "visible", "2", "true"},
        {"opacityText", "opacity", R"("0.5")", "0.5"},
        {"opacityAboveOne", "opacity", "3", "1"},
        {"opacityBelowZero", "opacity", "-2", "0"},
        {"opacityInfinityText", "opacity", R"("inf")", "1"},
        {"cornerRadiusNegative", "cornerRadius", "-5", "0"},
        {"cornerRadiusHuge", "cornerRadius", "20000", "10000"},
        {"cornerRadiusNanText", "cornerRadius", R"("nan")", "0"},
        {"scaleText", "scaleX", R"("2")", "2"},
        {"scaleNotClamped", "scaleX", "50", "50"},
        {"zoomInfinityText", "zoomLevel", R"("inf")", "1"},
        {"panNanText", "panX", R"("nan")", "0"},
        {"rotationFraction", "rotation", "12.5", "12.5"},
        {"blankName", "name", R"("  ")", R"("sarn copy 1")"},
        {"numberName", "name", "7", R"("7")"},
        {"paddedName", "name", R"(" Copy ")", R"("Copy")"},
        {"blankBlendMode", "blendMode", R"("")", R"("normal")"},
        {"missingBlendMode", "blendMode", "", R"("normal")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject item{{u"id"_s, u"c"_s}};
        // An empty given text leaves the key out altogether, which differs from the blank string
        // in the row before it.
        if (*c.given)
            item.insert(qs(c.key), scalar(c.given));
        const QJsonArray items = normalizedSarnInstances(jsonText(QJsonArray{item}, QString()));
        // The item with id c is not an original, so a default one is placed before it and the item
        // under test sits at index 1. A wrong size ends the test here, before that index is read.
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items.at(1).toObject().value(qs(c.key)), scalar(c.expected));
    }
}

TEST(SarnInstanceList, keepsEveryItemWithUniqueIdsAndOneOriginal)
{
    // An item becomes the original through its flag or through the id sarn-layer, and the first
    // such item wins. Copy names use the position in the given list, not a count of copies: in [x,
    // y] with both flagged, x is the original and y is "sarn copy 2". The original stays where it
    // was found, and a default one goes first when none is found. A single element that is not an
    // object discards the whole list, leaving just the default original.
    const struct
    {
        const char *name;
        const char *text;
        const char *ids;
        const char *names;
    } cases[] = {
        {"truthyOriginalTakesTheLayerId", R"([{"id":"a","original":"YES","keep":1}])", "sarn-layer",
         "sarn layer"},
        {"secondOriginalBecomesACopyWithItsOwnId",
         R"([{"id":"x","original":true},{"id":"y","original":true}])", "sarn-layer|y",
         "sarn layer|sarn copy 2"},
        {"secondLayerIdGetsAGeneratedId", R"([{"id":"sarn-layer"},{"id":"sarn-layer"}])",
         "sarn-layer|sarn-instance-2", "sarn layer|sarn copy 2"},
        {"trimmedRepeatGetsASuffix", R"([{"id":"c1"},{"id":" c1 "}])", "sarn-layer|c1|c1-2",
         "sarn layer|sarn copy 1|sarn copy 2"},
        {"generatedIdCollides", R"([{"id":"sarn-instance-2"},{}])",
         "sarn-layer|sarn-instance-2|sarn-instance-2-2", "sarn layer|sarn copy 1|sarn copy 2"},
        {"suffixSkipsIdsOfLaterItems", R"([{"id":"a"},{"id":"a"},{"id":"a-2"}])",
         "sarn-layer|a|a-3|a-2", "sarn layer|sarn copy 1|sarn copy 2|sarn copy 3"},
        {"originalNeedNotComeFirst", R"([{"id":"c1"},{"original":true}])", "c1|sarn-layer",
         "sarn copy 1|sarn layer"},
        {"numberId", R"([{"id":7}])", "sarn-layer|7", "sarn layer|sarn copy 1"},
        {"notAnArray", "{}", "sarn-layer", "sarn layer"},
        {"emptyArray", "[]", "sarn-layer", "sarn layer"},
        {"elementNotAnObject", R"([{"id":"a"},5])", "sarn-layer", "sarn layer"},
        {"notJson", "[{", "sarn-layer", "sarn layer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonArray items = normalizedSarnInstances(qs(c.text));
        EXPECT_EQ(idsOf(items), split(c.ids));
        EXPECT_EQ(namesOf(items), split(c.names));
        // Checked in both directions: the flag is true on the item holding sarn-layer and false on
        // the others.
        for (const QJsonValue &item : items) {
            const QJsonObject object = item.toObject();
            EXPECT_EQ(object.value(u"original"),
                      QJsonValue(object.value(u"id").toString() == u"sarn-layer"));
        }
    }
    // Becoming the original replaces the id a, but the item's other keys must survive.
    EXPECT_EQ(normalizedSarnInstances(qs(R"([{"id":"a","original":"YES","keep":1}])"))
                  .at(0)
                  .toObject()
                  .value(u"keep"),
              QJsonValue(1));
}

TEST(SarnInstanceList, repeatedIdsTakeTheFirstSuffixNoItemHoldsOrAsksFor)
{
    // Ids asked for anywhere in the list are reserved before suffixes are given out. In
    // a|a|a-2|a-2|a the second a cannot take a-2, which a later item asks for, so it gets a-3; the
    // second a-2 becomes a-2-2, and the last a moves on to a-4. Repeats of sarn-layer get no
    // suffix but a generated id from their position, hence sarn-instance-2 and sarn-instance-4.
    const struct
    {
        const char *name;
        const char *ids; // the ids the items ask for, in order
        const char *expected;
    } cases[] = {
        {"one id three times", "a|a|a", "sarn-layer|a|a-2|a-3"},
        {"a suffixed id before the repeats", "a-2|a|a", "sarn-layer|a-2|a|a-3"},
        {"a suffixed id after the repeats", "a|a|a-2", "sarn-layer|a|a-3|a-2"},
        {"a suffix asked for later is skipped", "a|a|a-3|a", "sarn-layer|a|a-2|a-3|a-4"},
        {"two bases interleaved", "a|b|a|b|a", "sarn-layer|a|b|a-2|b-2|a-3"},
        {"a suffixed id repeated becomes a base of its own", "a|a|a-2|a-2|a",
         "sarn-layer|a|a-3|a-2|a-2-2|a-4"},
        {"the original's id is never a base", "sarn-layer|sarn-layer|x|sarn-layer",
         "sarn-layer|sarn-instance-2|x|sarn-instance-4"},
    };
    for (const auto &c : cases) {
        QJsonArray items;
        for (const QString &id : split(c.ids))
            items.append(QJsonObject{{u"id"_s, id}});
        const QString text = *compactJsonText(items);
        EXPECT_EQ(idsOf(normalizedSarnInstances(text)), split(c.expected)) << c.name;
    }
}

TEST(SarnInstanceList, writtenTextIsTheWritersFormOfTheNormalItems)
{
    // Raw strings leave the backslashes for the JSON parser. The texts mix what a second writer
    // could easily spell differently: control characters, quotes, surrogate pairs, an empty key,
    // null, negative zero, and 9007199254740993, which no double holds exactly. The last three are
    // an empty list, a value that is no list, and a list with an element that is no object.
    const char *const texts[] = {
        R"([{"name":"X"},{"name":"Y","extra":[1, 2.0, {"z":3.0}]}])",
        R"([{"id":"a"},{"id":"a"},{"id":"a-2"},{"original":true}])",
        R"([{"id":"sarn-layer","name":"Ünïcode 😀","blendMode":"screen"}])",
        R"([{"id":"q\"b\\c\n\t\u0001\u007f","name":"</script>","locked":"on"}])",
        R"([{"id":"q\"","name":"b\\","blendMode":"\u007f"},{"id":"\u001f","name":"\b"}])",
        R"([{"id":" t ","opacity":0.25,"rotation":-0.0,"panX":1e300,"panY":-12.75}])",
        R"([{"id":7,"scaleX":9007199254740993,"scaleY":"3","zoomLevel":1.0000001}])",
        R"([{"id":true,"visible":0,"cornerRadius":20000.5,"original":false}])",
        R"([{"id":"a","":1,"zz":null,"name":"  "}])",
        R"([{"id":"\ud83d\ude00","name":"\u00e9"}])",
        "[]",
        "{}",
        R"([{"id":"a"},5])",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const auto objects = overlaylists::objectList(json(text));
        // The reference path: build the normal items first, then derive text and ids from them.
        const QJsonArray items = overlaylists::normalizeSarnInstanceArray(objects).items;
        QSet<QString> expectedIDs{u"kept"_s};
        overlaylists::addLayerIDs(expectedIDs, items, QString());
        // Both sets start with an id that is in none of the texts, so the check at the end also
        // shows that ids are added to the set and earlier ones stay.
        QSet<QString> ids{u"kept"_s};
        // This call also fills ids, so it has to run before the sets are compared. The text must
        // match character for character, since a change to either path alone would make the two
        // disagree.
        EXPECT_EQ(overlaylists::normalSarnInstancesText(objects, u"fallback"_s, ids),
                  jsonText(items, u"fallback"_s));
        EXPECT_EQ(ids, expectedIDs);
    }
}

// Unlike instances, image overlays get no default item, no generated ids and no suffixes: both
// items with id a stay as they are, and items without an id remain without one. Just locked and
// cornerRadius are filled in and brought into range.
TEST(ImageOverlayList, normalisesLockAndCornerRadiusAndKeepsEveryItem)
{
    const QJsonArray items = normalizedImageOverlays(qs(R"([
        {"id":"a","locked":"yes","cornerRadius":"12","dataUrl":"data:x"},
        {"id":"a","cornerRadius":-3,"fitMode":"fill"},
        {"locked":1,"cornerRadius":20000},
        {"cornerRadius":"nan"}])"));
    const QJsonArray expected = json(R"([
        {"id":"a","locked":true,"cornerRadius":12,"dataUrl":"data:x"},
        {"id":"a","locked":false,"cornerRadius":0,"fitMode":"fill"},
        {"locked":true,"cornerRadius":10000},
        {"locked":false,"cornerRadius":0}])")
                                    .toArray();
    EXPECT_EQ(QJsonValue(items), QJsonValue(expected));
    // Elements that are not objects, or a text that is not an array, give an empty list.
    EXPECT_TRUE(normalizedImageOverlays(qs("[1,2]")).isEmpty());
    EXPECT_TRUE(normalizedImageOverlays(qs("{\"id\":\"a\"}")).isEmpty());
}

TEST(KnownLayerIds, holdsInstancesAndOverlaysWithContent)
{
    // The two fixed ids are present whatever the lists hold. Images need a dataUrl that is not
    // blank and texts a text that is not empty; ids are trimmed and numbers become text, so " a "
    // and 5 give a and 5. An instance without an id adds nothing, not even a generated id. One bad
    // element makes the whole image list count for nothing, so the valid a beside it is missing
    // too.
    const struct
    {
        const char *name;
        const char *images;
        const char *texts;
        const char *instances;
        const char *expected;
    } cases[] = {
        {"onlyTheFixedLayers", "[]", "[]", "[]", "post-effects|sarn-layer"},
        {"everyKind",
         R"([{"id":" a ","dataUrl":"d"},{"id":"blank","dataUrl":"   "},{"id":"none"},{"id":5,"dataUrl":"d"}])",
         R"([{"id":"t","text":"hi"},{"id":"empty","text":""}])",
         R"([{"id":"sarn-layer"},{"id":"c1"},{"name":"no id"}])",
         "post-effects|sarn-layer|a|5|t|c1"},
        {"unreadableListsAddNothing", R"([{"id":"a","dataUrl":"d"},1])",
         R"({"id":"t","text":"hi"})", "[", "post-effects|sarn-layer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(knownLayerIDs(qs(c.images), qs(c.texts), qs(c.instances)), splitSet(c.expected));
    }
}

// The reader keeps a list text only when it is exactly what the writer would give. It may leave
// rare escapes to the writer, but must never accept a text the writer would spell otherwise.
TEST(OverlayWrittenForm, acceptsOnlyTheWritersOwnText)
{
    const struct
    {
        const char *text;
        bool recognised;
    } cases[] = {
        {R"([{"a":1,"b":"x"}])", true},
        {R"([{"b":1,"a":2}])", false},
        {R"([ {"a":1}])", false},
        {R"([{"a":1.0}])", false},
        {R"([1,0.5,-2,1e+300,2.5e-07])", true},
        {R"([1e16])", false},
        {R"([10000000000000000,0])", true},
        {R"([-0])", false},
        {R"(["q\"b\\s\/"])", false},
        {R"(["q\"b\\s/"])", true},
        {R"(["\b\f\n\r\t"])", true},
        {R"(["\u0041"])", false},
        {R"(["\u0001"])", false}, // written so, but left to the writer
        {R"(["é😀 "])", true},
        {R"(["\ud83d\ude00"])", false},
        {R"([true,false,null,[],{}])", true},
        {R"({"k":{"n":[{"a":[],"z":1}]}})", true},
        {R"({"a":1,"a":2})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString given = qs(c.text);
        const QJsonValue parsed = parseJson(given);
        // A refusal must come from the spelling, not from a text that did not parse.
        ASSERT_FALSE(parsed.isUndefined());
        const bool recognised = overlaylists::isWrittenForm(given, parsed);
        EXPECT_EQ(recognised, c.recognised);
        if (recognised) {
            EXPECT_EQ(jsonText(parsed, QString()), given);
        }
    }
}

} // namespace overlaylayers_test
