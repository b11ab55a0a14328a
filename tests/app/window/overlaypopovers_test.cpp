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

} // namespace overlaypopovers_test
