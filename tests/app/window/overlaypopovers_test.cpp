// The page's overlay interface reports in the window's popovers: a right click asks for a menu at
// the pointer, once, as an event.
#include "overlaywindowfixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace sarn::test;

namespace overlaypopovers_test {

using OverlayPopoversTest = OverlayWindowTest;

TEST_F(OverlayPopoversTest, aRightClickOnALayerAsksForItsMenuAtThePointerOnce)
{
    SarnOverlayUIRuntimeEvent event;
    event.selectedOverlayID = u"t"_s;
    event.selectedOverlayKind = u"text"_s;
    event.openPanel = u"context"_s;
    event.reason = u"context"_s;
    event.anchorRect = SarnOverlayUIRuntimeEvent::AnchorRect{10, 20, 30, 40};
    event.contextTarget = SarnOverlayUIRuntimeEvent::ContextTarget::fromDictionary(
        QJsonObject{{u"id"_s, u"t"_s}, {u"kind"_s, u"text"_s}, {u"selectKind"_s, u"text"_s}});
    ASSERT_TRUE(event.contextTarget.has_value());
    OverlayPopovers &popovers = state.overlayPopovers();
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
}

} // namespace overlaypopovers_test
