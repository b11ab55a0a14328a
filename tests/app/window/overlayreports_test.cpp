// The page's overlay reports in the window: a canvas edit of the shown load becomes one undo
// step (none for a sync) and is not sent back, an undo sends the state before it to the page, a
// report of another load changes nothing, and a right click asks for a menu at the pointer.
#include "overlaywindowfixture.h"

#include <app/window/overlayreports.h>
#include <editor/session/undohistory.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace sarn::test;

namespace {

// Reads the load id and the undo history once, after the fixture has opened its document, so a
// test can report for the shown load or for another and count undo steps.
class OverlayReportsTest : public OverlayWindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: the id and the history below must be those of the session
        // it leaves open.
        OverlayWindowTest::SetUp();
        shownLoad = session().loadID();
        undo = &session().undoHistory();
    }

    QUuid shownLoad;
    UndoHistory *undo = nullptr;
};

TEST_F(OverlayReportsTest, aCanvasEditOfTheShownLoadIsOneUndoStepThatSendsTheStateBackWhenUndone)
{
    // A copy of its own: addingTextOverlay returns a changed state and leaves this one as it was,
    // so it can be compared after the undo.
    const SarnOverlayState before = runtime().overlayState();
    const SarnOverlayState dragged = before.addingTextOverlay();
    session().handleOverlayReport({dragged, u"update"_s}, shownLoad);
    EXPECT_EQ(runtime().overlayState(), dragged);
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_TRUE(sent->overlayUpdates.empty()) << "the page shows what it reported already";

    // Nothing was sent so far, so the single update counted below is the one the undo made.
    undo->performUndo();
    EXPECT_EQ(runtime().overlayState(), before);
    ASSERT_EQ(sent->overlayUpdates.size(), 1u);
    EXPECT_EQ(sent->overlayUpdates.back().state, before);
    undo->performRedo();
    EXPECT_EQ(runtime().overlayState(), dragged);
    EXPECT_EQ(sent->overlayUpdates.back().state, dragged);
}

TEST_F(OverlayReportsTest, aSyncReportIsStoredWithoutAnUndoStep)
{
    const SarnOverlayState synced = runtime().overlayState().addingTextOverlay();
    session().handleOverlayReport({synced, u"sync"_s}, shownLoad);
    EXPECT_EQ(runtime().overlayState(), synced);
    EXPECT_EQ(undoDepth(), 0);
}

TEST_F(OverlayReportsTest, aReportOfAnotherLoadChangesNothing)
{
    const SarnOverlayState before = runtime().overlayState();
    const SarnOverlayState edited = before.addingTextOverlay();
    // A fresh id matches no session, and the null id checks that a report without a load is not
    // taken for the shown one.
    for (const QUuid &load : {QUuid::createUuid(), QUuid()}) {
        session().handleOverlayReport({edited, u"update"_s}, load);
        EXPECT_EQ(runtime().overlayState(), before);
        EXPECT_EQ(undoDepth(), 0);
    }
}

TEST_F(OverlayReportsTest, aRightClickOnALayerAsksForItsMenuAtThePointer)
{
    SarnOverlayUIRuntimeEvent event;
    event.selectedOverlayID = u"t"_s;
    event.selectedOverlayKind = u"text"_s;
    event.openPanel = u"context"_s;
    event.reason = u"context"_s;
    event.anchorRect = SarnOverlayUIRuntimeEvent::AnchorRect{10, 20, 30, 40};
    event.contextTarget = SarnOverlayUIRuntimeEvent::ContextTarget::fromDictionary(
        QJsonObject{{u"id"_s, u"t"_s}, {u"kind"_s, u"text"_s}, {u"selectKind"_s, u"text"_s}});
    // Without this check two empty targets would compare equal below and the test would pass with
    // no target at all.
    ASSERT_TRUE(event.contextTarget.has_value());
    // Opened beforehand, so that the last expectation shows that the report closed it.
    state.setIsOverlayOptionsPopoverPresented(true);
    // The pointer lies outside the anchor rectangle, so a menu placed by the rectangle would not
    // pass for one at the pointer.
    sarn::applyCanvasOverlayUIReport(state, event, {300, 200});
    EXPECT_EQ(state.nativeOverlayContextTarget(), event.contextTarget);
    EXPECT_TRUE(state.nativeOverlayContextMenuRequestID().has_value());
    EXPECT_EQ(state.nativeOverlayContextMenuScreenPoint(), QPointF(300, 200));
    EXPECT_EQ(state.nativeOverlayPopoverAnchorRect(), event.anchorRect);
    EXPECT_EQ(state.session().overlaySelection().id, u"t"_s);
    EXPECT_FALSE(state.isOverlayOptionsPopoverPresented());
}

} // namespace
