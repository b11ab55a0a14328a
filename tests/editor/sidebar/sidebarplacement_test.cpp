#include <editor/sidebar/sidebarplacement.h>

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace sarn;
using Side = SarnSidebarPlacement;

namespace {

// Records every platform request in order, as text.
struct FeedbackLog
{
    QStringList events;

    SidebarFeedback feedback()
    {
        SidebarFeedback made;
        made.playHaptic = [this](SidebarHaptic pattern) {
            events.append(pattern == SidebarHaptic::Generic     ? u"generic"_s
                          : pattern == SidebarHaptic::Alignment ? u"alignment"_s
                                                                : u"level"_s);
        };
        made.pushCursor = [this](SidebarCursor cursor) {
            events.append(cursor == SidebarCursor::OpenHand ? u"push hand"_s : u"push resize"_s);
        };
        made.popCursor = [this] { events.append(u"pop"_s); };
        return made;
    }
};

// The window's clamp for an editor area: 260 up to max(260, min(440, 0.48 x width)).
SidebarWidthBounds windowRange(double editorWidth)
{
    return {260, std::max(260.0, std::min(440.0, 0.48 * editorWidth))};
}

struct ResizeCase
{
    const char *name;
    Side side;
    QList<double> translations;
    QList<double> expectedWidths;
};

void PrintTo(const ResizeCase &row, std::ostream *out)
{
    *out << row.name;
}

class SidebarResizeEdgeDrag : public testing::TestWithParam<ResizeCase>
{};

} // namespace

TEST_P(SidebarResizeEdgeDrag, measuresFromTheStartWidthAndClampsToTheRange)
{
    const ResizeCase &row = GetParam();
    QList<double> widths;
    FeedbackLog log;
    SidebarResizeEdge edge([&](double width) { widths.append(width); }, log.feedback());
    double current = 312;
    for (double translation : row.translations) {
        // The window hands back what it stored; the drag still measures from its start.
        edge.dragChanged(translation, current, windowRange(1000), row.side);
        current = widths.last();
    }
    edge.dragEnded();
    EXPECT_EQ(widths, row.expectedWidths);
    EXPECT_EQ(log.events, (QStringList{u"alignment"_s, u"generic"_s}));
    EXPECT_FALSE(edge.dragStartWidth().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SidebarResizeEdgeDrag,
    testing::Values(
        ResizeCase{"leading widens to the right", Side::Leading, {10, 40}, {322, 352}},
        ResizeCase{"trailing widens to the left", Side::Trailing, {-10, -40}, {322, 352}},
        ResizeCase{"trailing narrows to the right", Side::Trailing, {30}, {282}},
        ResizeCase{"pinned at the minimum while outside", Side::Leading, {-100, -200}, {260, 260}},
        ResizeCase{
            "pinned at the window maximum", Side::Leading, {300, 500, 20}, {440, 440, 332}}));

TEST(SidebarResizeEdge, doubleClickAsksForTheDefaultWidthWhichTheWindowClamps)
{
    double stored = 0;
    FeedbackLog log;
    // An editor area 600 wide allows at most 288.
    SidebarResizeEdge edge([&](double width) { stored = windowRange(600).clamped(width); },
                           log.feedback());
    edge.doubleClicked();
    EXPECT_DOUBLE_EQ(stored, 288);
    EXPECT_EQ(log.events, QStringList{u"level"_s});
}

TEST(SidebarResizeEdge, pushesAndPopsTheResizeCursorInBalance)
{
    FeedbackLog log;
    SidebarResizeEdge edge(nullptr, log.feedback());
    edge.setHovering(true);
    edge.setHovering(true);
    edge.setHovering(false);
    edge.setHovering(false);
    edge.setHovering(true);
    edge.disappeared();
    edge.disappeared();
    EXPECT_EQ(log.events, (QStringList{u"push resize"_s, u"pop"_s, u"push resize"_s, u"pop"_s}));
    EXPECT_FALSE(edge.isHovering());
    EXPECT_EQ(SidebarResizeEdge::stripOffsetX(Side::Leading), 11);
    EXPECT_EQ(SidebarResizeEdge::stripOffsetX(Side::Trailing), -11);
}

TEST(SidebarPlacementDrag, choosesTrailingFromTheMiddleOfTheEditorAreaOn)
{
    EXPECT_EQ(SidebarPlacementDrag::candidateSide(499.9, 1000), Side::Leading);
    EXPECT_EQ(SidebarPlacementDrag::candidateSide(500, 1000), Side::Trailing);
    EXPECT_EQ(SidebarPlacementDrag::candidateSide(-20, 1000), Side::Leading);
    EXPECT_EQ(sarn::sidebarPlacementFromRawValue(u"trailing"_s), Side::Trailing);
    EXPECT_EQ(sarn::sidebarPlacementFromRawValue(u"Trailing"_s), std::nullopt);
    EXPECT_EQ(sarn::sidebarPlacementRawValue(Side::Leading), u"leading"_s);
}

TEST(SidebarPlacementDrag, ticksOncePerCrossingAndCommitsTheSideUnderTheEndLocation)
{
    QList<Side> requests;
    FeedbackLog log;
    SidebarPlacementDrag drag([&](Side side) { requests.append(side); }, log.feedback());
    // Under the minimum distance nothing starts.
    drag.dragChanged({103, 20}, {3, 0}, 1000, Side::Leading, false);
    EXPECT_FALSE(drag.isDragging());
    drag.dragChanged({200, 20}, {100, 0}, 1000, Side::Leading, false);
    drag.dragChanged({600, 20}, {500, 0}, 1000, Side::Leading, false);
    drag.dragChanged({650, 20}, {550, 0}, 1000, Side::Leading, false);
    drag.dragChanged({400, 20}, {300, 0}, 1000, Side::Leading, false);
    drag.dragChanged({700, 20}, {600, 0}, 1000, Side::Leading, false);
    EXPECT_EQ(drag.targetPlacement(), Side::Trailing);
    drag.dragEnded({700, 20}, 1000, Side::Leading);
    EXPECT_EQ(requests, QList<Side>{Side::Trailing});
    EXPECT_EQ(log.events, (QStringList{u"alignment"_s, u"alignment"_s, u"alignment"_s,
                                       u"alignment"_s, u"level"_s}));
    EXPECT_FALSE(drag.isDragging());
    EXPECT_EQ(drag.panelOffsetX(1000, 312), 0);
}

TEST(SidebarPlacementDrag, releasedOnItsOwnSideKeepsTheSideAndSpringsBack)
{
    QList<Side> requests;
    FeedbackLog log;
    SidebarPlacementDrag drag([&](Side side) { requests.append(side); }, log.feedback());
    drag.dragChanged({850, 20}, {-50, 0}, 1000, Side::Trailing, false);
    EXPECT_DOUBLE_EQ(drag.panelOffsetX(1000, 312), -50);
    EXPECT_DOUBLE_EQ(drag.panelScale(false), 0.986);
    EXPECT_DOUBLE_EQ(drag.panelScale(true), 1);
    drag.dragEnded({850, 20}, 1000, Side::Trailing);
    EXPECT_EQ(requests, QList<Side>{Side::Trailing});
    EXPECT_EQ(log.events, (QStringList{u"alignment"_s, u"generic"_s}));
    EXPECT_EQ(drag.translationX(), 0);
    EXPECT_DOUBLE_EQ(drag.panelScale(false), 1);
}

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
    for (const Row &row : rows) {
        SidebarPlacementDrag drag(nullptr, {});
        const double startX = row.start == Side::Leading ? 10 : row.containerWidth - 10;
        drag.dragChanged({startX + row.translation, 0}, {row.translation, 0}, row.containerWidth,
                         row.start, false);
        EXPECT_DOUBLE_EQ(drag.panelOffsetX(row.containerWidth, 312), row.expected)
            << row.translation << " in " << row.containerWidth;
    }
}

