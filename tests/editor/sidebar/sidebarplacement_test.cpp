/*
 * Tests the panel's resize edge and its placement drag directly, without QML. Each test passes one
 * request log in both constructor places, so requests and feedback land in lists whose order can
 * be compared. Sizes and the current side are handed in with each call, while the objects keep the
 * state of the running drag and the hovering between calls. A drag is therefore a series of
 * dragChanged calls closed by dragEnded, and several tests check that nothing is left over
 * afterwards.
 */
#include "sidebarrequestlog.h"

#include <editor/sidebar/sidebarplacement.h>

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace sarn;
using Side = SarnSidebarPlacement;

namespace {

// The window's clamp for an editor area: 260 up to max(260, min(440, 0.48 x width)).
SidebarWidthBounds windowRange(double editorWidth)
{
    // The outer max keeps the upper bound from falling below the lower one. Width 1000 gives 480,
    // cut to 440; 600 gives 288; 400 gives 192, raised to 260.
    return {260, std::max(260.0, std::min(440.0, 0.48 * editorWidth))};
}

// One resize drag: the translations are fed in order, each counted from the start of the drag, and
// each has its expected width at the same position.
struct ResizeCase
{
    const char *name;
    Side side;
    QList<double> translations;
    QList<double> expectedWidths;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResizeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ResizeCase &row, std::ostream *out)
{
    *out << row.name;
}

class SidebarResizeEdgeDrag : public testing::TestWithParam<ResizeCase>
{};

} // namespace

// After 10 the width is 322, and the next translation of 40 must give 312 + 40 = 352. Measuring
// from the width handed back would give 362 and make the edge run ahead of the pointer.
TEST_P(SidebarResizeEdgeDrag, measuresFromTheStartWidthAndClampsToTheRange)
{
    const ResizeCase &row = GetParam();
    test::SidebarRequestLog window;
    SidebarResizeEdge edge(window, window);
    double current = 312;
    for (double translation : row.translations) {
        // The window hands back what it stored; the drag still measures from its start.
        edge.dragChanged(translation, current, windowRange(1000), row.side);
        current = window.widthLog.last();
    }
    edge.dragEnded();
    EXPECT_EQ(window.widthLog, row.expectedWidths);
    // One tick at the start and one at the end, however many moves lie between them.
    EXPECT_EQ(window.feedbackLog, (QStringList{u"alignment"_s, u"generic"_s}));
    // The start width must be forgotten, or the next drag would measure from this one's.
    EXPECT_FALSE(edge.dragStartWidth().has_value());
}

// In the last case 612 and 812 are both cut to 440, but 20 then gives 332. The pointer's distance
// beyond the limit is not lost, so the edge stays under the pointer on the way back.
INSTANTIATE_TEST_SUITE_P(
    Cases, SidebarResizeEdgeDrag,
    testing::Values(
        ResizeCase{"leading widens to the right", Side::Leading, {10, 40}, {322, 352}},
        ResizeCase{"trailing widens to the left", Side::Trailing, {-10, -40}, {322, 352}},
        ResizeCase{"trailing narrows to the right", Side::Trailing, {30}, {282}},
        ResizeCase{"pinned at the minimum while outside", Side::Leading, {-100, -200}, {260, 260}},
        ResizeCase{
            "pinned at the window maximum", Side::Leading, {300, 500, 20}, {440, 440, 332}}));

// doubleClicked gets no range, so the edge sends the plain default and leaves the limit to the
// window.
TEST(SidebarResizeEdge, doubleClickAsksForTheDefaultWidthWhichTheWindowClamps)
{
    test::SidebarRequestLog window;
    SidebarResizeEdge edge(window, window);
    edge.doubleClicked();
    ASSERT_EQ(window.widthLog.size(), 1);
    // An editor area 600 wide allows at most 288.
    EXPECT_DOUBLE_EQ(windowRange(600).clamped(window.widthLog.first()), 288);
    EXPECT_EQ(window.feedbackLog, QStringList{u"level"_s});
}

