/*
 * Checks how a dragged projector corner snaps to nearby corner coordinates, with the two axes
 * decided apart. Each table row gives the warps of two surfaces, the corner being dragged, the raw
 * pointer position and the frame size. The parameterised test builds a two-surface state from the
 * row and compares the snapped point with the expected one. List order matters here, because a tie
 * between two candidates is settled by which one comes later.
 */
#include "projectorprinting.h"

#include <projection/projectorstate.h>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace projectorsnapping_test {

using namespace Qt::Literals::StringLiterals;

// Corners go in walk order, clockwise from the top left, as the warp's aggregate initialisation
// takes them; swapping two would give a crossed shape.
SarnProjectorWarp rectangle(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// The reach is twelve points divided by each side: 12 / 1000 = 0.012 and 12 / 500 = 0.024.
const QSizeF kFrame(1000, 500); // thresholds of 0.012 across and 0.024 down

struct SnapCase
{
    const char *name;
    SarnProjectorWarp dragged; // sarn-1, last in the list
    SarnProjectorWarp other;   // sarn-2, first in the list
    SarnProjectorCorner corner;
    SarnProjectorPoint point;
    QSizeF frame;
    SarnProjectorPoint expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// SnapCase; failures then show the row's name instead of raw bytes.
void PrintTo(const SnapCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProjectorCornerSnapping : public testing::TestWithParam<SnapCase>
{};

TEST_P(ProjectorCornerSnapping, pullsEachAxisToTheNearestOtherCorner)
{
    const SnapCase &c = GetParam();
    SarnProjectorState state;
    // Puts sarn-2 in front of the default sarn-1. It has to come before the warp edits, since
    // updateWarp ignores an id that is not in the list.
    state.createCopy();
    state.updateWarp(u"sarn-2"_s, c.other);
    state.updateWarp(u"sarn-1"_s, c.dragged);
    EXPECT_EQ(state.snappedPoint(u"sarn-1"_s, c.corner, c.point, c.frame), c.expected);
}

const SarnProjectorWarp kFull = rectangle(0, 0, 1, 1);
constexpr auto kTopLeft = SarnProjectorCorner::TopLeft;

// In the tie row the frame of 40 gives a reach of 12 / 40 = 0.3; 0.25 and 0.75 both lie 0.25 from
// 0.5, and the later wins. The row about the dragged surface keeps x at 0.305 although the
// corner's own stored 0.3 is just 0.005 away, so a corner never pulls on itself. With an empty
// frame the reach is 12: x = -20 is 20 away from 0, stays unsnapped and is clamped to -1
// afterwards. Clamping first would have brought it within reach of 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectorCornerSnapping,
    testing::Values(SnapCase{"acrossOnlyWhenNothingIsNearDown",
                             kFull,
                             rectangle(0.5, 0.2, 0.8, 0.3),
                             kTopLeft,
                             {0.503, 0.7},
                             kFrame,
                             {0.5, 0.7}},
                    SnapCase{"downWithinItsOwnLargerThreshold",
                             kFull,
                             rectangle(0.5, 0.68, 0.8, 0.9),
                             kTopLeft,
                             {0.503, 0.7},
                             kFrame,
                             {0.5, 0.68}},
                    SnapCase{"notDownJustPastTheThreshold",
                             kFull,
                             rectangle(0.5, 0.675, 0.8, 0.9),
                             kTopLeft,
                             {0.503, 0.7},
                             kFrame,
                             {0.5, 0.7}},
                    SnapCase{"toTheNearerOfTwoCandidates",
                             kFull,
                             rectangle(0.495, 0.2, 0.506, 0.3),
                             kTopLeft,
                             {0.503, 0.7},
                             kFrame,
                             {0.506, 0.7}},
                    SnapCase{"notToALaterButFartherCandidate",
                             kFull,
                             rectangle(0.502, 0.2, 0.51, 0.3),
                             kTopLeft,
                             {0.503, 0.7},
                             kFrame,
                             {0.502, 0.7}},
                    SnapCase{"toTheLaterOfTwoEquallyNearCandidates",
                             kFull,
                             {{0.25, 0.0625}, {0.75, 0.0625}, {0.9, 0.9375}, {0.9, 0.9375}},
                             kTopLeft,
                             {0.5, 0.5},
                             QSizeF(40, 40),
                             {0.75, 0.5}},
                    SnapCase{"toOtherCornersOfTheDraggedSurfaceButNotItself",
                             {{0.3, 0.4}, {0.9, 0.1}, {0.95, 0.9}, {0.1, 0.405}},
                             rectangle(0.6, 0.6, 0.7, 0.7),
                             kTopLeft,
                             {0.305, 0.41},
                             kFrame,
                             {0.305, 0.405}},
                    SnapCase{"toTheSameCornerOfAnotherSurface",
                             kFull,
                             rectangle(0.3, 0.4, 0.7, 0.7),
                             kTopLeft,
                             {0.305, 0.41},
                             kFrame,
                             {0.3, 0.4}},
                    SnapCase{"clampedIntoTheCornerRange",
                             kFull,
                             rectangle(0.3, 0.4, 0.7, 0.7),
                             kTopLeft,
                             {2.5, -3},
                             kFrame,
                             {2, -1}},
                    SnapCase{"anEmptyFrameCountsAsOnePoint",
                             kFull,
                             rectangle(0.25, 0.25, 0.75, 0.75),
                             kTopLeft,
                             {-20, 0.5},
                             QSizeF(0, 0),
                             {-1, 0.75}}));

} // namespace projectorsnapping_test