TEST(SidebarPlacementDrag, withNoTravelTheSideStillChangesOnRelease)
{
    QList<Side> requests;
    SidebarPlacementDrag drag([&](Side side) { requests.append(side); }, {});
    drag.dragChanged({250, 0}, {240, 0}, 330, Side::Leading, false);
    EXPECT_EQ(drag.panelOffsetX(330, 312), 0);
    drag.dragEnded({250, 0}, 330, Side::Leading);
    EXPECT_EQ(requests, QList<Side>{Side::Trailing});
}

TEST(SidebarPlacementDrag, whileLockedShowsTheHandButNeverMovesThePanel)
{
    QList<Side> requests;
    FeedbackLog log;
    SidebarPlacementDrag drag([&](Side side) { requests.append(side); }, log.feedback());
    drag.setHeaderHovering(true);
    drag.dragChanged({800, 0}, {700, 0}, 1000, Side::Leading, true);
    drag.dragEnded({800, 0}, 1000, Side::Leading);
    drag.setHeaderHovering(false);
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(log.events, (QStringList{u"push hand"_s, u"pop"_s}));
}

// A recording that starts mid-drag removes the gesture; the panel must not stay lifted.
TEST(SidebarPlacementDrag, aLockArrivingMidDragCancelsItWithoutMoving)
{
    QList<Side> requests;
    SidebarPlacementDrag drag([&](Side side) { requests.append(side); }, {});
    drag.dragChanged({400, 0}, {300, 0}, 1000, Side::Leading, false);
    ASSERT_TRUE(drag.isDragging());
    drag.dragChanged({700, 0}, {600, 0}, 1000, Side::Leading, true);
    EXPECT_FALSE(drag.isDragging());
    EXPECT_EQ(drag.panelOffsetX(1000, 312), 0);
    EXPECT_DOUBLE_EQ(drag.panelScale(false), 1);
    drag.dragEnded({700, 0}, 1000, Side::Leading);
    EXPECT_TRUE(requests.isEmpty());
}

TEST(SidebarPlacementDrag, popsTheHandCursorWhenThePanelDisappears)
{
    FeedbackLog log;
    SidebarPlacementDrag drag(nullptr, log.feedback());
    drag.setHeaderHovering(true);
    drag.disappeared();
    drag.disappeared();
    EXPECT_EQ(log.events, (QStringList{u"push hand"_s, u"pop"_s}));
}

TEST(SidebarPanelMotion, reduceMotionFinishesWithinOneHundredthOfASecond)
{
    EXPECT_EQ(sidebarPanelMotion(true), SidebarMotion::easeOut(0.01));
    EXPECT_EQ(sidebarPanelMotion(false), SidebarMotion::spring(0.3, 0.84, 0));
    EXPECT_EQ(SidebarPlacementDrag::scaleAnchor(Side::Trailing), QPointF(1, 0));
}
