/*
 * Checks the arithmetic that places a sidebar in the viewer window and fits content beside it. A
 * stored text gives the sidebar's side, and the window's width limits how wide the sidebar may be.
 * The insets around the preview and the smallest window size then follow from side and width, with
 * the sidebar's width held between 260 and 440 in both. Larger tables run as parameterised suites,
 * where each row is a struct with a name that rowName turns into the test's name and PrintTo
 * prints on failure. Results are compared exactly, without a tolerance.
 */
#include <app/shell/layoutmetrics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

// Readable failures: gtest finds these through the types' own namespace.
inline void PrintTo(const SarnViewerContentInsets &insets, std::ostream *out)
{
    *out << "top " << insets.top << ", bottom " << insets.bottom << ", left " << insets.left
         << ", right " << insets.right;
}

inline void PrintTo(const SarnViewerSize &size, std::ostream *out)
{
    *out << size.width << " x " << size.height;
}

inline void PrintTo(const SarnViewerWidthRange &range, std::ostream *out)
{
    *out << range.lower << " ... " << range.upper;
}

// Named after the file, so files compiled together keep their helpers apart.
namespace layoutmetrics_test {

using namespace Qt::Literals::StringLiterals;

namespace Metrics = SarnViewerLayoutMetrics;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Cases are named after their table row.
template<typename Row>
std::string rowName(const testing::TestParamInfo<Row> &row)
{
    // GoogleTest accepts only letters, digits and underscores here and needs each name to be
    // unique within its suite, hence row names without spaces.
    return row.param.name;
}

TEST(SarnSidebarPlacement, readsOnlyTheExactRawTexts)
{
    EXPECT_EQ(sarn::sidebarPlacementFromRawValue(u"leading"_s), SarnSidebarPlacement::Leading);
    EXPECT_EQ(sarn::sidebarPlacementFromRawValue(u"trailing"_s), SarnSidebarPlacement::Trailing);
    // Matching is case-sensitive and trims nothing. Even "right" is refused, although a trailing
    // sidebar sits at the right edge.
    for (const QString &text : {u"Trailing"_s, u" leading"_s, u""_s, u"right"_s})
        EXPECT_EQ(sarn::sidebarPlacementFromRawValue(text), std::nullopt) << text.toStdString();

    for (const SarnSidebarPlacement placement :
         {SarnSidebarPlacement::Leading, SarnSidebarPlacement::Trailing}) {
        EXPECT_EQ(sarn::sidebarPlacementFromRawValue(sarn::sidebarPlacementRawValue(placement)),
                  placement);
    }
    EXPECT_EQ(sarn::defaultSidebarPlacement, SarnSidebarPlacement::Leading);
}

TEST(SarnSidebarPlacement, countsOnlyExactlyTrailingAsTrailing)
{
    EXPECT_TRUE(sarn::sidebarPlacementIsTrailing(u"trailing"_s));
    // Takes the raw text and has no failure result: unreadable text counts as not trailing, which
    // agrees with Leading as the default placement.
    for (const QString &text : {u"Trailing"_s, u"trailing "_s, u"leading"_s, u""_s, u"left"_s})
        EXPECT_FALSE(sarn::sidebarPlacementIsTrailing(text)) << text.toStdString();
}

TEST(SarnSidebarPlacement, mirrorsItsEdgeAlignmentsAndOffsetBetweenTheSides)
{
    using sarn::sidebarPlacementBottomAlignment, sarn::sidebarPlacementTopAlignment;
    constexpr SarnSidebarPlacement leading = SarnSidebarPlacement::Leading;
    constexpr SarnSidebarPlacement trailing = SarnSidebarPlacement::Trailing;

    EXPECT_EQ(sarn::sidebarPlacementEdge(leading), Qt::LeftEdge);
    EXPECT_EQ(sarn::sidebarPlacementEdge(trailing), Qt::RightEdge);
    EXPECT_EQ(sidebarPlacementTopAlignment(leading), Qt::AlignTop | Qt::AlignLeft);
    EXPECT_EQ(sidebarPlacementTopAlignment(trailing), Qt::AlignTop | Qt::AlignRight);
    EXPECT_EQ(sidebarPlacementBottomAlignment(leading), Qt::AlignBottom | Qt::AlignLeft);
    EXPECT_EQ(sidebarPlacementBottomAlignment(trailing), Qt::AlignBottom | Qt::AlignRight);
    // The opposite alignment of one side equals the plain top alignment of the other.
    EXPECT_EQ(sarn::sidebarPlacementOppositeTopAlignment(leading), Qt::AlignTop | Qt::AlignRight);
    EXPECT_EQ(sarn::sidebarPlacementOppositeTopAlignment(trailing), Qt::AlignTop | Qt::AlignLeft);
    // Unit points are fractions of the width and height with y at 0 for the top, so only x changes
    // with the side.
    EXPECT_EQ(sarn::sidebarPlacementTopUnitPoint(leading), QPointF(0, 0));
    EXPECT_EQ(sarn::sidebarPlacementTopUnitPoint(trailing), QPointF(1, 0));
    // The sign points into the window: positive moves right from the left edge, negative moves
    // left from the right edge.
    EXPECT_EQ(sarn::sidebarPlacementInwardOffset(leading), 11);
    EXPECT_EQ(sarn::sidebarPlacementInwardOffset(trailing), -11);
}

TEST(SarnViewerContentInsets, sumsTheirSidesPerAxis)
{
    // The order is top, bottom, left, right. Every pair of these four numbers has a different sum,
    // so adding the wrong two sides cannot give 3 or 8.
    const SarnViewerContentInsets insets{1, 2, 3, 5};
    EXPECT_EQ(insets.vertical(), 3);
    EXPECT_EQ(insets.horizontal(), 8);
}

struct WidthRangeCase
{
    const char *name;
    // Empty means that no window width is known; the upper limit is then the fixed maximum, 440.
    std::optional<double> windowWidth;
    double upper;
};

void PrintTo(const WidthRangeCase &row, std::ostream *out)
{
    *out << row.name;
}

class LayoutSidebarWidthRange : public testing::TestWithParam<WidthRangeCase>
{};

// The upper end never drops below 260. In a window 500 wide the range shrinks to the single width
// 260 instead of turning upside down.
TEST_P(LayoutSidebarWidthRange, startsAtTheMinimumAndNeverEmpties)
{
    EXPECT_EQ(Metrics::sidebarWidthRange(GetParam().windowWidth),
              (SarnViewerWidthRange{260, GetParam().upper}));
}

// Only the window of 800 gives a limit of its own, 384; the others end at 260 or 440. A width that
// is not a number must be caught before comparing, since every ordering comparison with it is
// false.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutSidebarWidthRange,
                         testing::Values(WidthRangeCase{"noWindowWidth", std::nullopt, 440},
                                         WidthRangeCase{"narrowWindowRaisedToTheMinimum", 500, 260},
                                         WidthRangeCase{"zeroWidthWindow", 0, 260},
                                         WidthRangeCase{"windowOf800", 800, 384},
                                         WidthRangeCase{"wideWindowCappedAtTheMaximum", 1000, 440},
                                         WidthRangeCase{"widthNotANumberCountsAsNoWidth",
                                                        notANumber, 440}),
                         rowName<WidthRangeCase>);

