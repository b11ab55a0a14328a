/*
 * Checks the JSON text that carries the projector's state to the renderer. Most tests change a
 * state through its own methods, write it with jsonString and parse the result again, so key order
 * does not matter. Where the exact spelling counts, as for integers and slashes, the raw text is
 * examined too. A state with a number JSON cannot express must give one fixed fallback text
 * instead.
 */
#include "projectorprinting.h"

#include <document/jsontext.h>
#include <projection/projectorstate.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

// Named after the file, so files compiled together keep their helpers apart.
namespace projectorjson_test {

using namespace Qt::Literals::StringLiterals;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Reports text that is no object but does not stop the test; the caller then gets an empty object
// and its own comparisons fail as well.
QJsonObject parsed(const QString &text)
{
    const QJsonValue value = sarn::parseJson(text);
    EXPECT_TRUE(value.isObject()) << text.toStdString();
    return value.toObject();
}

QJsonObject point(double x, double y)
{
    return {{u"x"_s, x}, {u"y"_s, y}};
}

TEST(ProjectorStateJson, describesTheWholeStateToTheRenderer)
{
    SarnProjectorState state;
    state.enableProjection();
    state.setCanvasAspectRatio(16.0 / 9.0);

    // The comparison covers the whole object, so a key added to or dropped from the output fails
    // here and must be changed here too.
    const QJsonObject expected{
        {u"mode"_s, true},
        {u"handlesVisible"_s, true},
        {u"wireframeMode"_s, false},
        {u"activeSurfaceID"_s, u"sarn-1"_s},
        {u"canvasAspectRatio"_s, 16.0 / 9.0},
        {u"canvasInsetPercent"_s, 0.075},
        {u"surfaces"_s, QJsonArray{QJsonObject{
                            {u"id"_s, u"sarn-1"_s},
                            {u"label"_s, u"Canvas 01"_s},
                            {u"index"_s, 1},
                            {u"kind"_s, u"sarn"_s},
                            {u"warp"_s, QJsonObject{{u"topLeft"_s, point(0, 0)},
                                                    {u"topRight"_s, point(1, 0)},
                                                    {u"bottomRight"_s, point(1, 1)},
                                                    {u"bottomLeft"_s, point(0, 1)}}},
                        }}},
    };
    const QString text = state.jsonString();
    EXPECT_EQ(parsed(text), expected);
    // Comparing parsed values does not show whether 1 was written as 1 or 1.0. Either a comma or a
    // brace may follow, depending on where the key is placed.
    EXPECT_TRUE(text.contains(u"\"index\":1,") || text.contains(u"\"index\":1}"))
        << "the number is written as an integer";
}

TEST(ProjectorStateJson, leavesOutAnAbsentRatioAndTheColourOfCanvasSurfaces)
{
    SarnProjectorState state;
    state.createMask();
    // Given in lower case without a hash; the output must have both the hash and upper case.
    state.updateMaskColor(u"mask-1"_s, u"ff8800"_s);
    // Corners run top left, top right, bottom right, bottom left. Some lie outside 0 to 1 and must
    // be written unchanged, not limited.
    state.updateWarp(u"sarn-1"_s, {{-0.5, 0.25}, {1.5, 0}, {1, 1.75}, {0, 1}});

    const QJsonObject object = parsed(state.jsonString());
    EXPECT_FALSE(object.contains(u"canvasAspectRatio"));
    const QJsonArray surfaces = object.value(u"surfaces").toArray();
    // Stops the test before the two at() calls, which need both elements to exist.
    ASSERT_EQ(surfaces.size(), 2);
    const QJsonObject mask = surfaces.at(0).toObject();
    const QJsonObject canvas = surfaces.at(1).toObject();
    EXPECT_EQ(mask.value(u"id"), u"mask-1"_s);
    EXPECT_EQ(mask.value(u"kind"), u"mask"_s);
    EXPECT_EQ(mask.value(u"color"), u"#FF8800"_s);
    EXPECT_EQ(canvas.value(u"kind"), u"sarn"_s);
    EXPECT_FALSE(canvas.contains(u"color"));
    const QJsonObject warp = canvas.value(u"warp").toObject();
    EXPECT_EQ(warp.value(u"topLeft"), point(-0.5, 0.25));
    EXPECT_EQ(warp.value(u"bottomRight"), point(1, 1.75));
}

TEST(ProjectorStateJson, escapesSlashesForTheScriptItIsWrittenInto)
{
    SarnProjectorState state;
    state.activeSurfaceID = u"</script>"_s;
    const QString text = state.jsonString();
    // Inside an HTML script element "</script>" would end the script early. JSON lets a slash be
    // written as "\/", which parses back to the same text.
    EXPECT_FALSE(text.contains(u"</"));
    EXPECT_EQ(parsed(text).value(u"activeSurfaceID"), u"</script>"_s);
}

// Each place that can hold such a number is spoiled in turn: a corner by NaN and by infinity, the
// ratio and the inset.
TEST(ProjectorStateJson, aNumberThatIsNotFiniteSendsTheFixedFallbackInstead)
{
    const std::pair<const char *, std::function<void(SarnProjectorState &)>> rows[] = {
        {"corner",
         [](auto &s) {
             s.updateWarp(u"sarn-1"_s, {{kNaN, 0}, {1, 0}, {1, 1}, {0, 1}});
         }},
        {"infiniteCorner",
         [](auto &s) {
             s.updateWarp(u"sarn-1"_s, {{0, 0}, {1, 0}, {1, -kInfinity}, {0, 1}});
         }},
        {"ratio", [](auto &s) { s.canvasAspectRatio = kInfinity; }},
        {"inset", [](auto &s) { s.canvasInsetPercent = kNaN; }},
    };
    for (const auto &[name, spoil] : rows) {
        SarnProjectorState state;
        // Turns the mode on, so the state differs from the fallback, whose mode is false, and a
        // match proves that the fallback was used.
        state.enableProjection();
        spoil(state);
        EXPECT_EQ(state.jsonString(), SarnProjectorState::fallbackJsonString()) << name;
    }

    const QJsonObject fallback = parsed(SarnProjectorState::fallbackJsonString());
    EXPECT_EQ(fallback.value(u"mode"), false);
    // A missing key would be undefined, not null, so this also proves that the fallback writes the
    // key, whereas an ordinary state without a ratio leaves it out.
    EXPECT_TRUE(fallback.value(u"canvasAspectRatio").isNull());
    EXPECT_EQ(fallback.value(u"surfaces"), QJsonArray());
}

} // namespace projectorjson_test
