/*
 * Tests how the background settings of a stage are cleaned up, read from JSON and written back.
 * Colour cleanup comes first, then the constructor that applies it and ties opacity to
 * transparency, then reading a stage and the round trip through JSON text. The later tables build
 * their expected states with that same constructor, so a change to its rules can move result and
 * expectation together; the constructor tests compare single fields with literals instead. A stage
 * whose source is not the background layer has to give the shared default state.
 */
#include "support/documentprinting.h"

#include <document/jsontext.h>
#include <document/stagebackground.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

// Named after the file, so files compiled together keep their helpers apart.
namespace stagebackground_test {

using namespace sarn;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// toObject() gives an empty object for any other JSON type, so a literal that is not an object is
// not reported here; the test then sees a stage without a background.
QJsonObject object(const char *json)
{
    return parseJson(QByteArray(json)).toObject();
}

// Expected values pass through the constructor too, so opacity and colour are normalised as in the
// code under test. The source is left to its default argument, the one value that fromStage
// accepts.
SarnStageBackgroundState state(bool transparent, const char *color, double opacity)
{
    return SarnStageBackgroundState(transparent, text(color), opacity);
}

// Outer white space is trimmed and letter case is kept. Three digits are doubled one by one, so
// "#a1F" becomes "#aa11FF"; whatever is not three or six hexadecimal digits after one "#" becomes
// white.
TEST(StageBackgroundColor, keepsSixDigitsDoublesThreeAndRejectsTheRest)
{
    const struct
    {
        const char *input;
        const char *expected;
    } cases[] = {
        {"#ABCDEF", "#ABCDEF"},
        {" \t#ABCDEF\n ", "#ABCDEF"},
        {"#a1b2C3", "#a1b2C3"},
        {"#a1F", "#aa11FF"},
        {"\n#123 ", "#112233"},
        {"red", "#ffffff"},
        {"#12345", "#ffffff"},
        {"#1234", "#ffffff"},
        {"#1234567", "#ffffff"},
        {"#abcdeg", "#ffffff"},
        {"abcdef", "#ffffff"},
        {"##abc", "#ffffff"},
        {"#abc\n#def", "#ffffff"},
        {"#ＡＢＣ", "#ffffff"}, // full-width letters are not hexadecimal
                                // digits
        {"", "#ffffff"},
        {"   ", "#ffffff"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizedHexColor(text(c.input)), text(c.expected)) << c.input;
}

// The tie works both ways: a transparent state gets opacity 0, and an opacity that clamps to 0
// makes the state transparent. So -1.0 gives 0.0 and transparent, while 2.0 gives 1.0 and opaque.
// NaN has no order to clamp by and counts as fully opaque.
TEST(StageBackgroundState, constructorClampsOpacityAndTiesItToTransparency)
{
    const struct
    {
        const char *name;
        bool transparent;
        double opacity;
        bool expectedTransparent;
        double expectedOpacity;
    } cases[] = {
        {"opaqueHalf", false, 0.5, false, 0.5},
        {"transparentDropsOpacity", true, 0.7, true, 0.0},
        {"aboveOne", false, 2.0, false, 1.0},
        {"one", false, 1.0, false, 1.0},
        {"zeroIsTransparent", false, 0.0, true, 0.0},
        {"negativeZeroIsTransparent", false, -0.0, true, 0.0},
        {"negativeIsTransparent", false, -1.0, true, 0.0},
        {"notANumberIsOpaque", false, kNaN, false, 1.0},
        {"infinityIsOpaque", false, kInf, false, 1.0},
        {"minusInfinityIsTransparent", false, -kInf, true, 0.0},
    };
    for (const auto &c : cases) {
        const SarnStageBackgroundState s(c.transparent, text("#123456"), c.opacity);
        EXPECT_EQ(s.transparent, c.expectedTransparent) << c.name;
        EXPECT_EQ(s.opacity, c.expectedOpacity) << c.name;
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check; the -0.0 row
        // could not fail without it.
        EXPECT_FALSE(std::signbit(s.opacity)) << c.name;
        // The colour outlives transparency: a state forced to opacity 0 still holds "#123456".
        EXPECT_EQ(s.color, text("#123456")) << c.name;
    }
}

// The source is only trimmed, not checked against known names, so "image" is kept here and turned
// down later by fromStage. A blank source becomes "background-layer".
TEST(StageBackgroundState, constructorNormalisesColourAndSource)
{
    const struct
    {
        const char *color;
        const char *source;
        const char *expectedColor;
        const char *expectedSource;
    } cases[] = {
        {" #a1F ", "background-layer", "#aa11FF", "background-layer"},
        {"red", " \n background-layer\t", "#ffffff", "background-layer"},
        {"#000000", "  image \n", "#000000", "image"},
        {"#000000", " \n\t ", "#000000", "background-layer"},
        {"#000000", "", "#000000", "background-layer"},
    };
    for (const auto &c : cases) {
        const SarnStageBackgroundState s(false, text(c.color), 0.5, text(c.source));
        EXPECT_EQ(s.color, text(c.expectedColor)) << c.color;
        EXPECT_EQ(s.source, text(c.expectedSource)) << c.source;
    }
    // Leaving out the source argument must give the same value as passing a blank one.
    EXPECT_EQ(state(false, "#000000", 0.5).source, text("background-layer"));
    EXPECT_EQ(SarnStageBackgroundState::backgroundLayerSource(), text("background-layer"));
}

TEST(StageBackgroundState, defaultStateIsTransparentWhiteWithTheDocumentedJsonForm)
{
    const SarnStageBackgroundState &d = SarnStageBackgroundState::defaultState();
    EXPECT_EQ(d, state(true, "#ffffff", 0));
    // Comparing addresses shows that one shared instance is returned, so a reference to it can be
    // kept.
    EXPECT_EQ(&d, &SarnStageBackgroundState::defaultState());

    const QJsonObject expected = object(R"({"background":{"source":"background-layer",
        "transparent":true,"color":"#ffffff","opacity":0}})");
    const QJsonObject wrapped{{QStringLiteral("background"), d.dictionary()}};
    EXPECT_EQ(wrapped, expected);
    // The JSON types are pinned as well as the values: the flag must not turn into a 0 or 1.
    // isDouble() also holds for whole numbers, so opacity 0 passes.
    EXPECT_TRUE(d.dictionary().value(QStringLiteral("transparent")).isBool());
    EXPECT_TRUE(d.dictionary().value(QStringLiteral("opacity")).isDouble());
}

