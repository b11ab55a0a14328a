// Projection mode in the session: what reaches the renderer and when, and what it never touches
// (the undo history, the dirty state, the file's editor state).
#include "glowdocument.h"

#include <editor/session/editorcommands.h>
#include <editor/session/editorprojection.h>
#include <editor/sidebar/sidebarcards.h>
#include <support/recordedcommands.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using sarn::test::GlowSession;

namespace editorprojection_test {

// A full-size warp moved sideways by dx; different distances let a test tell which of several
// warps arrived.
SarnProjectorWarp shifted(double dx)
{
    return SarnProjectorWarp::full().translated(dx, 0);
}

bool cardIsOpen(const EditorRuntime &runtime)
{
    return runtime.expandedSidebarCardIDs().contains(SarnSidebarCard::projectionID());
}

TEST(EditorProjection, enteringSendsTheStateWithTheCanvasRatioAndOpensTheCard)
{
    GlowSession window;
    sarn::test::RecordedCommands sent(window.runtime);

    window.session->commands().enterProjection();

    ASSERT_EQ(sent.projectorUpdates.size(), 1u);
    // A reference into the recorder's list, so it is read before leaving projection adds another
    // entry.
    const SarnProjectorState &state = sent.projectorUpdates.back().state;
    EXPECT_TRUE(state.mode);
    // Two empty optionals would compare equal, so the next check proves something only once a
    // ratio is known to be there.
    ASSERT_TRUE(state.canvasAspectRatio.has_value());
    EXPECT_EQ(state.canvasAspectRatio, window.session->projection().canvasAspectRatio());
    EXPECT_TRUE(cardIsOpen(window.runtime));

    window.session->commands().leaveProjection();
    ASSERT_EQ(sent.projectorUpdates.size(), 2u);
    EXPECT_FALSE(sent.projectorUpdates.back().state.mode);
    EXPECT_FALSE(cardIsOpen(window.runtime));
}

// The runtime's mode is checked along with the recorder, so the command must neither send the
// state nor quietly switch the mode on.
TEST(EditorProjection, withoutADocumentProjectionDoesNotStart)
{
    GlowSession window(false);
    sarn::test::RecordedCommands sent(window.runtime);
    window.session->commands().enterProjection();
    EXPECT_FALSE(window.runtime.projectorState().mode);
    EXPECT_TRUE(sent.projectorUpdates.empty());
}

// Warp changes are held back and sent together 16 ms after the first of a burst; a later change
// replaces the waiting warp but does not start the wait again.
TEST(EditorProjection, aWarpDragLeavesAtMostOncePer16MsWithItsNewestWarp)
{
    GlowSession window;
    EditorCommands &commands = window.session->commands();
    commands.enterProjection();
    // Made after projection was entered, so the update sent on entering is not counted.
    sarn::test::RecordedCommands sent(window.runtime);

    // The three warps come at 0, 5 and 15 ms. Nothing may leave before 16 ms, and then it is a
    // single update with the 0.3 warp. Were the wait started again by each change, nothing would
    // leave until 31 ms.
    commands.updateProjectorWarp(u"sarn-1"_s, shifted(0.1));
    window.clock.advance(5ms);
    commands.updateProjectorWarp(u"sarn-1"_s, shifted(0.2));
    window.clock.advance(10ms);
    commands.updateProjectorWarp(u"sarn-1"_s, shifted(0.3));
    EXPECT_TRUE(sent.projectorUpdates.empty());
    window.clock.advance(1ms);
    ASSERT_EQ(sent.projectorUpdates.size(), 1u);
    EXPECT_EQ(sent.projectorUpdates.back().state.surfaces.first().warp, shifted(0.3));

    // The next burst starts its own 16 ms; the last step of a drag always arrives.
    commands.updateProjectorWarp(u"sarn-1"_s, shifted(0.4));
    window.clock.advance(15ms);
    EXPECT_EQ(sent.projectorUpdates.size(), 1u);
    window.clock.advance(1ms);
    ASSERT_EQ(sent.projectorUpdates.size(), 2u);
    EXPECT_EQ(sent.projectorUpdates.back().state.surfaces.first().warp, shifted(0.4));
}

TEST(EditorProjection, otherEditsLeaveAtOnceAndARefusedOneStillSendsTheState)
{
    GlowSession window;
    EditorCommands &commands = window.session->commands();
    commands.enterProjection();
    sarn::test::RecordedCommands sent(window.runtime);

    commands.createProjectorMask();
    ASSERT_EQ(sent.projectorUpdates.size(), 1u);
    EXPECT_EQ(sent.projectorUpdates.back().state.activeSurfaceID, u"mask-1"_s);
    // A copy takes the next number, so "sarn-1" gives "sarn-2". An unknown surface gives no id,
    // yet the state is sent all the same.
    EXPECT_EQ(commands.duplicateProjectorSurface(u"sarn-1"_s), u"sarn-2"_s);
    EXPECT_EQ(commands.duplicateProjectorSurface(u"nothing"_s), std::nullopt);
    commands.removeProjectorSurface(u"sarn-2"_s);
    commands.removeProjectorSurface(u"sarn-1"_s); // the last canvas surface stays
    // One update for each of the five calls: the mask, two duplications and two removals, counting
    // the failed copy and the refused removal.
    ASSERT_EQ(sent.projectorUpdates.size(), 5u);
    EXPECT_EQ(sent.projectorUpdates.back().state, window.runtime.projectorState());
    // What remains is "sarn-1", which could not be removed, and the mask.
    EXPECT_EQ(window.runtime.projectorState().surfaces.size(), 2);
}

TEST(EditorProjection, editsRecordNoUndoStepLeaveTheDocumentCleanAndAreNeverSaved)
{
    GlowSession window;
    EditorCommands &commands = window.session->commands();
    // The bytes a save would give before any projection edit, kept to compare with those after.
    const QByteArray saved =
        window.session->document()->applyingEditorState(window.session->editorState());
    const qsizetype steps = window.undoModel.undoStack().size();

    commands.enterProjection();
    commands.createProjectorCopy();
    commands.updateProjectorMaskColor(u"mask-1"_s, u"#112233"_s);
    commands.updateProjectorWarp(u"sarn-2"_s, shifted(0.2));
    // Lets the waiting warp go out, so the checks below also cover the delayed send and not just
    // the immediate edits.
    window.clock.advance(16ms);
    commands.toggleProjectorWireframe();

    EXPECT_EQ(window.undoModel.undoStack().size(), steps);
    EXPECT_FALSE(window.session->isDirty());
    const QByteArray written =
        window.session->document()->applyingEditorState(window.session->editorState());
    // Equal bytes mean that nothing of the projection got into the file's editor state; the
    // searches after it name the traces that would give it away.
    EXPECT_EQ(written, saved);
    EXPECT_FALSE(written.contains("sarn-2"));
    EXPECT_FALSE(written.contains("projector"));
    EXPECT_FALSE(written.contains("surfaces"));
}

TEST(EditorProjection, aResetDropsThePendingWarpAndSendsTheDefaultState)
{
    GlowSession window;
    EditorCommands &commands = window.session->commands();
    commands.enterProjection();
    commands.createProjectorCopy();
    // Left waiting on purpose, with no time passing before the reset, so that there is a delayed
    // send for the reset to cancel.
    commands.updateProjectorWarp(u"sarn-2"_s, shifted(0.2));
    sarn::test::RecordedCommands sent(window.runtime);

    commands.resetProjection();
    // Longer than the 16 ms wait: a send that was still scheduled would happen here and show up as
    // a second update, bringing back state that the reset had cleared.
    window.clock.advance(20ms);

    ASSERT_EQ(sent.projectorUpdates.size(), 1u);
    EXPECT_EQ(sent.projectorUpdates.back().state, SarnProjectorState::defaultState());
    EXPECT_EQ(window.runtime.projectorState(), SarnProjectorState::defaultState());
    EXPECT_FALSE(window.session->projection().isFlushScheduled());
    EXPECT_FALSE(cardIsOpen(window.runtime));
}

} // namespace editorprojection_test
