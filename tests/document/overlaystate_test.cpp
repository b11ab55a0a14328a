/*
 * Checks how an overlay state is built, repaired, compared and written. A state comes either from
 * a document, through read() or fromObject(), or from JSON texts handed to the constructor,
 * through withTexts() or directly. Both ways bring the image and instance lists to one written
 * form and repair the layer order, while the constructor keeps valid effect and text-overlay texts
 * verbatim. Much of this rests on one rule: what a state gives out can be fed back in and yields
 * an equal state. Equality compares those texts, so their exact spelling, key order and number
 * form matter throughout.
 */
#include "support/documentprinting.h"
#include "support/jsonfixtures.h"

#include <document/jsontext.h>
#include <document/overlaylayers.h>
#include <document/overlaystate.h>
#include <document/sessionmetadata.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

// Named after the file, so files compiled together keep their helpers apart.
namespace overlaystate_test {

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

using sarn::test::qs;

// Whatever is not an object comes out empty, and an empty document reads as the default state. A
// typo in a literal therefore shows up as unexpected defaults, not as a parse error.
QJsonObject object(const char *utf8)
{
    return parseJson(QByteArray(utf8)).toObject();
}

// Goes through parseOverlays, which takes any JSON value; other tests call
// SarnOverlayState::fromObject directly.
SarnOverlayState read(const char *document)
{
    return sarn::parseOverlays(object(document));
}

// Passes the texts to the constructor unparsed, so broken JSON can be tried as well. With the
// order left empty, the constructor supplies it.
SarnOverlayState withTexts(const char *postEffects, const char *images, const char *texts,
                           const char *instances, const QStringList &order = {})
{
    return SarnOverlayState(SarnStageBackgroundState::defaultState(), qs(postEffects), qs(images),
                            qs(texts), qs(instances), order);
}

// Copies of a QString share their characters until one is changed, so equal pointers show that a
// text was passed on and not rebuilt. constData() is needed for this: a non-const data() could
// detach the string and give it a new address.
bool sharesBuffer(const QString &a, const QString &b)
{
    return a.constData() == b.constData();
}

// The single instance a state holds when it is given none. It is compared as text, so the keys
// must stay sorted and without spaces; a new instance member has to be inserted at its sorted
// place.
const char *const kSortedDefaultInstances =
    R"([{"blendMode":"normal","cornerRadius":0,"id":"sarn-layer","locked":false,)"
    R"("name":"sarn layer","opacity":1,"original":true,"panX":0,"panY":0,"rotation":0,)"
    R"("scaleX":1,"scaleY":1,"visible":true,"zoomLevel":1}])";

TEST(OverlayStateDefault, isWhatADocumentWithoutOverlayKeysReads)
{
    const SarnOverlayState &state = SarnOverlayState::defaultState();
    EXPECT_EQ(state.stageBackground(), SarnStageBackgroundState::defaultState());
    // Missing effects are written as null and not as {}, whereas missing lists become [].
    EXPECT_EQ(state.postEffectsJSON(), u"null"_s);
    EXPECT_EQ(state.imageOverlaysJSON(), u"[]"_s);
    EXPECT_EQ(state.textOverlaysJSON(), u"[]"_s);
    EXPECT_EQ(state.sarnInstancesJSON(), qs(kSortedDefaultInstances));
    EXPECT_EQ(state.overlayLayerOrder(), QStringList({u"post-effects"_s, u"sarn-layer"_s}));
    EXPECT_EQ(read("{}"), state);
    EXPECT_EQ(sarn::parseOverlays(QJsonValue(u"not an object"_s)), state);
    EXPECT_EQ(SarnOverlayState(), state);
    // The instance list does not stay empty: given a wrong type or an empty list, the original
    // instance is put in.
    EXPECT_EQ(read(R"({"sarnInstances":{}})"), state);
    EXPECT_EQ(read(R"({"sarnInstances":[]})"), state);
}

// Reading writes objects with sorted keys at every depth: in "sortedEffects" blur moves before
// grain, and enabled before value. Arrays keep their order and even foreign elements, such as the
// 7 after the text. A value of the wrong type falls back to null for effects and [] for texts.
TEST(OverlayStateReading, writesReadValuesSortedAndFallsBackForOtherTypes)
{
    const struct
    {
        const char *name;
        const char *document;
        const char *postEffects;
        const char *textOverlays;
    } cases[] = {
        {"nullEffects", R"({"postEffects":null})", "null", "[]"},
        {"textEffects", R"({"postEffects":"on","textOverlays":"x"})", "null", "[]"},
        {"sortedEffects", R"({"postEffects":{"grain":{"value":3,"enabled":true},"blur":{}}})",
         R"({"blur":{},"grain":{"enabled":true,"value":3}})", "[]"},
        {"sortedTexts", R"({"textOverlays":[{"text":"a/b","id":"t"},7]})", "null",
         R"([{"id":"t","text":"a/b"},7])"},
        {"objectTexts", R"({"textOverlays":{"id":"t"}})", "null", "[]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SarnOverlayState state = read(c.document);
        EXPECT_EQ(state.postEffectsJSON(), qs(c.postEffects));
        EXPECT_EQ(state.textOverlaysJSON(), qs(c.textOverlays));
    }
    // This has to be a JSON null and not an undefined value: inserting undefined into a
    // QJsonObject leaves the key out.
    EXPECT_EQ(read(R"({"postEffects":"on"})").postEffectsDocumentValue(),
              QJsonValue(QJsonValue::Null));
}

// The constructor checks a text but does not rewrite it, so spaces and unsorted keys survive,
// unlike on reading. A valid text is one whole object or array. The same text is given as effects
// and as text overlays to show that just the fallback differs, null against [].
TEST(OverlayStateInitialiser, keepsValidVerbatimTextsAndReplacesEverythingElse)
{
    const struct
    {
        const char *name;
        const char *given;
        const char *postEffects;
        const char *textOverlays;
    } cases[] = {
        {"unsortedObjectKept", R"({ "b":1, "a":2 })", R"({ "b":1, "a":2 })", R"({ "b":1, "a":2 })"},
        {"arrayKept", "[1, 2]", "[1, 2]", "[1, 2]"},
        {"bareNull", "null", "null", "[]"},
        {"bareNumber", "5", "null", "[]"},
        {"truncated", "[1,", "null", "[]"},
        {"trailingScript", "[] ;alert(1)", "null", "[]"},
        {"empty", "", "null", "[]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SarnOverlayState state = withTexts(c.given, "[]", c.given, "[]");
        EXPECT_EQ(state.postEffectsJSON(), qs(c.postEffects));
        EXPECT_EQ(state.textOverlaysJSON(), qs(c.textOverlays));
        // The renderer text has to parse as a whole for each row, since one malformed part inside
        // it would spoil the rest too.
        EXPECT_FALSE(parseJson(state.rendererJSON()).isUndefined());
    }
    EXPECT_EQ(withTexts("null", "{", "[]", "x").imageOverlaysJSON(), u"[]"_s);
    // An unreadable instance list gives the original instance and not [], the same result as a
    // document without instances.
    EXPECT_EQ(withTexts("null", "[]", "[]", "x").sarnInstancesJSON(), qs(kSortedDefaultInstances));
}

// "post-effects" and "sarn-layer" are put in when the order lacks them: the first at the front,
// the second right behind the first. Where they are already named, they keep their places. Other
// entries are trimmed, and repeats, blanks and ids without a layer are dropped.
TEST(OverlayStateInitialiser, repairsTheLayerOrder)
{
    // "blank" has an image address of just a space and "empty" has no words, so neither counts as
    // a layer even when the order names it.
    const QString images = qs(
        R"([{"id":"a","dataUrl":"data:a"},{"id":"blank","dataUrl":" "},{"id":"b","dataUrl":"d"}])");
    const QString texts = qs(R"([{"id":"t","text":"hi"},{"id":"empty","text":""}])");
    const struct
    {
        const char *name;
        QStringList given;
        // Written with | between the ids to keep the rows short. In the last row "blank" and
        // "empty" drop out, leaving t, post-effects, b; sarn-layer then goes in behind
        // post-effects, ahead of b. Image "a" has content but is not named there, and it is not
        // added.
        const char *expected;
    } cases[] = {
        {"empty", {}, "post-effects|sarn-layer"},
        {"onlyInstance", {u"sarn-layer"_s}, "post-effects|sarn-layer"},
        {"instanceFirstStays", {u"sarn-layer"_s, u"post-effects"_s}, "sarn-layer|post-effects"},
        {"trimmedRepeatsAndUnknownDropped",
         {u" a "_s, u"a"_s, u""_s, u"7"_s, u"post-effects"_s},
         "a|post-effects|sarn-layer"},
        {"layersWithoutContentDropped",
         {u"blank"_s, u"t"_s, u"empty"_s, u"post-effects"_s, u"b"_s},
         "t|post-effects|sarn-layer|b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SarnOverlayState state(SarnStageBackgroundState::defaultState(), u"null"_s, images,
                                     texts, u"[]"_s, c.given);
        EXPECT_EQ(state.overlayLayerOrder(), qs(c.expected).split(u'|'));
    }
    // The same through a document, whose order may hold numbers and other values.
    const SarnOverlayState state = read(
        R"({"imageOverlays":[{"id":"a","dataUrl":"data:a"}],
            "overlayLayerOrder":[" a ","a","",7,null,"post-effects"]})");
    EXPECT_EQ(state.overlayLayerOrder(), QStringList({u"a"_s, u"post-effects"_s, u"sarn-layer"_s}));
}

// The first state comes from loose input: "yes" for a flag, "2" for a number and missing members.
// Its getters then give texts in the written form.
TEST(OverlayStateInitialiser, keepsNormalTextsSharedAndRewritesOthersOnce)
{
    const SarnOverlayState state = read(R"({
        "imageOverlays":[{"id":"a","dataUrl":"data:image/png;base64,AAAA","locked":"yes"}],
        "sarnInstances":[{"id":"c1","zoomLevel":"2"},{"original":true}],
        "overlayLayerOrder":["a","c1"]})");
    const SarnOverlayState again(state.stageBackground(), state.postEffectsJSON(),
                                 state.imageOverlaysJSON(), state.textOverlaysJSON(),
                                 state.sarnInstancesJSON(), state.overlayLayerOrder());
    EXPECT_EQ(again, state);
    // Equality alone would not show that the texts were left as they are; the shared buffer does.
    // An image list can hold whole pictures as base64, so rebuilding it without need means copying
    // all of that.
    EXPECT_TRUE(sharesBuffer(again.imageOverlaysJSON(), state.imageOverlaysJSON()));
    EXPECT_TRUE(sharesBuffer(again.sarnInstancesJSON(), state.sarnInstancesJSON()));

    // Same content in another spelling is brought to the written form.
    const SarnOverlayState spaced = withTexts(
        "null",
        R"([ {"locked":true, "id":"a", "cornerRadius":0.0, "dataUrl":"data:image/png;base64,AAAA"} ])",
        "[]", "[]");
    // The spaced list says locked as true and cornerRadius as 0.0, while the first said "yes" and
    // gave no radius. Both must end as the same characters, since states are compared by their
    // texts.
    EXPECT_EQ(spaced.imageOverlaysJSON(), state.imageOverlaysJSON());
}

// Repairing a state that is already repaired must change nothing. The inputs are ones where a
// first repair could leave work for a second: repeated ids beside a given "a-2", an order naming
// "a-3", a number as id, negative zeros, huge numbers and escaped characters.
TEST(OverlayStateInitialiser, isStableUnderRepeatedNormalisation)
{
    const char *documents[] = {
        R"({"sarnInstances":[{"id":"a"},{"id":"a"},{"id":"a-2","panX":1e16},{"original":1}],
            "imageOverlays":[{"id":1,"dataUrl":"d","cornerRadius":-0.0,"x":1.5e300}],
            "overlayLayerOrder":["a-3","1","a"]})",
        R"({"sarnInstances":[{"name":" n ","opacity":"0.25","extra":{"z":[1.0,-0.0]}}],
            "imageOverlays":[{"id":"x","dataUrl":"é\n\"","locked":"no"}]})",
    };
    for (const char *document : documents) {
        SCOPED_TRACE(document);
        const SarnOverlayState state = read(document);
        const SarnOverlayState again(state.stageBackground(), state.postEffectsJSON(),
                                     state.imageOverlaysJSON(), state.textOverlaysJSON(),
                                     state.sarnInstancesJSON(), state.overlayLayerOrder());
        EXPECT_EQ(again.imageOverlaysJSON(), state.imageOverlaysJSON());
        EXPECT_EQ(again.sarnInstancesJSON(), state.sarnInstancesJSON());
        EXPECT_EQ(again.overlayLayerOrder(), state.overlayLayerOrder());
    }
}