// Each push needs exactly one pop; a missing pop would leave the resize cursor showing away from
// the edge. Repeated hover reports must therefore change nothing.
TEST(SidebarResizeEdge, pushesAndPopsTheResizeCursorInBalance)
{
    test::SidebarRequestLog window;
    SidebarResizeEdge edge(window, window);
    edge.setHovering(true);
    edge.setHovering(true);
    edge.setHovering(false);
    edge.setHovering(false);
    edge.setHovering(true);
    // The panel goes away while still hovered, so no leave report will follow and this call has to
    // pop the cursor. The second call finds nothing to pop.
    edge.disappeared();
    edge.disappeared();
    EXPECT_EQ(window.feedbackLog,
              (QStringList{u"push resize"_s, u"pop"_s, u"push resize"_s, u"pop"_s}));
    EXPECT_FALSE(edge.isHovering());
    EXPECT_EQ(SidebarResizeEdge::stripOffsetX(Side::Leading), 11);
    EXPECT_EQ(SidebarResizeEdge::stripOffsetX(Side::Trailing), -11);
}

TEST(SidebarPlacementDrag, choosesTrailingFromTheMiddleOfTheEditorAreaOn)
{
    EXPECT_EQ(SidebarPlacementDrag::candidateSide(499.9, 1000), Side::Leading);
    // The middle itself belongs to the trailing side.
    EXPECT_EQ(SidebarPlacementDrag::candidateSide(500, 1000), Side::Trailing);
    EXPECT_EQ(SidebarPlacementDrag::candidateSide(-20, 1000), Side::Leading);
    EXPECT_EQ(sarn::sidebarPlacementFromRawValue(u"trailing"_s), Side::Trailing);
    // Raw values are matched with their case, and an unknown one gives no side instead of a
    // default.
    EXPECT_EQ(sarn::sidebarPlacementFromRawValue(u"Trailing"_s), std::nullopt);
    EXPECT_EQ(sarn::sidebarPlacementRawValue(Side::Leading), u"leading"_s);
}

TEST(SidebarPlacementDrag, ticksOncePerCrossingAndCommitsTheSideUnderTheEndLocation)
{
    test::SidebarRequestLog window;
    SidebarPlacementDrag drag(window, window);
    // Under the minimum distance nothing starts.
    drag.dragChanged({103, 20}, {3, 0}, 1000, Side::Leading, false);
    EXPECT_FALSE(drag.isDragging());
    // The first tick marks the start of the drag. The moves to 600, 400 and 700 each cross the
    // middle at 500 and tick again, while 650 stays on the same side and does not: four alignments
    // in all.
    drag.dragChanged({200, 20}, {100, 0}, 1000, Side::Leading, false);
    drag.dragChanged({600, 20}, {500, 0}, 1000, Side::Leading, false);
    drag.dragChanged({650, 20}, {550, 0}, 1000, Side::Leading, false);
    drag.dragChanged({400, 20}, {300, 0}, 1000, Side::Leading, false);
    drag.dragChanged({700, 20}, {600, 0}, 1000, Side::Leading, false);
    EXPECT_EQ(drag.targetPlacement(), Side::Trailing);
    // The drag ends on another side than the current one, which gives the level tick; ending on
    // its own side gives the generic one.
    drag.dragEnded({700, 20}, 1000, Side::Leading);
    EXPECT_EQ(window.sideLog, QList<Side>{Side::Trailing});
    EXPECT_EQ(window.feedbackLog, (QStringList{u"alignment"_s, u"alignment"_s, u"alignment"_s,
                                               u"alignment"_s, u"level"_s}));
    EXPECT_FALSE(drag.isDragging());
    EXPECT_EQ(drag.panelOffsetX(1000, 312), 0);
}

TEST(SidebarPlacementDrag, releasedOnItsOwnSideKeepsTheSideAndSpringsBack)
{
    test::SidebarRequestLog window;
    SidebarPlacementDrag drag(window, window);
    drag.dragChanged({850, 20}, {-50, 0}, 1000, Side::Trailing, false);
    EXPECT_DOUBLE_EQ(drag.panelOffsetX(1000, 312), -50);
    EXPECT_DOUBLE_EQ(drag.panelScale(false), 0.986);
    EXPECT_DOUBLE_EQ(drag.panelScale(true), 1);
    drag.dragEnded({850, 20}, 1000, Side::Trailing);
    // The side is sent to the window even though it did not change.
    EXPECT_EQ(window.sideLog, QList<Side>{Side::Trailing});
    EXPECT_EQ(window.feedbackLog, (QStringList{u"alignment"_s, u"generic"_s}));
    EXPECT_EQ(drag.translationX(), 0);
    EXPECT_DOUBLE_EQ(drag.panelScale(false), 1);
}

