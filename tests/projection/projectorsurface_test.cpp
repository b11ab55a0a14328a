/*
 * Pins down the value types beneath the projector state: corner and kind names, preset warps,
 * translation, clamping and the surface factories. Presets and factories are linked, since a
 * factory picks the warp by the surface's number. Coordinates are fractions of the canvas, where 0
 * to 1 is the canvas itself and -1 to 2 is the range that clamping and translation keep to. Warps
 * that come out of arithmetic are compared with a small tolerance, the rest exactly.
 */
#include "projectorprinting.h"

#include <projection/projectorsurface.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

SarnProjectorWarp rectangle(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// The tolerance absorbs rounding in sums such as 1 - 0.34. The corner's name goes into the
// message, as the loop would otherwise hide which one failed.
void expectSameWarp(const SarnProjectorWarp &actual, const SarnProjectorWarp &expected)
{
    for (SarnProjectorCorner corner : sarn::allProjectorCorners()) {
        const auto name = sarn::projectorCornerRawValue(corner).toStdString();
        EXPECT_NEAR(actual.point(corner).x, expected.point(corner).x, 1e-12) << name;
        EXPECT_NEAR(actual.point(corner).y, expected.point(corner).y, 1e-12) << name;
    }
}

} // namespace

// Walk order is top left, top right, bottom right, bottom left. The reading is exact: a different
// case, a hyphen or a leading space gives nothing instead of a near match.
TEST(ProjectorCorner, rawValuesRoundTripInWalkOrderAndUnknownTextsGiveNone)
{
    QStringList names;
    for (SarnProjectorCorner corner : sarn::allProjectorCorners()) {
        names << sarn::projectorCornerRawValue(corner);
        EXPECT_EQ(sarn::projectorCornerFromRawValue(names.last()), corner);
    }
    EXPECT_EQ(names, (QStringList{u"topLeft"_s, u"topRight"_s, u"bottomRight"_s, u"bottomLeft"_s}));
    for (const QString &text : {u"TopLeft"_s, u"top-left"_s, u" topLeft"_s, QString()})
        EXPECT_EQ(sarn::projectorCornerFromRawValue(text), std::nullopt) << text.toStdString();
}

// The text for a canvas surface is "sarn"; "canvas", although it resembles the label shown to
// users, is not accepted.
TEST(ProjectorSurfaceKind, rawValuesRoundTripAndUnknownTextsGiveNone)
{
    using Kind = SarnProjectorSurfaceKind;
    EXPECT_EQ(sarn::projectorSurfaceKindRawValue(Kind::Sarn), u"sarn");
    EXPECT_EQ(sarn::projectorSurfaceKindRawValue(Kind::Mask), u"mask");
    EXPECT_EQ(sarn::projectorSurfaceKindFromRawValue(u"sarn"_s), Kind::Sarn);
    EXPECT_EQ(sarn::projectorSurfaceKindFromRawValue(u"mask"_s), Kind::Mask);
    for (const QString &text : {u"Mask"_s, u"canvas"_s, QString()})
        EXPECT_EQ(sarn::projectorSurfaceKindFromRawValue(text), std::nullopt);
}

// The horizontal and vertical insets are given for the left and top edges; the right and bottom
// ones mirror them.
struct PresetCase
{
    const char *name;
    qint64 number;
    double ix;
    double iy;
};

