/*
 * Checks the edits and queries of SarnOverlayState. An edit returns another state and leaves the
 * one it is called on as it was, so many rows start from one shared state. States come from a
 * document text through read, from raw effect text through withEffects, or from defaultState.
 * Results are read back through the object accessors and compared as JSON values, so key order and
 * spacing do not matter there. The JSON text accessors are compared where the stored text itself
 * has to stay the same. An edit that changes nothing, or cannot be written, must give an equal
 * state.
 */
#include "support/documentprinting.h"
#include "support/jsonfixtures.h"

#include <document/jsontext.h>
#include <document/overlaystate.h>
#include <document/posteffects.h>
#include <document/recordidentifier.h>
#include <document/sessionmetadata.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

// Named after the file, so files compiled together keep their helpers apart.
namespace overlayedits_test {

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

using sarn::test::json;
using sarn::test::qs;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Text that parseJson refuses would reach parseOverlays as an undefined value, so a typing error
// in a document shows up as missing overlays and not as a parse error.
SarnOverlayState read(const char *document)
{
    return sarn::parseOverlays(parseJson(QByteArray(document)));
}

// Hands the effect text straight to the constructor without parseOverlays, so a test can store
// text that is no object, such as null. The three lists and the layer order stay empty.
SarnOverlayState withEffects(const char *postEffects)
{
    return SarnOverlayState(SarnStageBackgroundState::defaultState(), qs(postEffects), u"[]"_s,
                            u"[]"_s, u"[]"_s, {});
}

// Gives an empty object both for a missing key and for an entry that is no object, so this helper
// cannot tell the two apart.
QJsonObject entry(const SarnOverlayState &state, const char *key)
{
    return state.postEffectObjects().value(qs(key)).toObject();
}

// A slider from 0 to 1 with default 0.5. It has no variants and no default colour unless a test
// asks for them, since each of these adds a field to the written entry.
SarnPostEffectDefinition slider(std::optional<int> variantCount = std::nullopt,
                                std::optional<QString> colorDefault = std::nullopt)
{
    return {u"fx"_s,     u"Fx"_s, SarnPostEffectDefinition::ControlKind::Slider,
            0.5,         0,       1,
            0.1,         u"%"_s,  variantCount,
            colorDefault};
}

// Shares the key fx with slider(), so both kinds can be applied to the same stored entry.
SarnPostEffectDefinition toggle()
{
    return {u"fx"_s,     u"Fx"_s,   SarnPostEffectDefinition::ControlKind::Toggle,
            0,           0,         1,
            1,           QString(), std::nullopt,
            std::nullopt};
}

SarnStageBackgroundState background(bool transparent, const char *color, double opacity)
{
    return SarnStageBackgroundState(transparent, qs(color), opacity);
}

// The 5 among the texts is no object. Edits still find t1 beside it, but because of it t1 does not
// count as a present layer and is missing from orders. The written order names neither
// post-effects nor sarn-layer, yet the state puts both first.
const char *const kLayers = R"({
    "imageOverlays":[{"id":"a","dataUrl":"data:a"},{"id":"b","dataUrl":"data:b"}],
    "textOverlays":[{"id":"t1","text":"hello"},5],
    "sarnInstances":[{"id":"sarn-layer"},{"id":"c1"}],
    "overlayLayerOrder":["a","b","t1","c1"]})";