// Equality compares written texts, so the integer and the double must be written alike. 1e16 is a
// telling value: it lies above 2^53, about 9.007e15, yet a double holds it exactly, and it must
// come out as digits and not as 1e+16.
TEST(OverlayStateReading, givesEqualStatesForEqualNumbersInAnyRepresentation)
{
    // The renderer reports every number as a double; documents hold integers.
    const QJsonObject fromDocument = object(R"({
        "postEffects":{"grain":{"value":10000000000000000}},
        "sarnInstances":[{"id":"sarn-layer","panX":3,"extra":10000000000000000}]})");
    const QJsonObject fromRenderer{
        {u"postEffects"_s, QJsonObject{{u"grain"_s, QJsonObject{{u"value"_s, 1e16}}}}},
        {u"sarnInstances"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"sarn-layer"_s}, {u"panX"_s, 3.0}, {u"extra"_s, 1e16}}}},
    };
    EXPECT_EQ(SarnOverlayState::fromObject(fromRenderer),
              SarnOverlayState::fromObject(fromDocument));
}

// JSON has no form for NaN or infinity, and jsonText gives its fallback for a value that holds one
// at any depth. They must be replaced before writing, or one bad number would cost the whole list.
TEST(OverlayStateReading, readsNonFiniteNumbersAsMissingWithoutLosingTheList)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const QJsonObject report{
        {u"sarnInstances"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"sarn-layer"_s}},
                    QJsonObject{{u"id"_s, u"c1"_s},
                                {u"zoomLevel"_s, std::numeric_limits<double>::infinity()},
                                {u"custom"_s, nan}}}},
        {u"postEffects"_s, QJsonObject{{u"blur"_s, QJsonObject{{u"value"_s, nan}}}}},
    };
    const SarnOverlayState state = SarnOverlayState::fromObject(report);
    const QJsonArray instances = state.sarnInstanceObjects();
    ASSERT_EQ(instances.size(), 2);
    // A known member takes its default, here 1, while an unknown one such as "custom" stays in
    // place as null.
    EXPECT_EQ(instances.at(1).toObject().value(u"zoomLevel"), QJsonValue(1));
    EXPECT_EQ(instances.at(1).toObject().value(u"custom"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(state.postEffectsJSON(), qs(R"({"blur":{"value":null}})"));
}

// The input is loose on purpose, with "yes", "4", missing members and an order without
// "post-effects", so that the repaired values and not the given ones make the round trip.
TEST(OverlayStateReading, survivesWritingItsKeysIntoADocumentAndReadingThemAgain)
{
    const SarnOverlayState state = read(R"({
        "stage":{"background":{"source":"background-layer","transparent":false,"color":"#abc","opacity":0.5}},
        "postEffects":{"hue":{"enabled":"yes","value":20}},
        "imageOverlays":[{"id":"a","dataUrl":"data:x","name":"A"}],
        "textOverlays":[{"id":"t","text":"hello"}],
        "sarnInstances":[{"id":"c1"},{"original":true,"panX":"4"}],
        "overlayLayerOrder":["t","a","sarn-layer","c1"]})");
    // These are the keys reading looks for; a part left out here would come back as its default
    // and break the equality below.
    const QJsonObject document{
        {u"stage"_s, state.stageObject()},
        {u"postEffects"_s, state.postEffectsDocumentValue()},
        {u"imageOverlays"_s, parseJson(state.imageOverlaysJSON())},
        {u"textOverlays"_s, parseJson(state.textOverlaysJSON())},
        {u"sarnInstances"_s, parseJson(state.sarnInstancesJSON())},
        {u"overlayLayerOrder"_s, QJsonArray::fromStringList(state.overlayLayerOrder())},
    };
    EXPECT_EQ(SarnOverlayState::fromObject(document), state);
    // "post-effects" was not in the given order and goes to the front; the named layers keep their
    // order behind it.
    EXPECT_EQ(state.overlayLayerOrder(),
              QStringList({u"post-effects"_s, u"t"_s, u"a"_s, u"sarn-layer"_s, u"c1"_s}));
}

