/*
 * Checks the catalogue of post effects and how a state stores and reads their settings. The
 * catalogue is compared with a handwritten table, by position and by lookup in both directions.
 * The state tests take a definition from the catalogue, apply a value with settingPostEffect and
 * read it back. The reading methods are handed their fallbacks by the caller, so the defaults
 * travel from the definition into each call.
 */
#include "support/jsonfixtures.h"

#include <document/jsontext.h>
#include <document/overlaystate.h>
#include <document/posteffects.h>

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

namespace {

using sarn::test::qs;

// Looks up a key that the test expects to exist. An ASSERT cannot be used in a function that
// returns a value, so an unknown key records a failure and an empty definition is handed back to
// let the test go on.
SarnPostEffectDefinition definition(const char *key)
{
    const auto found = SarnPostEffectDefinition::fromKey(qs(key));
    EXPECT_TRUE(found.has_value()) << key;
    return found.value_or(SarnPostEffectDefinition{});
}

// Sets nothing but the effects. The constructor keeps a valid object text as given, so a test can
// store loose values such as "yes" and see how they are read.
SarnOverlayState withEffects(const char *postEffects)
{
    return SarnOverlayState(SarnStageBackgroundState::defaultState(), qs(postEffects), u"[]"_s,
                            u"[]"_s, u"[]"_s, {});
}

} // namespace

// The order is part of what is checked: row n must equal entry n of the catalogue, so moving an
// effect there means moving its row here.
TEST(PostEffectCatalogue, listsTheFifteenEffectsInOrderWithTheirRanges)
{
    using ControlKind = SarnPostEffectDefinition::ControlKind;
    const struct
    {
        const char *key;
        const char *label;
        ControlKind kind;
        // The default need not be the lower end of the range: brightness starts at 100 within 0 to
        // 200, hue at 0 within -180 to 180.
        double defaultValue;
        double min;
        double max;
        double step;
        const char *unit;
        // Unset for effects without variants; the two textures have 2.
        std::optional<int> variants;
        const char *color; // "" for none
        // Spelt out instead of built from the key, because the two differ in form: "paperTexture"
        // becomes "post-effect-paper-texture".
        const char *controlKey;
    } rows[] = {
        {"brightness",
         "Brightness",
         ControlKind::Slider,
         100,
         0,
         200,
         1,
         "%",
         {},
         "",
         "post-effect-brightness"},
        {"contrast",
         "Contrast",
         ControlKind::Slider,
         100,
         0,
         200,
         1,
         "%",
         {},
         "",
         "post-effect-contrast"},
        {"saturation",
         "Saturation",
         ControlKind::Slider,
         100,
         0,
         200,
         1,
         "%",
         {},
         "",
         "post-effect-saturation"},
        {"hue", "Hue", ControlKind::Slider, 0, -180, 180, 1, "deg", {}, "", "post-effect-hue"},
        {"clarity",
         "Clarity",
         ControlKind::Slider,
         0,
         0,
         100,
         1,
         "%",
         {},
         "",
         "post-effect-clarity"},
        {"invert", "Invert", ControlKind::Toggle, 0, 0, 1, 1, "", {}, "", "post-effect-invert"},
        {"grain", "Grain", ControlKind::Slider, 0, 0, 100, 1, "%", {}, "", "post-effect-grain"},
        {"paperTexture", "Paper Texture", ControlKind::Slider, 0, 0, 100, 1, "%", 2, "",
         "post-effect-paper-texture"},
        {"plasticTexture", "Plastic Texture", ControlKind::Slider, 0, 0, 100, 1, "%", 2, "",
         "post-effect-plastic-texture"},
        {"halftone",
         "Halftone",
         ControlKind::Slider,
         0,
         0,
         100,
         1,
         "%",
         {},
         "",
         "post-effect-halftone"},
        {"threshold",
         "Threshold",
         ControlKind::Slider,
         50,
         0,
         100,
         1,
         "%",
         {},
         "",
         "post-effect-threshold"},
        {"duotone",
         "Duotone",
         ControlKind::Slider,
         0,
         0,
         100,
         1,
         "%",
         {},
         "",
         "post-effect-duotone"},
        {"vignette",
         "Vignette",
         ControlKind::Slider,
         0,
         0,
         100,
         1,
         "%",
         {},
         "#000000",
         "post-effect-vignette"},
        {"bloom", "Bloom", ControlKind::Slider, 0, 0, 100, 1, "%", {}, "", "post-effect-bloom"},
        {"blur", "Blur", ControlKind::Slider, 0, 0, 40, 0.5, "px", {}, "", "post-effect-blur"},
    };
    const QList<SarnPostEffectDefinition> &all = SarnPostEffectDefinition::all();
    // Must come before the loop and end the test on a mismatch, since the loop indexes rows by the
    // catalogue's size and would run past the end of a shorter table.
    ASSERT_EQ(all.size(), std::size(rows));
    for (qsizetype index = 0; index < all.size(); ++index) {
        const auto &row = rows[index];
        SCOPED_TRACE(row.key);
        // The members are filled by position, so this list has to follow the order of the
        // definition's fields. *row.color reads the first character, which is the terminating zero
        // for "", and that turns into an unset colour.
        const SarnPostEffectDefinition expected{
            qs(row.key),  qs(row.label),
            row.kind,     row.defaultValue,
            row.min,      row.max,
            row.step,     qs(row.unit),
            row.variants, *row.color ? std::optional<QString>(qs(row.color)) : std::nullopt};
        EXPECT_EQ(all.at(index), expected);
        EXPECT_EQ(all.at(index).controlKey(), qs(row.controlKey));
        EXPECT_EQ(SarnPostEffectDefinition::fromControlKey(qs(row.controlKey)), expected);
    }
    EXPECT_EQ(SarnPostEffectDefinition::groupName(), u"Post Effects"_s);
    EXPECT_FALSE(SarnPostEffectDefinition::fromKey(u"Blur"_s).has_value());
    // The prefix alone does not make a control key: the name behind it must be in the hyphenated
    // form, so the camel-case spelling finds nothing.
    EXPECT_FALSE(SarnPostEffectDefinition::fromControlKey(u"post-effect-paperTexture"_s));
    EXPECT_EQ(definition("vignette").displayColorDefault(), u"#000000"_s);
    EXPECT_EQ(SarnPostEffectDefinition::controlKindName(ControlKind::Toggle), u"toggle"_s);
    EXPECT_EQ(SarnPostEffectDefinition::controlKindFromName(u"slider"_s), ControlKind::Slider);
    EXPECT_FALSE(SarnPostEffectDefinition::controlKindFromName(u"Slider"_s).has_value());
}

