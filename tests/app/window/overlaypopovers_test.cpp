// The page's overlay interface reports in the window's popovers: a right click asks for a menu at
// the pointer, once, as an event.
#include "overlayreporting.h"
#include "overlaywindowfixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace sarn::test;

namespace overlaypopovers_test {

using OverlayPopoversTest = OverlayWindowTest;

SarnOverlayUIRuntimeEvent contextReport()
{
    SarnOverlayUIRuntimeEvent event;
    event.selectedOverlayID = u"t"_s;
    event.selectedOverlayKind = u"text"_s;
    event.openPanel = u"context"_s;
    event.reason = u"context"_s;
    event.anchorRect = SarnOverlayUIRuntimeEvent::AnchorRect{10, 20, 30, 40};
    event.contextTarget = SarnOverlayUIRuntimeEvent::ContextTarget::fromDictionary(
        QJsonObject{{u"id"_s, u"t"_s}, {u"kind"_s, u"text"_s}, {u"selectKind"_s, u"text"_s}});
    return event;
}

TEST_F(OverlayPopoversTest, aRightClickOnALayerAsksForItsMenuAtThePointerOnce)
{
    SarnOverlayUIRuntimeEvent event = contextReport();
    ASSERT_TRUE(event.contextTarget.has_value());
    OverlayPopovers &popovers = state.overlayPopovers();
    PressesByHand hand;
    popovers.setSecondaryPresses(&hand);
    hand.press();
    popovers.setOptionsPresented(true);
    QSignalSpy requests(&popovers, &OverlayPopovers::contextMenuRequested);
    popovers.handleInterfaceReport(event, {300, 200});
    EXPECT_EQ(popovers.contextTarget(), event.contextTarget);
    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(state.overlayPopovers().contextMenuScreenPoint(), QPointF(300, 200));
    EXPECT_EQ(state.overlayPopovers().anchorRect(), event.anchorRect);
    EXPECT_EQ(state.session().overlaySelection().id, u"t"_s);
    EXPECT_FALSE(state.overlayPopovers().isOptionsPresented());

    // The menu closing is no new request.
    event.openPanel.reset();
    popovers.handleInterfaceReport(event, {300, 200});
    EXPECT_EQ(popovers.contextTarget(), std::nullopt);
    EXPECT_EQ(requests.count(), 1);
    popovers.setSecondaryPresses(nullptr);
}

// A tool can post the page's report of a right click by itself: the menu opens only for a press
// the window saw, one menu per press, while the report's selection stands.
TEST_F(OverlayPopoversTest, aMenuOpensOnlyForAPressOfTheUsersOwn)
{
    OverlayPopovers &popovers = state.overlayPopovers();
    QSignalSpy requests(&popovers, &OverlayPopovers::contextMenuRequested);
    popovers.handleInterfaceReport(contextReport(), {300, 200});
    EXPECT_EQ(requests.count(), 0) << "no watch of the user's presses";
    EXPECT_EQ(popovers.contextTarget(), std::nullopt);
    EXPECT_EQ(state.session().overlaySelection().id, u"t"_s);

    PressesByHand hand;
    popovers.setSecondaryPresses(&hand);
    popovers.handleInterfaceReport(contextReport(), {300, 200});
    EXPECT_EQ(requests.count(), 0) << "no press";
    hand.press();
    popovers.handleInterfaceReport(contextReport(), {300, 200});
    EXPECT_EQ(requests.count(), 1) << "a press";
    EXPECT_TRUE(popovers.contextTarget().has_value());
    popovers.closeContextMenu();
    popovers.handleInterfaceReport(contextReport(), {300, 200});
    EXPECT_EQ(requests.count(), 1) << "the same press again";
    EXPECT_EQ(popovers.contextTarget(), std::nullopt);
    popovers.setSecondaryPresses(nullptr);
}

// The page's guides of the selected overlay become what the window draws over the canvas, and a
// new document starts without them.
TEST_F(OverlayPopoversTest, theGuidesThePageReportsAreDrawnUntilANewDocumentOpens)
{
    CanvasOverlayGuides &guides = state.overlayGuides();
    QSignalSpy changes(&guides, &CanvasOverlayGuides::guidesChanged);
    EXPECT_FALSE(guides.isShown());
    SarnOverlayGuides reported;
    reported.frame = QRectF(10, 20, 200, 100);
    reported.rotation = 30;
    reported.lineWidth = 1.5;
    reported.handleSize = 12;
    reported.handles = {{u"nw"_s, {10, 20}}, {u"rotate"_s, {110, -10}}};
    guides.show(reported);
    guides.show(reported);
    EXPECT_EQ(changes.count(), 1) << "the same guides again change nothing";
    EXPECT_TRUE(guides.isShown());
    EXPECT_EQ(guides.frame(), QRectF(10, 20, 200, 100));
    EXPECT_DOUBLE_EQ(guides.rotation(), 30);
    EXPECT_DOUBLE_EQ(guides.lineWidth(), 1.5);
    EXPECT_DOUBLE_EQ(guides.handleSize(), 12);
    EXPECT_FALSE(guides.isTyping());
    const QVariantList handles = guides.handles();
    ASSERT_EQ(handles.size(), 2);
    EXPECT_EQ(handles[1].toMap().value(u"name"_s).toString(), u"rotate"_s);
    EXPECT_DOUBLE_EQ(handles[1].toMap().value(u"y"_s).toDouble(), -10);

    openDocument();
    EXPECT_FALSE(guides.isShown());
    EXPECT_TRUE(guides.handles().isEmpty());
}

} // namespace overlaypopovers_test