TEST(OverlayStateEquality, comparesContentAndNotWhereTextsLive)
{
    const SarnOverlayState state = read(R"({"textOverlays":[{"id":"t","text":"x"}]})");
    const SarnOverlayState copy = state;
    EXPECT_EQ(copy, state);
    const SarnOverlayState separate =
        withTexts("null", "[]", R"([{"id":"t","text":"x"}])", kSortedDefaultInstances,
                  {u"post-effects"_s, u"sarn-layer"_s});
    // This secures the premise of the next check: were the buffer shared, equality could hold
    // without the characters being compared.
    EXPECT_FALSE(sharesBuffer(separate.textOverlaysJSON(), state.textOverlaysJSON()));
    EXPECT_EQ(separate, state);
    // The same members in another order make another state, because the constructor keeps this
    // text verbatim and equality does not look inside it. The instances and the order fall back to
    // the same defaults on both sides.
    EXPECT_NE(withTexts("null", "[]", R"([{"text":"x","id":"t"}])", "[]"), state);
}

// jsonText accepts null, arrays and objects; bare texts and numbers give the fallback. Whole
// doubles are written like integers, so 1.0 gives 1 and -0.0 gives 0, while 1e300 keeps its
// exponent. A NaN deep inside discards the whole value, not just that member.
TEST(OverlayJsonText, writesCompactSortedTextsWithOneNumberForm)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char *name;
        QJsonValue value;
        const char *expected;
    } cases[] = {
        {"null", QJsonValue(QJsonValue::Null), "null"},
        {"bareText", QJsonValue(u"x"_s), "fallback"},
        {"bareNumber", QJsonValue(3), "fallback"},
        {"nested", object(R"({"b":{"d":1,"c":"x/y"},"a":[true,null]})"),
         R"({"a":[true,null],"b":{"c":"x/y","d":1}})"},
        {"wholeDouble", QJsonArray{1.0, 1e16, -0.0}, "[1,10000000000000000,0]"},
        {"integers", QJsonArray{1, qint64(10000000000000000), 0}, "[1,10000000000000000,0]"},
        {"fraction", QJsonArray{0.5, 1e300}, "[0.5,1e+300]"},
        {"nonFinite", QJsonArray{QJsonObject{{u"a"_s, nan}}}, "fallback"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jsonText(c.value, u"fallback"_s), qs(c.expected));
    }
}

TEST(OverlayStateOutputs, giveTheStageAndTheRendererText)
{
    const SarnOverlayState &state = SarnOverlayState::defaultState();
    const QString stage = qs(
        R"({"background":{"color":"#ffffff","opacity":0,"source":"background-layer","transparent":true}})");
    EXPECT_EQ(state.stageJSON(), stage);
    // The outer members come in a fixed order, not sorted like the objects inside, and the
    // comparison is of exact text. A new member therefore has to be added at its place here as
    // well.
    EXPECT_EQ(state.rendererJSON(),
              u"{\"stage\":"_s + stage +
                  u",\"postEffects\":null,\"imageOverlays\":[],"
                  u"\"textOverlays\":[],\"sarnInstances\":"_s +
                  qs(kSortedDefaultInstances) +
                  u",\"overlayLayerOrder\":[\"post-effects\",\"sarn-layer\"]}"_s);
    const QJsonObject parsed = parseJson(state.rendererJSON()).toObject();
    // The stage is given out both as text and as an object; parsing the text must lead back to
    // that object.
    EXPECT_EQ(parsed.value(u"stage"), QJsonValue(state.stageObject()));
}

} // namespace overlaystate_test