void PrintTo(const PresetCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProjectorWarpPresets : public testing::TestWithParam<PresetCase>
{};

TEST_P(ProjectorWarpPresets, areRectanglesInsetFromTheCanvasEdges)
{
    const PresetCase &c = GetParam();
    expectSameWarp(SarnProjectorWarp::preset(c.number), rectangle(c.ix, c.iy, 1 - c.ix, 1 - c.iy));
}

// Numbers up to 1 give the full canvas, and 2 and 3 have insets of their own. From 4 on, five
// steps repeat: step (n - 2) mod 5 gives 0.18 + 0.04 × step across and 0.155 + 0.035 × step down.
// For 4 that is step 2, so 0.26 and 0.225; for 9 it is step 2 again; for 1,000,002 it is step 0,
// so 0.18 and 0.155.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectorWarpPresets,
    testing::Values(
        PresetCase{"negative", -4, 0, 0}, PresetCase{"zero", 0, 0, 0}, PresetCase{"first", 1, 0, 0},
        PresetCase{"second", 2, 0.14, 0.14}, PresetCase{"third", 3, 0.24, 0.2},
        PresetCase{"fourthStartsTheCycleAtItsThirdStep", 4, 0.26, 0.225},
        PresetCase{"fifth", 5, 0.30, 0.26}, PresetCase{"sixthIsTheDeepest", 6, 0.34, 0.295},
        PresetCase{"seventhWrapsToTheShallowest", 7, 0.18, 0.155},
        PresetCase{"eighth", 8, 0.22, 0.19}, PresetCase{"ninthRepeatsTheFourth", 9, 0.26, 0.225},
        PresetCase{"large", 1'000'002, 0.18, 0.155}));

TEST(ProjectorWarp, defaultsToTheFullCanvasAndReadsAndWritesCornerByCorner)
{
    SarnProjectorWarp warp;
    EXPECT_EQ(warp, SarnProjectorWarp::full());
    EXPECT_EQ(warp, rectangle(0, 0, 1, 1));
    EXPECT_EQ(warp.center(), (SarnProjectorPoint{0.5, 0.5}));

    // point() on a warp that is not const returns a reference, so assigning to it writes the
    // corner itself.
    warp.point(SarnProjectorCorner::BottomRight) = {3, 1.4};
    EXPECT_EQ(warp.bottomRight, (SarnProjectorPoint{3, 1.4}));
    EXPECT_EQ(warp.point(SarnProjectorCorner::TopRight), (SarnProjectorPoint{1, 0}));
    // The centre is the mean of the four corners: (0 + 1 + 3 + 0) / 4 = 1 across and (0 + 0 + 1.4
    // + 1) / 4 = 0.6 down.
    EXPECT_EQ(warp.center(), (SarnProjectorPoint{1, 0.6}));
}

// dx and dy are the requested move, movedX and movedY the part of it that the limits leave.
struct TranslateCase
{
    const char *name;
    SarnProjectorWarp warp;
    double dx;
    double dy;
    double movedX;
    double movedY;
};