// The panel may move only towards the other side, so the offset stays within 0 to 656 from leading
// and -656 to 0 from trailing.
TEST(SidebarPlacementDrag, followsThePointerTowardsTheOtherSideOnlyWithinTheTravel)
{
    struct Row
    {
        Side start;
        double translation;
        double containerWidth;
        double expected;
    };
    // Travel for 1000 wide and a 312 panel: 1000 - 312 - 32 = 656.
    const Row rows[] = {
        {Side::Leading, 100, 1000, 100}, {Side::Leading, -100, 1000, 0},
        {Side::Leading, 900, 1000, 656}, {Side::Trailing, -900, 1000, -656},
        {Side::Trailing, 100, 1000, 0},  {Side::Leading, 200, 330, 0}, // no room
    };
    // Each row gets its own drag, so no start state carries over. With a container of 330 the
    // travel would be 330 - 312 - 32 = -14, which counts as none.
    for (const Row &row : rows) {
        test::SidebarRequestLog window;
        SidebarPlacementDrag drag(window, window);
        const double startX = row.start == Side::Leading ? 10 : row.containerWidth - 10;
        drag.dragChanged({startX + row.translation, 0}, {row.translation, 0}, row.containerWidth,
                         row.start, false);
        EXPECT_DOUBLE_EQ(drag.panelOffsetX(row.containerWidth, 312), row.expected)
            << row.translation << " in " << row.containerWidth;
    }
}

// The side follows the pointer, not the panel's offset: 250 lies past the middle at 165 although
// the panel could not move.
TEST(SidebarPlacementDrag, withNoTravelTheSideStillChangesOnRelease)
{
    test::SidebarRequestLog window;
    SidebarPlacementDrag drag(window, window);
    drag.dragChanged({250, 0}, {240, 0}, 330, Side::Leading, false);
    EXPECT_EQ(drag.panelOffsetX(330, 312), 0);
    drag.dragEnded({250, 0}, 330, Side::Leading);
    EXPECT_EQ(window.sideLog, QList<Side>{Side::Trailing});
}

TEST(SidebarPlacementDrag, whileLockedShowsTheHandButNeverMovesThePanel)
{
    test::SidebarRequestLog window;
    SidebarPlacementDrag drag(window, window);
    drag.setHeaderHovering(true);
    // The last argument is the lock. No drag starts under it, so the end that follows has nothing
    // to commit and gives no tick.
    drag.dragChanged({800, 0}, {700, 0}, 1000, Side::Leading, true);
    drag.dragEnded({800, 0}, 1000, Side::Leading);
    drag.setHeaderHovering(false);
    EXPECT_TRUE(window.sideLog.isEmpty());
    EXPECT_EQ(window.feedbackLog, (QStringList{u"push hand"_s, u"pop"_s}));
}

// A recording that starts mid-drag removes the gesture; the panel must not stay lifted.
TEST(SidebarPlacementDrag, aLockArrivingMidDragCancelsItWithoutMoving)
{
    test::SidebarRequestLog window;
    SidebarPlacementDrag drag(window, window);
    drag.dragChanged({400, 0}, {300, 0}, 1000, Side::Leading, false);
    ASSERT_TRUE(drag.isDragging());
    drag.dragChanged({700, 0}, {600, 0}, 1000, Side::Leading, true);
    EXPECT_FALSE(drag.isDragging());
    EXPECT_EQ(drag.panelOffsetX(1000, 312), 0);
    EXPECT_DOUBLE_EQ(drag.panelScale(false), 1);
    // The release may still arrive after the cancel; with no drag running it must not ask for a
    // side.
    drag.dragEnded({700, 0}, 1000, Side::Leading);
    EXPECT_TRUE(window.sideLog.isEmpty());
}

// The same balance as for the resize cursor: one pop for the push, even if the panel reports its
// going twice.
TEST(SidebarPlacementDrag, popsTheHandCursorWhenThePanelDisappears)
{
    test::SidebarRequestLog window;
    SidebarPlacementDrag drag(window, window);
    drag.setHeaderHovering(true);
    drag.disappeared();
    drag.disappeared();
    EXPECT_EQ(window.feedbackLog, (QStringList{u"push hand"_s, u"pop"_s}));
}

TEST(SidebarPanelMotion, reduceMotionFinishesWithinOneHundredthOfASecond)
{
    EXPECT_EQ(sidebarPanelMotion(true), SidebarMotion::easeOut(0.01));
    EXPECT_EQ(sidebarPanelMotion(false), SidebarMotion::spring(0.3, 0.84, 0));
    // The anchor is in unit coordinates: x 1, y 0 is the top right corner, so a trailing panel
    // shrinks towards its own edge.
    EXPECT_EQ(SidebarPlacementDrag::scaleAnchor(Side::Trailing), QPointF(1, 0));
}