struct ClampCase
{
    const char *name;
    double width;
    std::optional<double> windowWidth;
    double expected;
};

void PrintTo(const ClampCase &row, std::ostream *out)
{
    *out << row.name;
}

class LayoutClampedSidebarWidth : public testing::TestWithParam<ClampCase>
{};

// The limits are those of sidebarWidthRange for the same window: 600 in a window of 800 comes down
// to 384, and 300 in a window of 400 comes down to 260. A sidebar width that is not a number gives
// the minimum, whereas such a window width counts as absent.
TEST_P(LayoutClampedSidebarWidth, keepsTheWidthInsideTheWindowsRange)
{
    EXPECT_EQ(Metrics::clampedSidebarWidth(GetParam().width, GetParam().windowWidth),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutClampedSidebarWidth,
                         testing::Values(ClampCase{"tooWideForTheWindow", 600, 800, 384},
                                         ClampCase{"tooNarrowWithoutAWindow", 100, std::nullopt,
                                                   260},
                                         ClampCase{"alreadyInside", 300, 1000, 300},
                                         ClampCase{"tooWideWithoutAWindow", 900, std::nullopt, 440},
                                         ClampCase{"windowNarrowerThanTheMinimum", 300, 400, 260},
                                         ClampCase{"widthNotANumber", notANumber, 800, 260}),
                         rowName<ClampCase>);

struct PreviewInsetsCase
{
    const char *name;
    bool sidebarShown;
    bool isTrailing;
    double sidebarWidth;
    SarnViewerContentInsets expected;
};

void PrintTo(const PreviewInsetsCase &row, std::ostream *out)
{
    *out << row.name;
}

class LayoutPreviewInsets : public testing::TestWithParam<PreviewInsetsCase>
{};

// The sidebar's side gets its clamped width plus 28: 300 gives 328, 200 counts as 260 and gives
// 288, 500 counts as 440 and gives 468. Without a sidebar, side and width have no effect: the top
// stays 80 and the other three are 3.
TEST_P(LayoutPreviewInsets, leaveRoomForTheSidebarOnItsSide)
{
    const PreviewInsetsCase &row = GetParam();
    EXPECT_EQ(Metrics::previewInsets(row.sidebarShown, row.isTrailing, row.sidebarWidth),
              row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutPreviewInsets,
    testing::Values(
        PreviewInsetsCase{"trailingSidebarOf300", true, true, 300, {80, 16, 16, 328}},
        PreviewInsetsCase{"leadingSidebarOf300", true, false, 300, {80, 16, 328, 16}},
        PreviewInsetsCase{"narrowSidebarCountsAsTheMinimum", true, true, 200, {80, 16, 16, 288}},
        PreviewInsetsCase{"wideSidebarCountsAsTheMaximum", true, false, 500, {80, 16, 468, 16}},
        PreviewInsetsCase{"hiddenSidebar", false, true, 300, {80, 3, 3, 3}},
        PreviewInsetsCase{"hiddenLeadingSidebar", false, false, 500, {80, 3, 3, 3}}),
    rowName<PreviewInsetsCase>);

TEST(SarnViewerLayoutMetrics, previewInsetsDefaultToTheDefaultSidebarWidth)
{
    EXPECT_EQ(Metrics::previewInsets(true, false), (SarnViewerContentInsets{80, 16, 312 + 28, 16}));
}

TEST(SarnViewerLayoutMetrics, sidebarInsetsHugTheSidebarsSide)
{
    // The argument says whether the sidebar is trailing. Its outer side gets 16 and the side
    // facing the preview 0.
    EXPECT_EQ(Metrics::sidebarInsets(false), (SarnViewerContentInsets{80, 16, 16, 0}));
    EXPECT_EQ(Metrics::sidebarInsets(true), (SarnViewerContentInsets{80, 16, 0, 16}));
}

// Only the part of the clamped width above 312 widens the window: 350 gives 760 + 38 = 798, and
// 500 counts as 440, giving 760 + 128 = 888. Narrower sidebars leave 760, and a hidden one makes
// the width irrelevant.
TEST(SarnViewerLayoutMetrics, minimumWindowSizeGrowsWithTheSidebarPastItsDefault)
{
    const struct
    {
        bool sidebarShown;
        double sidebarWidth;
        SarnViewerSize expected;
    } rows[] = {
        {true, 350, {798, 520}},  {true, 300, {760, 520}}, {true, 312, {760, 520}},
        {true, 500, {888, 520}},  {true, 100, {760, 520}}, {false, 500, {360, 390}},
        {false, 300, {360, 390}},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(Metrics::minimumWindowSize(row.sidebarShown, row.sidebarWidth), row.expected)
            << "shown " << row.sidebarShown << ", width " << row.sidebarWidth;
    }
    EXPECT_EQ(Metrics::minimumWindowSize(true), (SarnViewerSize{760, 520}));
}

struct AspectFitCase
{
    const char *name;
    // Width divided by height. Empty, zero, negative or not-a-number means there is no usable
    // ratio, and the box itself is the result.
    std::optional<double> ratio;
    double width;
    double height;
    SarnViewerSize expected;
};

void PrintTo(const AspectFitCase &row, std::ostream *out)
{
    *out << row.name;
}

class LayoutAspectFit : public testing::TestWithParam<AspectFitCase>
{};

// The largest size of the given ratio inside the box: ratio 2 in 1000 x 300 is limited by height
// and gives 600 x 300, in 400 x 300 by width and gives 400 x 200. The floor of one point wins over
// the ratio: 10000 in 100 x 100 would leave a height of 0.01, which becomes 1.
TEST_P(LayoutAspectFit, fitsTheRatioIntoABoxOfAtLeastOnePoint)
{
    const AspectFitCase &row = GetParam();
    EXPECT_EQ(Metrics::aspectFitSize(row.ratio, row.width, row.height), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutAspectFit,
    testing::Values(AspectFitCase{"limitedByHeight", 2, 1000, 300, {600, 300}},
                    AspectFitCase{"limitedByWidth", 2, 400, 300, {400, 200}},
                    AspectFitCase{"noRatioInATinyBox", std::nullopt, 0.5, 0, {1, 1}},
                    AspectFitCase{"negativeRatioKeepsTheBox", -1, 640, 480, {640, 480}},
                    AspectFitCase{"zeroRatioKeepsTheBox", 0, 640, 480, {640, 480}},
                    AspectFitCase{"ratioNotANumberKeepsTheBox", notANumber, 640, 480, {640, 480}},
                    AspectFitCase{"veryWideRatioKeepsOnePointOfHeight", 10000, 100, 100, {100, 1}},
                    AspectFitCase{
                        "boxNotANumberCountsAsOnePoint", 1, notANumber, notANumber, {1, 1}}),
    rowName<AspectFitCase>);

TEST(SarnViewerLayoutMetrics, storesTheSidebarUnderItsPreferenceKeys)
{
    // Spelled out, because a sidebar width or side saved under one key is not found under another.
    EXPECT_EQ(Metrics::sidebarWidthKey, u"SarnViewerSidebarWidth"_s);
    EXPECT_EQ(sarn::sidebarPlacementStorageKey, u"SarnViewerSidebarPlacement"_s);
}

} // namespace layoutmetrics_test