// The two fields read text differently: " Yes " counts as true for the flag, but " 0.25" is no
// number for the opacity and gives 0. A missing, null or unreadable opacity is therefore
// transparent, while a missing flag leaves the decision to the opacity. Of the flag values here, 1
// and " Yes " mean true; "no" and "2" mean false.
TEST(StageBackgroundState, readsTheBackgroundObjectOfAStage)
{
    const struct
    {
        const char *name;
        const char *stage;
        SarnStageBackgroundState expected;
    } cases[] = {
        {"allKeys",
         R"({"background":{"source":"background-layer","transparent":false,"color":"#123","opacity":0.5}})",
         state(false, "#112233", 0.5)},
        {"opacityAboveOne",
         R"({"background":{"source":"background-layer","transparent":false,"color":"#123","opacity":2}})",
         state(false, "#112233", 1)},
        {"negativeOpacity",
         R"({"background":{"source":"background-layer","transparent":false,"color":"#123","opacity":-1}})",
         state(true, "#112233", 0)},
        {"zeroOpacity",
         R"({"background":{"source":"background-layer","transparent":false,"color":"#123","opacity":0}})",
         state(true, "#112233", 0)},
        {"missingOpacity",
         R"({"background":{"source":"background-layer","transparent":false,"color":"#123"}})",
         state(true, "#112233", 0)},
        {"nullOpacity",
         R"({"background":{"source":"background-layer","transparent":false,"color":"#123","opacity":null}})",
         state(true, "#112233", 0)},
        {"opacityText",
         R"({"background":{"source":"background-layer","transparent":false,"color":"#123","opacity":"0.25"}})",
         state(false, "#112233", 0.25)},
        {"paddedOpacityText",
         R"({"background":{"source":"background-layer","transparent":false,"color":"#123","opacity":" 0.25"}})",
         state(true, "#112233", 0)},
        {"transparentPaddedYes",
         R"({"background":{"source":"background-layer","transparent":" Yes ","opacity":0.5}})",
         state(true, "#ffffff", 0)},
        {"transparentOne",
         R"({"background":{"source":"background-layer","transparent":1,"opacity":0.5}})",
         state(true, "#ffffff", 0)},
        {"transparentNo",
         R"({"background":{"source":"background-layer","transparent":"no","opacity":0.5}})",
         state(false, "#ffffff", 0.5)},
        {"transparentTwoText",
         R"({"background":{"source":"background-layer","transparent":"2","opacity":0.5}})",
         state(false, "#ffffff", 0.5)},
        {"transparentMissing",
         R"({"background":{"source":"background-layer","color":"#abc","opacity":0.5}})",
         state(false, "#aabbcc", 0.5)},
        {"paddedSourceAndColour",
         R"({"background":{"source":" background-layer\n","color":" #ABCDEF ","opacity":1}})",
         state(false, "#ABCDEF", 1)},
        {"colourNotAText",
         R"({"background":{"source":"background-layer","color":123456,"opacity":1}})",
         state(false, "#ffffff", 1)},
        {"unknownKeysIgnored",
         R"({"mode":"x","background":{"source":"background-layer","opacity":0.3,"image":"a.png"}})",
         state(false, "#ffffff", 0.3)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SarnStageBackgroundState::fromStage(object(c.stage)), c.expected) << c.name;
}

TEST(StageBackgroundState, fallsBackToTheDefaultWithoutTheBackgroundLayerSource)
{
    // Its flag, colour and opacity all differ from the default, so a row that wrongly accepts the
    // background cannot pass by chance.
    const QJsonObject opaque =
        object(R"({"transparent":false,"color":"#123","opacity":0.5,"source":"background-layer"})");
    // Builds a stage around the opaque background with the given source. An undefined value stands
    // for a missing key, which differs from the empty text of the "emptySource" row.
    auto withSource = [&](const QJsonValue &source) {
        QJsonObject background = opaque;
        if (source.isUndefined())
            background.remove(QStringLiteral("source"));
        else
            background.insert(QStringLiteral("source"), source);
        return QJsonValue(QJsonObject{{QStringLiteral("background"), background}});
    };
    const struct
    {
        const char *name;
        // Held as a QJsonValue, not an object, because the last rows pass stages that are
        // undefined, null, a text or an array.
        QJsonValue stage;
    } cases[] = {
        {"otherSource", withSource(QStringLiteral("image"))},
        {"otherLetterCase", withSource(QStringLiteral("Background-Layer"))},
        {"emptySource", withSource(QString())},
        {"sourceNotAText", withSource(1)},
        {"missingSource", withSource(QJsonValue(QJsonValue::Undefined))},
        {"missingBackground", QJsonObject{{QStringLiteral("other"), opaque}}},
        {"backgroundNotAnObject", QJsonObject{{QStringLiteral("background"), QJsonArray{opaque}}}},
        {"stageIsTheBackgroundItself", opaque},
        {"stageMissing", QJsonValue(QJsonValue::Undefined)},
        {"stageNull", QJsonValue(QJsonValue::Null)},
        {"stageText", QJsonValue(QStringLiteral("background-layer"))},
        {"stageArray", QJsonArray{withSource(QStringLiteral("background-layer"))}},
    };
    // Guard: the same background with the right source is not the default.
    ASSERT_NE(SarnStageBackgroundState::fromStage(withSource(QStringLiteral("background-layer"))),
              SarnStageBackgroundState::defaultState());
    for (const auto &c : cases)
        EXPECT_EQ(SarnStageBackgroundState::fromStage(c.stage),
                  SarnStageBackgroundState::defaultState())
            << c.name;
}

// Clamping happens on construction, so NaN is already 1 and minus infinity already 0 when the
// dictionary is made, and both can be written as JSON numbers. The 1e-9 row needs the text to keep
// tiny numbers: written as 0 it would read back as transparent and differ.
TEST(StageBackgroundState, dictionaryReadsBackAsAnEqualValue)
{
    const SarnStageBackgroundState values[] = {
        SarnStageBackgroundState::defaultState(),
        state(false, "#ABCDEF", 0.5),
        state(false, "#a1F", 1),
        state(false, "red", 1e-9),
        state(false, "#000000", kNaN),
        state(false, "#000000", -kInf),
        state(true, "#123456", 0.7),
    };
    for (const SarnStageBackgroundState &value : values) {
        const QJsonObject dictionary = value.dictionary();
        // QJsonObject returns its keys sorted, so this list is in alphabetical order and a new key
        // has to be put in its sorted place.
        EXPECT_EQ(dictionary.keys(),
                  (QStringList{QStringLiteral("color"), QStringLiteral("opacity"),
                               QStringLiteral("source"), QStringLiteral("transparent")}));
        // Through the written text as well, as the value travels in documents and renderer texts.
        const std::optional<QString> written =
            compactJsonText(QJsonObject{{QStringLiteral("background"), dictionary}});
        // ASSERT rather than EXPECT, since the lines below dereference the optional.
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(SarnStageBackgroundState::fromStage(parseJson(*written)), value)
            << written->toStdString();
    }
}

} // namespace stagebackground_test
