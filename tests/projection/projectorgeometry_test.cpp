/*
 * Checks where the projected canvas lands inside a layer and which surface lies under a point. The
 * canvas cases form a table run through one parameterised test, which copies each row into a fresh
 * state and compares the resulting rectangle. The hit tests build their states by the same calls
 * that create and remove surfaces, or by setting the corners directly. Points are given in units
 * of the layer, from 0 to 1.
 */
#include "projectorprinting.h"

#include <projection/projectorgeometry.h>

#include <gtest/gtest.h>

namespace projectorgeometry_test {

using namespace Qt::Literals::StringLiterals;

struct CanvasCase
{
    const char *name;
    std::optional<double> ratio; // the state's
    // A fraction of the layer taken off each side, although the state's field says percent: 0.075
    // of 1000 is 75.
    double inset;
    std::optional<double> fallback;
    QSizeF layer;
    QRectF expected;
};

// Googletest finds this by the argument's namespace, so it must stay beside CanvasCase.
void PrintTo(const CanvasCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProjectionCanvasRect : public testing::TestWithParam<CanvasCase>
{};

// For the first row the inset leaves 850 x 425. At 16:9 a height of 425 needs a width of 755.56,
// which fits, and centring gives x = (1000 - 755.56) / 2 = 122.22.
TEST_P(ProjectionCanvasRect, centresTheCanvasOfItsRatioInTheInsetArea)
{
    const CanvasCase &c = GetParam();
    SarnProjectorState state;
    state.canvasAspectRatio = c.ratio;
    state.canvasInsetPercent = c.inset;
    const QRectF rect = sarn::projectionCanvasRect(state, c.layer, c.fallback);
    // The table's values are rounded to two decimals, hence the tolerance.
    EXPECT_NEAR(rect.x(), c.expected.x(), 0.01);
    EXPECT_NEAR(rect.y(), c.expected.y(), 0.01);
    EXPECT_NEAR(rect.width(), c.expected.width(), 0.01);
    EXPECT_NEAR(rect.height(), c.expected.height(), 0.01);
}

// The row names become test names, so they may hold only letters, digits and underscores. Two rows
// show bounds: an inset of 0.01 acts as 0.02, and a ratio of 0.01 as 0.05, since 21.25 / 425 =
// 0.05.
INSTANTIATE_TEST_SUITE_P(
    Layers, ProjectionCanvasRect,
    testing::Values(
        CanvasCase{"wideRatioIsLimitedByHeight",
                   16.0 / 9,
                   0.075,
                   {},
                   {1000, 500},
                   {122.22, 37.5, 755.56, 425}},
        CanvasCase{"squareRatio", 1.0, 0.075, {}, {1000, 500}, {287.5, 37.5, 425, 425}},
        CanvasCase{"noRatioFillsTheInsetArea", {}, 0.075, {}, {1000, 500}, {75, 37.5, 850, 425}},
        CanvasCase{"theFallbackStandsInForANoneRatio",
                   {},
                   0.075,
                   1.0,
                   {1000, 500},
                   {287.5, 37.5, 425, 425}},
        CanvasCase{"aSmallInsetKeeps96Percent", {}, 0.01, {}, {1000, 500}, {20, 10, 960, 480}},
        CanvasCase{"aRatioBelowTheLeastTakesIt",
                   0.01,
                   0.075,
                   {},
                   {1000, 500},
                   {489.375, 37.5, 21.25, 425}},
        CanvasCase{"anEmptyLayerCountsAsOnePoint", {}, 0.075, {}, {0, 0}, {0, 0, 1, 1}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ProjectorSurfaceAt, findsTheFirstQuadHoldingThePointByTheEvenOddRule)
{
    SarnProjectorState state;
    state.createCopy(); // sarn-2 (inset 0.14) first, over sarn-1 (full)
    state.createMask(); // mask-1 (full) first of all
    // The full mask would otherwise be the first hit for both points inside the layer.
    state.removeSurface(u"mask-1"_s);
    EXPECT_EQ(sarn::projectorSurfaceAt(state, {0.5, 0.5}), u"sarn-2"_s);
    // Lies outside the copy's inset of 0.14, so the search goes on to the full canvas beneath.
    EXPECT_EQ(sarn::projectorSurfaceAt(state, {0.05, 0.05}), u"sarn-1"_s);
    EXPECT_EQ(sarn::projectorSurfaceAt(state, {1.5, 0.5}), std::nullopt);

    // A bow tie: its crossed halves hold points, the notches between them none.
    SarnProjectorState crossed;
    crossed.surfaces.first().warp = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    EXPECT_EQ(sarn::projectorSurfaceAt(crossed, {0.2, 0.5}), u"sarn-1"_s);
    // Going right from this point crosses one diagonal at x = 0.8 and the edge at x = 1: two
    // crossings, an even number, so it is outside.
    EXPECT_EQ(sarn::projectorSurfaceAt(crossed, {0.5, 0.2}), std::nullopt);

    // A quad squashed to a line holds nothing.
    SarnProjectorState flat;
    flat.surfaces.first().warp = {{0, 0.5}, {1, 0.5}, {1, 0.5}, {0, 0.5}};
    EXPECT_EQ(sarn::projectorSurfaceAt(flat, {0.5, 0.5}), std::nullopt);
}

} // namespace projectorgeometry_test