// A value is first limited to the effect's range, then compared with the default, and the effect
// is on when the two differ. Hue 181 is stored as 180 and is on; blur -1 is stored as 0, its
// default, and stays off. Threshold shows that neutral is not zero: 50 is off, 50.5 is on.
TEST(PostEffectState, slidersSwitchOnAwayFromTheirNeutralValue)
{
    const struct
    {
        const char *key;
        double value;
        double stored;
        bool enabled;
    } cases[] = {
        {"threshold", 50, 50, false},    {"threshold", 50.5, 50.5, true}, {"hue", 181, 180, true},
        {"brightness", 100, 100, false}, {"blur", -1, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const SarnPostEffectDefinition effect = definition(c.key);
        const SarnOverlayState state = withEffects("null").settingPostEffect(effect, c.value);
        EXPECT_EQ(state.postEffectValue(effect.key, effect.defaultValue), c.stored);
        EXPECT_EQ(state.isPostEffectEnabled(effect.key), c.enabled);
        // The state started without effects, so the count can only be this one effect or none.
        EXPECT_EQ(state.enabledPostEffectCount(), c.enabled ? 1 : 0);
    }
}

// An object without entries: the effects are off and the readers return what the caller passed as
// fallback. That holds for effects without variants too, which give back the 1.
TEST(PostEffectState, readsMissingEffectsWithTheirDefaults)
{
    const SarnOverlayState state = withEffects("{}");
    for (const SarnPostEffectDefinition &effect : SarnPostEffectDefinition::all()) {
        SCOPED_TRACE(effect.key.toStdString());
        EXPECT_FALSE(state.isPostEffectEnabled(effect.key));
        EXPECT_EQ(state.postEffectValue(effect.key, effect.defaultValue), effect.defaultValue);
        EXPECT_EQ(state.postEffectVariant(effect.key, 1), 1);
        // Expected for every effect, though vignette alone has a colour in the catalogue:
        // displayColorDefault() gives black for those without one.
        EXPECT_EQ(state.postEffectColor(effect.key, effect.displayColorDefault()), u"#000000"_s);
    }
}

// The count goes by the entries and not by the catalogue. "grain" with "yes" and the unknown
// "custom" with true make 2; "hue" says "no", and "x" is a bare number that cannot be enabled.
TEST(PostEffectState, countsEveryEnabledEntryIncludingUnknownKeys)
{
    const SarnOverlayState state = withEffects(
        R"({"grain":{"enabled":"yes"},"hue":{"enabled":"no"},"custom":{"enabled":true},"x":1})");
    EXPECT_EQ(state.enabledPostEffectCount(), 2);
    EXPECT_TRUE(state.isPostEffectEnabled(u"grain"_s));
    EXPECT_FALSE(state.isPostEffectEnabled(u"hue"_s));
    // Writers leave entries of keys outside the catalogue alone.
    const SarnOverlayState edited = state.settingPostEffect(definition("paperTexture"), 30);
    EXPECT_EQ(edited.postEffectObjects().value(u"custom"),
              state.postEffectObjects().value(u"custom"));
    // The value 30 differs from the default 0, so the new entry is enabled. paperTexture has
    // variants, so a variant is written with it, 1 when none was stored before.
    EXPECT_EQ(edited.postEffectObjects().value(u"paperTexture"),
              parseJson(QByteArray(R"({"enabled":true,"value":30,"variant":1})")));
    // Even an entry that is not an object survives an edit of another effect.
    EXPECT_EQ(edited.postEffectObjects().value(u"x"), QJsonValue(1));
}