void PrintTo(const TranslateCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProjectorWarpTranslation : public testing::TestWithParam<TranslateCase>
{};

// One shift is added to all four corners, so a shape that meets a limit stops as a whole and keeps
// its form, instead of having single corners pushed flat.
TEST_P(ProjectorWarpTranslation, movesTheWholeShapeNoFurtherThanTheLimits)
{
    const TranslateCase &c = GetParam();
    SarnProjectorWarp expected = c.warp;
    for (SarnProjectorCorner corner : sarn::allProjectorCorners()) {
        expected.point(corner).x += c.movedX;
        expected.point(corner).y += c.movedY;
    }
    expectSameWarp(c.warp.translated(c.dx, c.dy), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProjectorWarpTranslation,
    testing::Values(
        TranslateCase{"freely", rectangle(0.2, 0.2, 0.6, 0.7), 0.3, -0.1, 0.3, -0.1},
        TranslateCase{"rightEdgeNearTheLimit", rectangle(1.2, 0, 1.9, 1), 0.5, 0, 0.1, 0},
        TranslateCase{"leftEdgeNearTheLimit", rectangle(-0.8, 0, 0.5, 1), -1, 0, -0.2, 0},
        TranslateCase{"eachAxisOnItsOwn", rectangle(0, 0.5, 1, 1.5), 0.25, 2, 0.25, 0.5},
        // A skewed shape: the outermost corner on each side sets the limit.
        TranslateCase{"skewed", {{0, 0}, {1.5, 0.1}, {1, 1}, {-0.5, 1.2}}, 1, -3, 0.5, -1},
        TranslateCase{"infiniteDeltaStopsAtTheLimit", rectangle(0, 0, 1, 1), kInfinity, -kInfinity,
                      1, -1},
        TranslateCase{"notANumberDoesNotMove", rectangle(0, 0, 1, 1), kNaN, 0.2, 0, 0.2}));

TEST(ProjectorWarp, translationLeavesCornersThatAreNotFiniteOutOfTheLimits)
{
    SarnProjectorWarp warp = rectangle(0, 0, 1.5, 1);
    // A NaN here must not spoil the limit found from the other corners. The largest finite x is
    // 1.5, so the request of 1 becomes 0.5 and the finite corners still move.
    warp.topLeft.x = kNaN;
    const SarnProjectorWarp moved = warp.translated(1, 0);
    EXPECT_TRUE(std::isnan(moved.topLeft.x));
    EXPECT_DOUBLE_EQ(moved.topRight.x, 2);
    EXPECT_DOUBLE_EQ(moved.bottomLeft.x, 0.5);
}

// Infinities go to the nearer end, and NaN goes to the lower one, -1, so a clamped point is always
// finite. Values already on -1 or 2 stay.
TEST(ProjectorPoint, clampingKeepsEachCoordinateWithinMinusOneToTwo)
{
    const struct
    {
        SarnProjectorPoint point;
        SarnProjectorPoint expected;
    } rows[] = {
        {{0.3, 1.7}, {0.3, 1.7}},           {{-1, 2}, {-1, 2}},       {{-1.5, 2.25}, {-1, 2}},
        {{kInfinity, -kInfinity}, {2, -1}}, {{kNaN, 0.5}, {-1, 0.5}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.point.clamped(), row.expected) << testing::PrintToString(row.point);
}

// number is what the caller asks for and index what the surface ends up with; they differ for
// numbers below one.
struct FactoryCase
{
    const char *name;
    SarnProjectorSurfaceKind kind;
    qint64 number;
    const char *id;
    const char *label;
    qint64 index;
};

void PrintTo(const FactoryCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProjectorSurfaceFactories : public testing::TestWithParam<FactoryCase>
{};

// The kind-specific factory and ofKind must agree. Beyond id and label, the check covers the
// preset warp and the colour, which is black for masks and absent for canvas surfaces.
TEST_P(ProjectorSurfaceFactories, numberIdLabelAndPresetTheSurface)
{
    const FactoryCase &c = GetParam();
    const bool isMask = c.kind == SarnProjectorSurfaceKind::Mask;
    const SarnProjectorSurface surface =
        isMask ? SarnProjectorSurface::mask(c.number) : SarnProjectorSurface::canvas(c.number);
    const SarnProjectorSurface expected{QString::fromUtf8(c.id),
                                        QString::fromUtf8(c.label),
                                        c.index,
                                        c.kind,
                                        SarnProjectorWarp::preset(c.index),
                                        isMask ? std::optional(u"#000000"_s) : std::nullopt};
    EXPECT_EQ(surface, expected);
    EXPECT_EQ(SarnProjectorSurface::ofKind(c.kind, c.number), expected);
}

// Labels pad the number to two digits while ids do not: 1 gives "Canvas 01" and "sarn-1". Longer
// numbers are kept whole, as with 123, and anything below 1 is raised to 1 for both kinds.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectorSurfaceFactories,
    testing::Values(
        FactoryCase{"firstCanvas", SarnProjectorSurfaceKind::Sarn, 1, "sarn-1", "Canvas 01", 1},
        FactoryCase{"zeroGivesOne", SarnProjectorSurfaceKind::Sarn, 0, "sarn-1", "Canvas 01", 1},
        FactoryCase{"negativeGivesOne", SarnProjectorSurfaceKind::Sarn, -7, "sarn-1", "Canvas 01",
                    1},
        FactoryCase{"threeDigits", SarnProjectorSurfaceKind::Sarn, 123, "sarn-123", "Canvas 123",
                    123},
        FactoryCase{"firstMask", SarnProjectorSurfaceKind::Mask, 1, "mask-1", "Mask 01", 1},
        FactoryCase{"twoDigitMask", SarnProjectorSurfaceKind::Mask, 12, "mask-12", "Mask 12", 12},
        FactoryCase{"maskBelowOne", SarnProjectorSurfaceKind::Mask, -1, "mask-1", "Mask 01", 1}));