TEST(OverlayPostEffectEdits, writeSliderValuesAndDecideTheSwitch)
{
    // A slider counts as off when it is practically at its default: 0.5000005 is only 0.0000005
    // away from 0.5, so the entry is disabled but keeps the exact value. NaN gives the maximum. A
    // variant is written only if the definition has variants, and a colour only if the entry has
    // none, whatever its type.
    const struct
    {
        const char *name;
        const char *entry;
        SarnPostEffectDefinition definition;
        double value;
        const char *expected;
    } cases[] = {
        {"clampedAbove", "{}", slider(), 3, R"({"enabled":true,"value":1})"},
        {"clampedBelow", "{}", slider(), -3, R"({"enabled":true,"value":0})"},
        {"nanGivesMax", "{}", slider(), kNaN, R"({"enabled":true,"value":1})"},
        {"nearDefaultIsOff", "{}", slider(), 0.5000005, R"({"enabled":false,"value":0.5000005})"},
        {"variantRounded", R"({"variant":"2.5"})", slider(2), 0.7,
         R"({"enabled":true,"value":0.7,"variant":2})"},
        {"variantMissing", "{}", slider(2), 0.7, R"({"enabled":true,"value":0.7,"variant":1})"},
        {"variantNotFinite", R"({"variant":"inf"})", slider(2), 0.7,
         R"({"enabled":true,"value":0.7,"variant":1})"},
        {"noVariantsLeavesVariant", R"({"variant":"x"})", slider(), 0.7,
         R"({"enabled":true,"value":0.7,"variant":"x"})"},
        {"colourFilled", R"({"other":1})", slider(std::nullopt, u"#000000"_s), 0.7,
         R"({"color":"#000000","enabled":true,"other":1,"value":0.7})"},
        {"emptyColourKept", R"({"color":""})", slider(std::nullopt, u"#000000"_s), 0.7,
         R"({"color":"","enabled":true,"value":0.7})"},
        {"numberColourKept", R"({"color":3})", slider(std::nullopt, u"#000000"_s), 0.7,
         R"({"color":3,"enabled":true,"value":0.7})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The second key, keep, is there to show that editing fx leaves other entries alone, even
        // one that is an array.
        const SarnOverlayState state =
            withEffects((u"{\"fx\":"_s + qs(c.entry) + u",\"keep\":[1]}"_s).toUtf8().constData());
        const SarnOverlayState edited = state.settingPostEffect(c.definition, c.value);
        EXPECT_EQ(QJsonValue(entry(edited, "fx")), json(c.expected));
        EXPECT_EQ(edited.postEffectObjects().value(u"keep"), json("[1]"));
    }
}

TEST(OverlayPostEffectEdits, switchSetVariantsAndColoursAndDisableAll)
{
    // The value is deliberately not a number. A slider that is switched on has to fall back to its
    // default 0.5, while edits of the variant or the colour keep it as it is.
    const SarnOverlayState state = withEffects(R"({"fx":{"value":"yes","variant":3}})");
    // Variants start at 1 and end at the count: with a count of 4, 0 becomes 1 and 9 becomes 4,
    // and a count of 0 still gives 1. Editing a variant or a colour does not add an enabled field.
    // A colour is trimmed but not checked, so " red " is stored as red.
    const struct
    {
        const char *name;
        SarnOverlayState edited;
        const char *expected;
    } cases[] = {
        {"toggleEnabled", state.settingPostEffectEnabled(toggle(), true),
         R"({"enabled":true,"value":true,"variant":3})"},
        {"sliderUnreadableValue", state.settingPostEffectEnabled(slider(), true),
         R"({"enabled":true,"value":0.5,"variant":3})"},
        {"sliderKeepsValue",
         withEffects(R"({"fx":{"value":0.3}})").settingPostEffectEnabled(slider(2), false),
         R"({"enabled":false,"value":0.3,"variant":1})"},
        {"switchValue", state.settingPostEffectValue(u"fx"_s, false),
         R"({"enabled":false,"value":false,"variant":3})"},
        {"variantZero", state.settingPostEffectVariant(u"fx"_s, 0, 4),
         R"({"value":"yes","variant":1})"},
        {"variantAboveCount", state.settingPostEffectVariant(u"fx"_s, 9, 4),
         R"({"value":"yes","variant":4})"},
        {"variantCountZero", state.settingPostEffectVariant(u"fx"_s, 3, 0),
         R"({"value":"yes","variant":1})"},
        {"blankColour", state.settingPostEffectColor(u"fx"_s, u"  "_s, u"#123456"_s),
         R"({"color":"#123456","value":"yes","variant":3})"},
        {"colourUnchecked", state.settingPostEffectColor(u"fx"_s, u" red "_s, u"#123456"_s),
         R"({"color":"red","value":"yes","variant":3})"},
        {"disableAll", state.disablingAllPostEffects(),
         R"({"enabled":false,"value":"yes","variant":3})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QJsonValue(entry(c.edited, "fx")), json(c.expected));
    }
    const SarnOverlayState none = withEffects("null");
    EXPECT_TRUE(none.postEffectObjects().isEmpty());
    EXPECT_EQ(none.disablingAllPostEffects().postEffectsJSON(), u"{}"_s);
    // Neither state has any effect, but the stored text changes from null to {}, and that is
    // enough to make them unequal.
    EXPECT_NE(none.disablingAllPostEffects(), none);
    // The entry 5 is no object and cannot carry a switch, so it is passed through unchanged.
    EXPECT_EQ(
        withEffects(R"({"a":5,"b":{"enabled":true}})").disablingAllPostEffects().postEffectsJSON(),
        qs(R"({"a":5,"b":{"enabled":false}})"));
}

TEST(OverlayPostEffectQueries, readEntriesWithTheCallersDefaults)
{
    const SarnOverlayState state = withEffects(R"({
        "a":{"variant":2.5,"value":"0.25","color":" red ","enabled":"On"},
        "b":{"variant":-2.5,"value":"x","color":"  ","enabled":"no"},
        "c":{"variant":"7"},"d":{"variant":1e300},"e":5})");
    // For the variant, 2.5 rounds to 3, -2.5 is raised to 1 and the text "7" is read as a number.
    // 1e300 fits no integer, so it gives the caller's 4, as a missing entry does. An unreadable
    // value or a blank colour falls back to the default the caller passes.
    const struct
    {
        const char *key;
        qint64 variant;
        double value;
        const char *color;
        bool enabled;
    } cases[] = {
        {"a", 3, 0.25, "red", true}, {"b", 1, 9, "#fff", false}, {"c", 7, 9, "#fff", false},
        {"d", 4, 9, "#fff", false},  {"e", 4, 9, "#fff", false}, {"missing", 4, 9, "#fff", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(state.postEffectVariant(qs(c.key), 4), c.variant);
        EXPECT_EQ(state.postEffectValue(qs(c.key), 9), c.value);
        EXPECT_EQ(state.postEffectColor(qs(c.key), u"#fff"_s), qs(c.color));
        EXPECT_EQ(state.isPostEffectEnabled(qs(c.key)), c.enabled);
    }
    EXPECT_EQ(state.enabledPostEffectCount(), 1);
}

TEST(OverlayPostEffectEdits, leaveTheStateEqualWhenNothingChangesOrCannotBeWritten)
{
    // The first edit turns null into an object with an entry, so only the second, identical edit
    // can show that repeating it changes nothing.
    const SarnOverlayState once = withEffects("null").settingPostEffect(slider(), 0.7);
    EXPECT_EQ(once.settingPostEffect(slider(), 0.7), once);
    // With an infinite maximum, clamping lets infinity through. JSON has no form for it, so the
    // whole edit is dropped and the state stays as it was.
    const SarnPostEffectDefinition unbounded{
        u"fx"_s,     u"Fx"_s,   SarnPostEffectDefinition::ControlKind::Slider,
        0,           0,         kInf,
        1,           QString(), std::nullopt,
        std::nullopt};
    EXPECT_EQ(once.settingPostEffect(unbounded, kInf), once);
}

TEST(OverlayStageBackgroundEdit, combinesTransparencyOpacityAndColour)
{
    const SarnOverlayState clear = SarnOverlayState::defaultState();
    // The two starting points differ in opacity: clear is transparent with opacity 0, partial is
    // opaque with 0.4.
    const SarnOverlayState partial = clear.settingStageBackground(false, u"#102030"_s, 0.4);
    // An argument of std::nullopt leaves that part to be derived from the rest. Turning
    // transparency off raises an opacity of 0 to 1 but keeps 0.4, an opacity of 0 means
    // transparent, and 0.6 alone means opaque. Turning transparency on sets the opacity to 0 and
    // keeps the colour. A short colour is stored in full, #abc as #aabbcc.
    const struct
    {
        const char *name;
        SarnOverlayState edited;
        SarnStageBackgroundState expected;
    } cases[] = {
        {"opaqueFromZero", clear.settingStageBackground(false, std::nullopt, std::nullopt),
         background(false, "#ffffff", 1)},
        {"opaqueKeepsPartial", partial.settingStageBackground(false, std::nullopt, std::nullopt),
         background(false, "#102030", 0.4)},
        {"zeroOpacityIsTransparent", partial.settingStageBackground(std::nullopt, std::nullopt, 0),
         background(true, "#102030", 0)},
        {"opacityOnlyMakesOpaque", clear.settingStageBackground(std::nullopt, std::nullopt, 0.6),
         background(false, "#ffffff", 0.6)},
        {"colourOnly", partial.settingStageBackground(std::nullopt, u"#abc"_s, std::nullopt),
         background(false, "#aabbcc", 0.4)},
        {"transparentKeepsColour", partial.settingStageBackground(true, std::nullopt, std::nullopt),
         background(true, "#102030", 0)},
        {"nanOpacityIsFull", clear.settingStageBackground(false, std::nullopt, kNaN),
         background(false, "#ffffff", 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.edited.stageBackground(), c.expected);
        EXPECT_EQ(c.edited.sarnInstancesJSON(), clear.sarnInstancesJSON());
    }
}

TEST(OverlayLayerEdits, writeIntoTheItemOfTheIdInAnyList)
{
    const SarnOverlayState state = read(kLayers);
    // Despite its name the edit reaches the text list too, and the id is trimmed before it is
    // looked up.
    const SarnOverlayState text = state.updatingSarnInstance(u" t1 "_s, {{u"x"_s, 0.25}});
    EXPECT_EQ(text.textOverlayObjects().at(0).toObject().value(u"x"), QJsonValue(0.25));
    // Elements the native side does not read stay, in every list.
    EXPECT_EQ(text.textOverlayObjects().at(1), QJsonValue(5));

    // An instance keeps its id and stays marked as not original whatever the caller passes, and a
    // number given as text is stored as a number. The rename further down shows that an image does
    // take a new id.
    const SarnOverlayState instance = state.updatingSarnInstance(
        u"c1"_s, {{u"id"_s, u"other"_s}, {u"original"_s, true}, {u"panX"_s, u"3"_s}});
    const QJsonObject c1 = instance.sarnInstanceObjects().at(1).toObject();
    EXPECT_EQ(c1.value(u"id"), QJsonValue(u"c1"_s));
    EXPECT_EQ(c1.value(u"original"), QJsonValue(false));
    EXPECT_EQ(c1.value(u"panX"), QJsonValue(3));
    // Compares the stored text, so the list that does not hold the id must not even be written
    // anew.
    EXPECT_EQ(instance.textOverlaysJSON(), state.textOverlaysJSON());

    const SarnOverlayState locked = state.settingSarnInstanceLocked(u"a"_s, true);
    EXPECT_EQ(locked.imageOverlayObjects().at(0).toObject().value(u"locked"), QJsonValue(true));
    EXPECT_EQ(locked.overlayLayerOrder(), state.overlayLayerOrder());
    EXPECT_EQ(locked.textOverlaysJSON(), state.textOverlaysJSON());

    // Starts from the state where panX is 3, since on the unedited state a reset to 0 would not
    // show a change.
    const SarnOverlayState reset = instance.resettingSarnInstanceTransform(u"c1"_s);
    EXPECT_EQ(reset.sarnInstanceObjects().at(1).toObject().value(u"panX"), QJsonValue(0));

    // A new id drops the old one from the order; ids missing from the order are not added.
    const SarnOverlayState renamed = state.updatingSarnInstance(u"b"_s, {{u"id"_s, u"z"_s}});
    // z has a data URL and could be placed, but a rename does not put it where b was. t1 is absent
    // because its list holds a number.
    EXPECT_EQ(renamed.overlayLayerOrder(),
              QStringList({u"post-effects"_s, u"sarn-layer"_s, u"a"_s, u"c1"_s}));
}

// A layer removed leaves the lists and the order; the tool's own canvas and unknown ids stay.
TEST(OverlayLayerEdits, removeTheLayerOfAnIdFromItsListAndTheOrder)
{
    // Unlike in kLayers, every text here is an object, so t1 and t2 take part in the layer order
    // and their removal can be seen there.
    const SarnOverlayState state = read(R"({
        "imageOverlays":[{"id":"a","dataUrl":"data:a"},{"id":"b","dataUrl":"data:b"}],
        "textOverlays":[{"id":"t1","text":"hello"},{"id":"t2","text":"bye"}],
        "sarnInstances":[{"id":"sarn-layer"},{"id":"c1"}],
        "overlayLayerOrder":["a","t1","b","t2","c1"]})");
    // In each row one count is lower than in the document and the other two are not, so an id is
    // removed from its own list alone.
    const struct
    {
        const char *id;
        QStringList order;
        qsizetype images, texts, instances;
    } cases[] = {
        {"a", {u"post-effects"_s, u"sarn-layer"_s, u"t1"_s, u"b"_s, u"t2"_s, u"c1"_s}, 1, 2, 2},
        {" t1 ", {u"post-effects"_s, u"sarn-layer"_s, u"a"_s, u"b"_s, u"t2"_s, u"c1"_s}, 2, 1, 2},
        {"c1", {u"post-effects"_s, u"sarn-layer"_s, u"a"_s, u"t1"_s, u"b"_s, u"t2"_s}, 2, 2, 1},
    };
    for (const auto &row : cases) {
        const SarnOverlayState removed = state.removingLayer(qs(row.id));
        EXPECT_EQ(removed.overlayLayerOrder(), row.order) << row.id;
        EXPECT_EQ(removed.imageOverlayObjects().size(), row.images) << row.id;
        EXPECT_EQ(removed.textOverlayObjects().size(), row.texts) << row.id;
        EXPECT_EQ(removed.sarnInstanceObjects().size(), row.instances) << row.id;
    }
    // What the native side does not read stays: a number among the texts.
    const SarnOverlayState odd = read(kLayers);
    EXPECT_EQ(odd.removingLayer(u"t1"_s).textOverlayObjects(), QJsonArray{5});
    // sarn-layer is in the instance list and still cannot be removed. The other three match no
    // removable layer, and the result has to be equal to the state before.
    for (const QString &id : {u"sarn-layer"_s, u"gone"_s, u"  "_s, u"background-layer"_s})
        EXPECT_EQ(state.removingLayer(id), state) << id.toStdString();
}

TEST(OverlayLayerEdits, findImageOverlaysByEverySpellingOfTheirId)
{
    // The stored ids are awkward on purpose: one has spaces around it, one is a number, and two
    // hold characters that JSON writes as escapes. pp contains p, so a search for part of an id
    // would lock the wrong image.
    const SarnOverlayState state = read(R"({"imageOverlays":[
        {"id":" p ","dataUrl":"d"},{"id":5},{"id":"tab\tid"},{"id":"x\"y"},{"id":"pp"}]})");
    // The position in this array is the position of the image that the spelling has to find, so
    // both lists must keep the same order.
    const char *ids[] = {"p", "5", "tab\tid", "x\"y", " pp "};
    for (qsizetype index = 0; index < qsizetype(std::size(ids)); ++index) {
        SCOPED_TRACE(ids[index]);
        const QJsonArray images =
            state.settingSarnInstanceLocked(qs(ids[index]), true).imageOverlayObjects();
        for (qsizetype other = 0; other < images.size(); ++other) {
            // An absent field would be undefined and not equal to false, so this also requires
            // that the images not locked carry the field.
            EXPECT_EQ(images.at(other).toObject().value(u"locked"), QJsonValue(other == index));
        }
    }
    EXPECT_EQ(state.settingSarnInstanceLocked(u"q"_s, true), state);
}

TEST(OverlayLayerEdits, returnAnEqualStateWhenNothingChanges)
{
    const SarnOverlayState state = read(kLayers);
    // The effects and the texts hold text of the wrong kind. An edit that finds nothing must leave
    // it as it is, spaces included, and not replace it with an empty list.
    const SarnOverlayState malformed(SarnStageBackgroundState::defaultState(), u"null"_s, u"[]"_s,
                                     u"{ \"not\": \"a list\" }"_s, u"[]"_s, {});
    // A NaN property refuses the edit, the background layer cannot be locked, and unlocking what
    // is not locked is no change. Each row must give a state equal to the one it started from.
    const struct
    {
        const char *name;
        SarnOverlayState before;
        SarnOverlayState after;
    } cases[] = {
        {"unknownId", malformed, malformed.updatingSarnInstance(u"t1"_s, {{u"x"_s, 1}})},
        {"blankId", state, state.updatingSarnInstance(u"  "_s, {{u"x"_s, 1}})},
        {"backgroundLayer", state, state.settingSarnInstanceLocked(u"background-layer"_s, true)},
        {"alreadyUnlocked", state, state.settingSarnInstanceLocked(u"a"_s, false)},
        {"nonFiniteProperty", state, state.updatingSarnInstance(u"a"_s, {{u"x"_s, kNaN}})},
        {"sameOrder", state, state.reorderingLayers(state.overlayLayerOrder())},
        {"sameBackground", state, state.settingStageBackground(true, std::nullopt, std::nullopt)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.after, c.before);
        EXPECT_EQ(c.after.textOverlaysJSON(), c.before.textOverlaysJSON());
    }
}

TEST(OverlayLayerEdits, reorderKeepsTheCallersOrderOfPresentLayers)
{
    const SarnOverlayState state = read(kLayers);
    // Ids are trimmed, repeats and unknown ones dropped, and layers the caller leaves out are not
    // added back, as c1 in the first row. post-effects and sarn-layer are the exception. When both
    // are missing they go to the end, so b, a becomes b, a, post-effects, sarn-layer. When one is
    // given, the other is put right after it.
    const struct
    {
        const char *name;
        QStringList given;
        const char *expected;
    } cases[] = {
        {"trimmedRepeatsDropped", {u"b"_s, u" a "_s, u"b"_s, u""_s}, "b|a|post-effects|sarn-layer"},
        {"postEffectsStays", {u"post-effects"_s, u"c1"_s, u"a"_s}, "post-effects|sarn-layer|c1|a"},
        {"unknownDropped", {u"nope"_s, u"sarn-layer"_s}, "sarn-layer|post-effects"},
        {"textOfAnUnreadableList", {u"t1"_s}, "post-effects|sarn-layer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(state.reorderingLayers(c.given).overlayLayerOrder(), qs(c.expected).split(u'|'));
    }
    // A present layer that the current order lacks can be placed.
    const SarnOverlayState hidden = read(R"({"imageOverlays":[{"id":"a","dataUrl":"d"}]})");
    EXPECT_EQ(hidden.reorderingLayers({u"a"_s}).overlayLayerOrder(),
              QStringList({u"a"_s, u"post-effects"_s, u"sarn-layer"_s}));
}

TEST(OverlayAddingEdits, appendNumberedOverlaysAndPlaceThemLast)
{
    const SarnOverlayState state = read(kLayers);
    const SarnOverlayState image =
        state.addingImageOverlay(u"image/png"_s, u"image"_s, 1920, 1080, u"data:p"_s);
    const QJsonArray images = image.imageOverlayObjects();
    // An ASSERT, because the lines below take the third element and would be pointless without it.
    ASSERT_EQ(images.size(), 3);
    QJsonObject added = images.at(2).toObject();
    // The id contains a generated part and cannot be compared with fixed text, so it is taken out
    // and checked by itself. What remains must equal the object below exactly.
    const QString id = added.take(u"id").toString();
    EXPECT_TRUE(id.startsWith(u"image-overlay-"));
    // The prefix image-overlay- is 14 characters long, so what follows has to be a record
    // identifier, and the next line requires it in capitals.
    EXPECT_TRUE(recordIdentifierFromText(id.sliced(14)).has_value());
    EXPECT_EQ(id.sliced(14), id.sliced(14).toUpper());
    // The list already holds two images, which gives the name its 03. The height follows from the
    // width and the natural size: 0.36 * 1080 / 1920 = 0.2025.
    EXPECT_EQ(QJsonValue(added), json(R"({"name":"Image Overlay 03","mediaType":"image",
        "mime":"image/png","dataUrl":"data:p","locked":false,"opacity":1,"blendMode":"normal",
        "fitMode":"fill","cornerRadius":0,"x":0.5,"y":0.5,"width":0.36,"height":0.2025,
        "rotation":0,"naturalWidth":1920,"naturalHeight":1080})"));
    EXPECT_EQ(image.overlayLayerOrder().last(), id);
    // Still the written form, though only the new item was written.
    EXPECT_EQ(image.imageOverlaysJSON(), jsonText(parseJson(image.imageOverlaysJSON()), {}));

    // The data URL is empty. The item is still added to the list and numbered, but it gets no
    // place in the layer order.
    const SarnOverlayState video = SarnOverlayState::defaultState().addingImageOverlay(
        u"video/mp4"_s, u"video"_s, 0, 0, QString());
    const QJsonObject clip = video.imageOverlayObjects().at(0).toObject();
    EXPECT_EQ(clip.value(u"name"), QJsonValue(u"Video Overlay 01"_s));
    EXPECT_EQ(clip.value(u"mediaType"), QJsonValue(u"video"_s));
    // Without a data URL it is no present layer.
    EXPECT_EQ(video.overlayLayerOrder(), SarnOverlayState::defaultState().overlayLayerOrder());

    const SarnOverlayState text = state.addingTextOverlay();
    const QJsonObject written = text.textOverlayObjects().at(2).toObject();
    // Fixes the number of fields in a new text, so adding or removing a default field means
    // changing this number as well.
    EXPECT_EQ(written.size(), 29);
    EXPECT_EQ(written.value(u"name"), QJsonValue(u"Text Overlay 03"_s));
    EXPECT_EQ(written.value(u"faces"), QJsonValue(SarnOverlayState::defaultTextOverlayFaces()));
    // The list holds an element that is no object, so the new item is no present layer.
    EXPECT_EQ(text.overlayLayerOrder(), state.overlayLayerOrder());
    // Here the text list starts out empty, without an element that is no object, so the new text
    // does get the last place in the order.
    const SarnOverlayState firstText = SarnOverlayState::defaultState().addingTextOverlay();
    EXPECT_EQ(firstText.overlayLayerOrder().last(),
              firstText.textOverlayObjects().at(0).toObject().value(u"id").toString());
}

TEST(OverlayAddingEdits, sizeNewImagesFromTheirNaturalSize)
{
    // The height is 0.36 * height / width, kept between 0.08 and 0.72. For 100 by 1000 that is
    // 3.6, cut to 0.72, and for 1000 by 100 it is 0.036, raised to 0.08. If a side is zero,
    // negative or not finite, the item becomes a 0.36 square with a natural width of 0.
    const struct
    {
        const char *name;
        double width;
        double height;
        double expectedHeight;
        double expectedNaturalWidth;
    } cases[] = {
        {"landscape", 1920, 1080, 0.2025, 1920}, {"tall", 100, 1000, 0.72, 100},
        {"wide", 1000, 100, 0.08, 1000},         {"unknown", 0, 0, 0.36, 0},
        {"negative", -5, 100, 0.36, 0},          {"notANumber", kNaN, 100, 0.36, 0},
        {"infinite", kInf, 100, 0.36, 0},        {"sliver", 1, 5000, 0.72, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject item =
            SarnOverlayState::defaultState()
                .addingImageOverlay(u"image/png"_s, u"image"_s, c.width, c.height, u"d"_s)
                .imageOverlayObjects()
                .at(0)
                .toObject();
        // The height is the result of a calculation and may differ in its last bits, while the
        // natural width is compared exactly.
        EXPECT_DOUBLE_EQ(item.value(u"height").toDouble(), c.expectedHeight);
        EXPECT_EQ(item.value(u"naturalWidth").toDouble(), c.expectedNaturalWidth);
    }
    SarnOverlayState many = SarnOverlayState::defaultState();
    // Each round adds to the result of the one before. The number in the name is padded to two
    // digits but not limited to them, so the hundredth image is called 100.
    for (int i = 0; i < 100; ++i)
        many = many.addingImageOverlay(u"image/png"_s, u"image"_s, 1, 1, QString());
    EXPECT_EQ(many.imageOverlayObjects().last().toObject().value(u"name"),
              QJsonValue(u"Image Overlay 100"_s));
}

TEST(OverlayContent, countsOverlaysWithContentAndActiveEffects)
{
    // An image counts through a data URL that is not blank, and a text through its text even
    // without an id. An effect counts only while it is enabled, for which the number 1 is as good
    // as true.
    const struct
    {
        const char *name;
        const char *document;
        bool expected;
    } cases[] = {
        {"nothing", "{}", false},
        {"blankImage", R"({"imageOverlays":[{"dataUrl":"  "}],"textOverlays":[{"text":""}]})",
         false},
        {"image", R"({"imageOverlays":[{"dataUrl":"d"}]})", true},
        {"textWithoutId", R"({"textOverlays":[{"text":"t"}]})", true},
        {"disabledEffect", R"({"postEffects":{"x":{"enabled":false}}})", false},
        {"enabledEffect", R"({"postEffects":{"x":{"enabled":1}}})", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.document).hasOverlayContent(), c.expected);
    }
}

} // namespace overlayedits_test
