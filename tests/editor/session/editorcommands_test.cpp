// The session's commands as anything outside the sidebar uses them (an input device, the phone
// remote, projection): no sidebar, no window, only the session and what it sends the renderer.
#include "glowdocument.h"

#include <editor/session/editorcommands.h>
#include <support/recordedcommands.h>

#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using sarn::test::GlowSession;
using sarn::test::number;

namespace editorcommands_test {

// Needs at least one text overlay in the state, since last() must not be called on an empty array.
QString lastTextOverlayID(const SarnOverlayState &state)
{
    return state.textOverlayObjects().last().toObject().value(u"id"_s).toString();
}

// The document starts with a speed of 2, which is the value the undo has to bring back. Each step
// is checked twice: in the runtime's values and in the update that went to the renderer.
TEST(EditorCommands, aControlChangeAnUndoAndARedoReachTheRendererWithoutASidebar)
{
    GlowSession window;
    sarn::test::RecordedCommands sent(window.runtime);
    EditorCommands &commands = window.session->commands();

    EXPECT_TRUE(commands.setControlValue(u"speed"_s, number(7)));
    EXPECT_EQ(window.runtime.controlValues().value(u"speed"_s), number(7));
    ASSERT_EQ(sent.controlUpdates.size(), 1u);
    // The update lists only the control that changed, not all the values of the document.
    EXPECT_EQ(sent.controlUpdates.back().entries,
              (QList<SarnControlUpdate::Entry>{{u"speed"_s, number(7)}}));
    EXPECT_TRUE(window.session->isDirty());
    EXPECT_TRUE(commands.canUndo());

    commands.undo();
    EXPECT_EQ(window.runtime.controlValues().value(u"speed"_s), number(2));
    // The undo has to send the old value as well, or the page would go on showing 7 while the
    // session holds 2.
    EXPECT_EQ(sent.controlUpdates.back().entries,
              (QList<SarnControlUpdate::Entry>{{u"speed"_s, number(2)}}));
    // The flag follows the content: back at the loaded value the document counts as unchanged, and
    // the redo below makes it dirty again.
    EXPECT_FALSE(window.session->isDirty());
    EXPECT_TRUE(commands.canRedo());

    commands.redo();
    EXPECT_EQ(window.runtime.controlValues().value(u"speed"_s), number(7));
    EXPECT_TRUE(window.session->isDirty());
}

TEST(EditorCommands, movingAnOverlayLayerIsOneStepTheRendererGetsAndAnUndoTakesBack)
{
    GlowSession window;
    EditorCommands &commands = window.session->commands();
    // Two overlays, so that the last one has a layer to trade places with. This happens before the
    // recorder is made and the steps are counted, so neither includes the setup.
    commands.applyOverlayState(
        window.runtime.overlayState().addingTextOverlay().addingTextOverlay());
    const SarnOverlayState added = window.runtime.overlayState();
    const QString moved = lastTextOverlayID(added);
    const QStringList order = added.overlayLayerOrder();
    // A layer at index 0 could not move backward. As indexOf gives -1 for a missing id, this also
    // proves that the overlay takes part in the layer order.
    ASSERT_GE(order.indexOf(moved), 1);
    sarn::test::RecordedCommands sent(window.runtime);
    const qsizetype steps = window.undoModel.undoStack().size();

    commands.moveOverlayLayer(moved, NativeOverlayLayerMoveDirection::Backward);

    const QStringList after = window.runtime.overlayState().overlayLayerOrder();
    EXPECT_EQ(after.indexOf(moved), order.indexOf(moved) - 1) << after.join(u',').toStdString();
    // Compared as sets, which ignore the order: the move may shift layers but must neither drop
    // one nor bring in another.
    EXPECT_EQ(QSet<QString>(after.cbegin(), after.cend()),
              QSet<QString>(order.cbegin(), order.cend()));
    EXPECT_EQ(window.undoModel.undoStack().size(), steps + 1);
    ASSERT_EQ(sent.overlayUpdates.size(), 1u);
    EXPECT_EQ(sent.overlayUpdates.back().state, window.runtime.overlayState());

    // The undo restores the whole overlay state, so the layer order returns with it, and the page
    // is sent that same state.
    commands.undo();
    EXPECT_EQ(window.runtime.overlayState(), added);
    EXPECT_EQ(sent.overlayUpdates.back().state, added);
}

TEST(EditorCommands, aRatioChoiceShapesTheCanvasFromItsTextAndIsUndone)
{
    GlowSession window;
    EditorCommands &commands = window.session->commands();
    // The signal stands for a choice made through the command; the undo steps further down change
    // the ratio without raising it.
    QSignalSpy edited(window.session.get(), &EditorSession::canvasRatioEdited);

    commands.selectAspectRatio(u"1:1"_s);
    // The choice is written with a colon but stored with a slash, and the preview gets the
    // quotient: "1:1" becomes "1/1" and 1.0.
    EXPECT_EQ(window.session->canvas().aspectRatio, u"1/1"_s);
    EXPECT_EQ(window.session->previewAspectRatio(), 1.0);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_TRUE(window.session->isDirty());

    // A free canvas has no ratio to hold the preview to, so the result is an empty optional
    // instead of a number.
    commands.selectAspectRatio(u"free"_s);
    EXPECT_EQ(window.session->previewAspectRatio(), std::nullopt);

    // Each choice was a step of its own: the first undo goes from free to 1/1, the second from 1/1
    // to the loaded 16/9.
    commands.undo();
    commands.undo();
    EXPECT_EQ(window.session->canvas().aspectRatio, u"16/9"_s);
    EXPECT_EQ(window.session->previewAspectRatio(), 16.0 / 9.0);
    EXPECT_EQ(edited.count(), 2) << "an undo step is no choice of the user's";
    EXPECT_FALSE(window.session->isDirty());
}

// Both commands report the unknown key by returning false. The value must not be stored under it
// either, as it would then sit among the control values with no control behind it.
TEST(EditorCommands, aKeyTheDocumentLacksChangesNothing)
{
    GlowSession window;
    sarn::test::RecordedCommands sent(window.runtime);
    EditorCommands &commands = window.session->commands();
    EXPECT_FALSE(commands.setControlValue(u"nowhere"_s, number(1)));
    EXPECT_FALSE(commands.triggerControlAction(u"nowhere"_s));
    EXPECT_FALSE(window.runtime.controlValues().contains(u"nowhere"_s));
    EXPECT_TRUE(sent.controlUpdates.empty());
    EXPECT_TRUE(sent.controlActions.empty());
    EXPECT_FALSE(commands.canUndo());
}

// Every row runs one command on a session with no open document and expects no undo step, no
// update, the same canvas and a clear dirty flag.
TEST(EditorCommands, doNothingWithoutADocument)
{
    // A real control from a document that is not open in the session, so the first two rows are
    // turned down for want of a document and not because the control is unusable.
    const SarnControl speed = sarn::test::controlNamed(sarn::test::glowDocument(), u"speed"_s);
    const struct
    {
        const char *name;
        std::function<void(EditorCommands &)> command;
    } cases[] = {
        {"value", [&](EditorCommands &c) { c.setControlValue(speed, number(5)); }},
        {"action", [&](EditorCommands &c) { c.triggerControlAction(speed); }},
        {"ratio", [](EditorCommands &c) { c.selectAspectRatio(u"1:1"_s); }},
        {"resolution", [](EditorCommands &c) { c.applyCustomRenderResolution(800, 600, true); }},
        {"effects", [](EditorCommands &c) { c.disableAllPostEffects(); }},
        {"overlay",
         [](EditorCommands &c) { c.applyOverlayState(SarnOverlayState().addingTextOverlay()); }},
        {"undo", [](EditorCommands &c) { c.undo(); }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A new session for each row, so that a change made by one command cannot show up as the
        // failure of another.
        GlowSession window(false);
        sarn::test::RecordedCommands sent(window.runtime);
        const SarnCanvasRecord canvas = window.session->canvas();

        row.command(window.session->commands());

        EXPECT_FALSE(window.undoModel.canUndo());
        EXPECT_TRUE(sent.controlUpdates.empty());
        EXPECT_TRUE(sent.controlActions.empty());
        EXPECT_TRUE(sent.overlayUpdates.empty());
        EXPECT_EQ(window.session->canvas(), canvas);
        EXPECT_FALSE(window.session->isDirty());
    }
}

} // namespace editorcommands_test
