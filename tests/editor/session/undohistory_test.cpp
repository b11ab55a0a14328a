/*
 * Drives undo and redo and checks what came back, which records went out and what became of the
 * dirty flag. A test either edits through the editing operations, which register their own
 * snapshots, or calls record() and then changes the runtime or the session directly. Undo swaps
 * the current state for the one in the snapshot and sends the differences, with at most one record
 * of a kind. Time is a clock the tests advance by hand, so merging and batching do not depend on
 * how fast the test runs.
 */
#include "glowdocument.h"

#include <editor/session/undohistory.h>
#include <runtime/editorclock.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <support/recordedcommands.h>

#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace undohistory_test {

using Entries = QList<SarnControlUpdate::Entry>;
using Values = QMap<QString, SarnControlValue>;

using sarn::test::glowDocumentText;
using sarn::test::number;

SarnControlValue text(const QString &value)
{
    return SarnControlValue::fromText(value);
}

// How many outbound records of each kind left during a test.
struct Sent
{
    // The order of the four counts matters, since the tests write them by position: Sent{1, 0, 0,
    // 0} is one control update and nothing else.
    int controls = 0;
    int assets = 0;
    int typography = 0;
    int overlays = 0;

    // Lets a test compare all four counts at once, so that an unexpected record of another kind
    // fails it too.
    bool operator==(const Sent &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Sent.
// Without it a failed comparison would print the raw bytes.
void PrintTo(const Sent &sent, std::ostream *out)
{
    *out << "{controls " << sent.controls << ", assets " << sent.assets << ", typography "
         << sent.typography << ", overlays " << sent.overlays << "}";
}

// The history of a freshly loaded, clean document shown at 16:9.
struct Window : sarn::test::GlowSession
{
    Sent sent;
    // The last record of each kind sent.
    std::optional<SarnControlUpdate> controlUpdate;
    // Empty until the first record of its kind arrives, so a test may read through it only after a
    // record was sent.
    std::optional<SarnAssetUpdate> assetUpdate;
    std::optional<SarnTypographyUpdate> typographyUpdate;
    std::optional<SarnOverlayUpdate> overlayUpdate;
    // Bound to the session that the base class has already built by the time the members are
    // initialised. It belongs to that session and must not be used beyond it.
    UndoHistory &history = session->undoHistory();

    // Listening starts when the base class is done, so nothing sent while the document was loading
    // is counted. The callbacks hold this pointer, which is why a Window has to stay where it was
    // built.
    Window()
    {
        sarn::test::onRecord<SarnControlUpdate>(runtime, &runtime,
                                                [this](const SarnControlUpdate &update) {
                                                    ++sent.controls;
                                                    controlUpdate = update;
                                                });
        sarn::test::onRecord<SarnAssetUpdate>(runtime, &runtime,
                                              [this](const SarnAssetUpdate &update) {
                                                  ++sent.assets;
                                                  assetUpdate = update;
                                              });
        sarn::test::onRecord<SarnTypographyUpdate>(runtime, &runtime,
                                                   [this](const SarnTypographyUpdate &update) {
                                                       ++sent.typography;
                                                       typographyUpdate = update;
                                                   });
        sarn::test::onRecord<SarnOverlayUpdate>(runtime, &runtime,
                                                [this](const SarnOverlayUpdate &update) {
                                                    ++sent.overlays;
                                                    overlayUpdate = update;
                                                });
    }

    // What an editing operation does first.
    void record(const std::optional<SarnUndoCoalescingKey> &key = std::nullopt)
    {
        // The snapshot is taken before the change and is the state an undo returns to. Called
        // after the change, it would record the new state and the undo would find no difference.
        undoModel.registerSnapshot(editing.currentUndoSnapshot(), key);
    }
    Entries lastControlEntries() const
    {
        // Gives an empty list when no update was sent, so that a comparison fails cleanly where
        // reading the empty optional would be undefined.
        return controlUpdate ? controlUpdate->entries : Entries();
    }
};

// The speed starts at 2 and goes to 3, 4, 5 and 6. The gap is measured from the change before, not
// from the start of the step: the 5 comes 900 ms after the 3 and still merges, and a gap of
// exactly 500 ms still counts. That leaves two steps, so the undos give 5 and then 2. The toggle
// and the menu make a step for each change, even 100 ms apart.
TEST(UndoHistory, undoesMergedStreamsAsOneStepAndEachToggleOrChoiceChangeAlone)
{
    const struct
    {
        const char *key;
        // Runs in parallel with the list of changes: entry i is the time that passes before change
        // i.
        QList<std::chrono::milliseconds> gaps; // before each change
        QList<SarnControlValue> changes;
        // Its length is also the number of steps expected on the stack.
        QList<SarnControlValue> afterEachUndo;
    } cases[] = {
        // Three within 0.5 s of each other merge; 0.6 s later a new step begins.
        {"speed",
         {0ms, 400ms, 500ms, 600ms},
         {number(3), number(4), number(5), number(6)},
         {number(5), number(2)}},
        {"glow",
         {0ms, 100ms},
         {SarnControlValue::fromBool(true), SarnControlValue::fromBool(false)},
         {SarnControlValue::fromBool(true), SarnControlValue::fromBool(false)}},
        {"mode", {0ms, 100ms}, {text(u"b"_s), text(u"a"_s)}, {text(u"b"_s), text(u"a"_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // A new window for each case, since the stack and the clock carry over from one edit to
        // the next.
        Window window;
        const SarnControl control = window.control(QString::fromUtf8(c.key));
        for (qsizetype i = 0; i < c.changes.size(); ++i) {
            window.clock.advance(c.gaps.at(i));
            window.editing.setControlValue(control, c.changes.at(i));
        }
        EXPECT_EQ(window.undoModel.undoStack().size(), c.afterEachUndo.size());
        for (const SarnControlValue &expected : c.afterEachUndo) {
            window.clock.advance(20ms);
            window.history.performUndo();
            EXPECT_EQ(window.runtime.controlValues().value(control.key), expected);
        }
        // The listed undos must use up the stack; a step left over would mean a change had not
        // been merged.
        EXPECT_FALSE(window.undoModel.canUndo());
    }
}

// Even with no step to go back to, undo and redo end the running merge, so that the next edit
// starts a step of its own. Everything else, the dirty flag included, stays as it was.
TEST(UndoHistory, doesNothingButForgetTheCoalescingStateWhenTheStackIsEmpty)
{
    // Wrapping the member functions lets one loop run the same checks on both.
    const std::function<void(UndoHistory &)> steps[] = {&UndoHistory::performUndo,
                                                        &UndoHistory::performRedo};
    for (const auto &step : steps) {
        Window window;
        // Key and time are set by hand, as if an edit had just been registered; otherwise there
        // would be nothing to forget.
        window.undoModel.setLastCoalescingKey(SarnUndoCoalescingKey::control(u"speed"_s));
        window.undoModel.setLastRegisteredAt(window.clock.currentDateTime());
        // The document is really unchanged, so working the flag out anew would clear it. Finding
        // it still set afterwards shows that an empty step leaves it alone.
        window.runtime.setIsDocumentDirty(true);
        const SarnEditorUndoSnapshot before = window.editing.currentUndoSnapshot();

        step(window.history);

        EXPECT_EQ(window.editing.currentUndoSnapshot(), before);
        EXPECT_EQ(window.sent, Sent());
        EXPECT_TRUE(window.runtime.isDocumentDirty());
        EXPECT_EQ(window.undoModel.lastCoalescingKey(), std::nullopt);
        EXPECT_EQ(window.undoModel.lastRegisteredAt(), std::nullopt);
    }
}

// The clock stands still, so time cannot separate the edits. 3 and 4 form one step and the undo
// returns to 2; 5 and 6 then form a second step, whose undo returns to 2 again. If the key
// outlived the first undo, the 5 would merge into a step that is no longer on the stack and could
// not be undone.
TEST(UndoHistory, startsANewStepAfterAnUndoEvenWithTheSameKeyAtOnce)
{
    Window window;
    const SarnControl speed = window.control(u"speed"_s);
    window.editing.setControlValue(speed, number(3));
    window.editing.setControlValue(speed, number(4));
    window.history.performUndo();
    window.editing.setControlValue(speed, number(5));
    window.editing.setControlValue(speed, number(6));

    window.history.performUndo();
    EXPECT_EQ(window.runtime.controlValues().value(u"speed"_s), number(2));
}

// Ratio, preview ratio and resolution are part of the snapshot but have no record in Sent, so an
// undo that changes just these leaves the four counts at zero.
TEST(UndoHistory, restoresRatioPreviewRatioAndResolutionWithoutSendingAnything)
{
    Window window;
    const SarnRenderResolution resolution = window.session->canvas().renderResolution;
    window.record();
    SarnCanvasRatioState square = window.session->canvas().ratioState({});
    square.selectedAspectRatio = u"1/1"_s;
    square.selectedRenderResolution =
        SarnRenderResolution(SarnRenderResolution::Mode::Custom, 800, 800, true, u"16:9"_s);
    window.session->setCanvasRatio(square);
    // Makes sure the edit took effect, as the undo would otherwise have nothing to prove.
    ASSERT_EQ(window.session->previewAspectRatio(), 1.0);

    window.history.performUndo();

    EXPECT_EQ(window.session->canvas().aspectRatio, u"16/9"_s);
    EXPECT_EQ(window.session->previewAspectRatio(), 16.0 / 9.0);
    EXPECT_EQ(window.session->canvas().renderResolution, resolution);
    EXPECT_EQ(window.sent, Sent());
    // The layout did not differ, so the undo must not set it again.
    EXPECT_EQ(window.layoutSets, 0);
    // The restored state equals the saved one, so the document counts as clean.
    EXPECT_FALSE(window.runtime.isDocumentDirty());
}

// The undo goes from the edited values to the recorded ones. "alpha" is missing from the edited
// values and is sent, "glow" and "speed" differ and are sent, "mode" is equal and left out. "zeta"
// exists just in the edited values: it disappears from the runtime, but no entry tells of it.
TEST(UndoHistory, sendsOnlyTheChangedControlValuesInOneUpdateByAscendingKey)
{
    Window window;
    // Set on the runtime directly, so these values make no undo step and send no update of their
    // own.
    window.runtime.setControlValues({{u"speed"_s, number(2)},
                                     {u"mode"_s, text(u"a"_s)},
                                     {u"glow"_s, SarnControlValue::fromBool(false)},
                                     {u"alpha"_s, number(1)}});
    window.record();
    const Values edited{{u"speed"_s, number(7)},
                        {u"mode"_s, text(u"a"_s)},
                        {u"glow"_s, SarnControlValue::fromBool(true)},
                        {u"zeta"_s, number(3)}};
    window.runtime.setControlValues(edited);
    // Copied before the undo, which takes this step off the stack.
    const Values target = window.undoModel.undoStack().constLast().controlValues;

    window.history.performUndo();

    EXPECT_EQ(window.runtime.controlValues(), target); // whole: "zeta" is gone
    EXPECT_EQ(window.sent, (Sent{1, 0, 0, 0}));
    EXPECT_EQ(window.lastControlEntries(), (Entries{{u"alpha"_s, number(1)},
                                                    {u"glow"_s, SarnControlValue::fromBool(false)},
                                                    {u"speed"_s, number(2)}}));

    // The same comparison the other way round: now "zeta" is the new value, and "alpha" is the one
    // that goes without an entry. The count of 2 includes the undo's update.
    window.history.performRedo();
    EXPECT_EQ(window.runtime.controlValues(), edited);
    EXPECT_EQ(window.sent, (Sent{2, 0, 0, 0}));
    EXPECT_EQ(window.lastControlEntries(), (Entries{{u"glow"_s, SarnControlValue::fromBool(true)},
                                                    {u"speed"_s, number(7)},
                                                    {u"zeta"_s, number(3)}}));
}

// The first edit goes out at once and the ones 5 ms and 8 ms after it wait in a batch. The undo
// cancels that batch, so it has to carry along the waiting values that stay valid. Otherwise the
// runtime would hold "b" while the renderer still showed "a".
TEST(UndoHistory, stillSendsQueuedValuesTheRestoredStateKeeps)
{
    Window window;
    window.editing.setControlValue(window.control(u"speed"_s), number(3)); // sent at once
    window.clock.advance(5ms);
    window.editing.setControlValue(window.control(u"mode"_s), text(u"b"_s)); // queued
    window.clock.advance(3ms);
    window.editing.setControlValue(window.control(u"glow"_s), SarnControlValue::fromBool(true));
    // Confirms that the menu and the toggle are still waiting; had they gone out already, the case
    // would not arise.
    ASSERT_EQ(window.sent.controls, 1);

    // Back to before the toggle: the choice stays "b", which the renderer has not had yet.
    window.history.performUndo();
    EXPECT_EQ(window.runtime.controlValues().value(u"mode"_s), text(u"b"_s));
    // "glow" is in the update because the undo changed it back, "mode" because it was waiting.
    // "speed" is left out: it was sent at the start and has not changed since.
    EXPECT_EQ(window.lastControlEntries(),
              (Entries{{u"glow"_s, SarnControlValue::fromBool(false)}, {u"mode"_s, text(u"b"_s)}}));
    EXPECT_TRUE(window.editing.pendingControlUpdates().isEmpty());

    window.clock.advance(100ms); // the cancelled batch never goes out
    // The first edit's update and the undo's, and no third from the batch.
    EXPECT_EQ(window.sent.controls, 2);
}

// The order of the cards lives in the session, not in a record for the page. Undo puts it back
// through the layout setter, once.
TEST(UndoHistory, putsBackALayoutOnlyChangeWithoutSendingARecord)
{
    Window window;
    window.record();
    SarnControlLayout reordered;
    reordered.cardOrder = {u"mode"_s, u"speed"_s};
    window.session->setControlLayout(reordered);
    // Reset here so that the count covers the undo alone and not the edit above.
    window.layoutSets = 0;

    window.history.performUndo();

    EXPECT_EQ(window.session->canvas().controlLayout, SarnControlLayout());
    EXPECT_EQ(window.layoutSets, 1);
    EXPECT_EQ(window.sent, Sent());
}

// Each case changes one state, or all three, straight on the runtime and undoes it. A record must
// go out for a state that differs and for no other, and it must carry the restored state, not the
// one undone.
TEST(UndoHistory, sendsOneRecordOfEachOtherStateThatDiffers)
{
    const SarnOverlayState overlay =
        SarnOverlayState::fromObject(QJsonObject{{u"postEffects"_s, QJsonObject{{u"bloom"_s, 1}}}});
    // An overlay equal to the empty state might leave the undo with no difference to send, so the
    // test stops here if the object was not understood.
    ASSERT_NE(overlay, SarnOverlayState());
    SarnTypographyState typography;
    typography.enabled = true;
    typography.family = u"Inter"_s;
    const SarnAssetState assets(u"single-image"_s, u"none"_s, 1, {});

    const struct
    {
        const char *name;
        // Works on the runtime, not through the editing operations, so the snapshot from record()
        // stays the single step.
        std::function<void(EditorRuntime &)> edit;
        Sent sent;
    } cases[] = {
        {"assets", [&](EditorRuntime &r) { r.setAssetState(assets); }, {0, 1, 0, 0}},
        {"typography", [&](EditorRuntime &r) { r.setTypographyState(typography); }, {0, 0, 1, 0}},
        {"overlay", [&](EditorRuntime &r) { r.setOverlayState(overlay); }, {0, 0, 0, 1}},
        {"all three",
         [&](EditorRuntime &r) {
             r.setAssetState(assets);
             r.setTypographyState(typography);
             r.setOverlayState(overlay);
         },
         {0, 1, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        // As the document loaded them.
        const SarnAssetState loadedAssets = window.runtime.assetState();
        // Read before the edit, since the document's own state is what both the runtime and the
        // record are compared with.
        const SarnTypographyState loadedTypography = window.runtime.typographyState();
        const SarnOverlayState loadedOverlays = window.runtime.overlayState();
        window.record();
        c.edit(window.runtime);

        window.history.performUndo();

        EXPECT_EQ(window.sent, c.sent);
        EXPECT_EQ(window.runtime.assetState(), loadedAssets);
        EXPECT_EQ(window.runtime.typographyState(), loadedTypography);
        EXPECT_EQ(window.runtime.overlayState(), loadedOverlays);
        // The other kinds have sent nothing in this case, so their optionals are empty and must
        // not be read.
        if (c.sent.assets) {
            EXPECT_EQ(window.assetUpdate->state, loadedAssets);
        }
        if (c.sent.typography) {
            EXPECT_EQ(window.typographyUpdate->state, loadedTypography);
        }
        if (c.sent.overlays) {
            EXPECT_EQ(window.overlayUpdate->state, loadedOverlays);
        }
    }
}

// The flag comes from comparing with the saved state, not from counting steps: undoing to the
// saved values clears it and redoing sets it again.
TEST(UndoHistory, followsTheSavedStateForTheDirtyFlagAndLeavesTheCameraAlone)
{
    Window window;
    const SarnControl speed = window.control(u"speed"_s);
    window.editing.setControlValue(speed, number(8));
    ASSERT_TRUE(window.runtime.isDocumentDirty());

    window.history.performUndo();
    EXPECT_FALSE(window.runtime.isDocumentDirty());
    window.history.performRedo();
    EXPECT_EQ(window.runtime.controlValues().value(u"speed"_s), number(8));
    EXPECT_TRUE(window.runtime.isDocumentDirty());

    // The camera is saved with the document but is no part of an undo step.
    SarnWebcamState camera = window.runtime.webcamState();
    camera.enabled = true;
    window.runtime.setWebcamState(camera);
    // The redo put the speed edit back on the undo stack, and this takes it off again. The speed
    // is as saved once more, so the camera alone keeps the document dirty.
    window.history.performUndo();
    EXPECT_TRUE(window.runtime.webcamState().enabled);
    EXPECT_TRUE(window.runtime.isDocumentDirty());
}

// With no document open, undo and redo must leave even a registered step where it is. The step is
// put on the stack by hand, because an empty stack would make the test pass for the wrong reason.
TEST(UndoHistory, doesNothingWithoutADocument)
{
    sarn::test::GlowSession window(false);
    window.editing.setControlValue(window.control(u"speed"_s), number(8));
    window.undoModel.registerSnapshot(window.editing.currentUndoSnapshot(), std::nullopt);
    window.runtime.setIsDocumentDirty(true);
    int sent = 0;
    // Attached after the edit, so it counts just what the undo and the redo send.
    sarn::test::onRecord<SarnControlUpdate>(window.runtime, &window.runtime, [&] { ++sent; });
    UndoHistory &history = window.session->undoHistory();

    history.performUndo();
    history.performRedo();

    EXPECT_EQ(window.runtime.controlValues().value(u"speed"_s), number(8));
    // The step registered by hand is still there: the undo did not take it.
    EXPECT_EQ(window.undoModel.undoStack().size(), 1);
    EXPECT_EQ(sent, 0);

    // Refreshing keeps the flag; updating clears it.
    window.editing.refreshDocumentDirtyState();
    EXPECT_TRUE(window.runtime.isDocumentDirty());
    window.editing.updateDocumentDirtyState();
    EXPECT_FALSE(window.runtime.isDocumentDirty());
}

// Nothing was edited here. With no saved state to compare with, the document counts as changed,
// which errs on the side of keeping the user's work.
TEST(UndoHistory, countsADocumentWithoutACleanSnapshotAsDirty)
{
    Window window;
    window.session->setCleanSnapshot(std::nullopt);
    window.editing.updateDocumentDirtyState();
    EXPECT_TRUE(window.runtime.isDocumentDirty());
}

// The undo in the middle forgets the coalescing key, so one more edit is needed afterwards to
// leave a key for the reset to clear.
TEST(UndoHistory, resetEmptiesBothStacksAndForgetsTheKey)
{
    Window window;
    const SarnControl speed = window.control(u"speed"_s);
    window.editing.setControlValue(speed, number(3));
    window.editing.setControlValue(window.control(u"glow"_s), SarnControlValue::fromBool(true));
    window.history.performUndo();
    window.editing.setControlValue(speed, number(4));
    ASSERT_TRUE(window.undoModel.canUndo());

    window.history.resetUndoHistory();

    EXPECT_FALSE(window.undoModel.canUndo());
    EXPECT_FALSE(window.undoModel.canRedo());
    EXPECT_EQ(window.undoModel.lastCoalescingKey(), std::nullopt);
}

// Looks from the target's side. In "new and changed", "a" is new and "c" goes from 1 to 2, so both
// are listed; "b" is equal and left out, and "d" is missing from the target and gets no entry. The
// caller has to remove such values itself, as the undo does by replacing the whole map.
TEST(ChangedControlEntries, listsTheTargetsNewAndChangedValuesByAscendingKey)
{
    const struct
    {
        const char *name;
        Values previous;
        Values target;
        Entries expected;
    } cases[] = {
        {"equal", {{u"a"_s, number(1)}}, {{u"a"_s, number(1)}}, {}},
        {"only in previous", {{u"a"_s, number(1)}}, {}, {}},
        {"new and changed",
         {{u"b"_s, number(1)}, {u"c"_s, number(1)}, {u"d"_s, number(1)}},
         {{u"a"_s, text(u"x"_s)}, {u"b"_s, number(1)}, {u"c"_s, number(2)}},
         {{u"a"_s, text(u"x"_s)}, {u"c"_s, number(2)}}},
        // A number and its text are different values.
        {"same digits, other type",
         {{u"a"_s, number(1)}},
         {{u"a"_s, text(u"1"_s)}},
         {{u"a"_s, text(u"1"_s)}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sarn::changedControlEntries(c.previous, c.target), c.expected);
    }
}

} // namespace undohistory_test
