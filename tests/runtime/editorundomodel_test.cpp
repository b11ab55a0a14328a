/*
 * Checks how EditorUndoModel gathers edits into undo steps and walks back and forth through them.
 * The caller registers the state from before an edit, and passes the current state to undo or
 * redo, which puts it on the opposite stack and returns the state to restore. In both stacks the
 * newest entry is the last. Small numbers stand for whole snapshots, so the tables can state
 * stacks as lists of integers, and a manually advanced clock decides which registrations are close
 * enough in time to merge.
 */
#include "notificationcases.h"

#include <runtime/editorundomodel.h>

#include <QDateTime>
#include <QList>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

// Named after the file, so files compiled together keep their helpers apart.
namespace editorundomodel_test {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

using Key = SarnUndoCoalescingKey;

// Snapshots told apart by one control value; the number is the snapshot's name in the tables.
SarnEditorUndoSnapshot snapshot(int number)
{
    SarnEditorUndoSnapshot state;
    state.controlValues.insert(u"n"_s, SarnControlValue::fromNumber(number));
    return state;
}

// Keeps the order of the numbers, so the last one becomes the newest entry of a stack.
QList<SarnEditorUndoSnapshot> snapshots(const QList<int> &numbers)
{
    QList<SarnEditorUndoSnapshot> list;
    for (const int number : numbers)
        list.append(snapshot(number));
    return list;
}

// The reverse of snapshots(), for comparing stacks as plain integers. It dereferences the number
// stored under "n", so it is meant for states made by snapshot().
QList<int> numbers(const QList<SarnEditorUndoSnapshot> &list)
{
    QList<int> result;
    for (const SarnEditorUndoSnapshot &state : list)
        result.append(int(*state.controlValues.value(u"n"_s).numberValue()));
    return result;
}

TEST(EditorUndoModel, startsWithNoHistoryAndNoStream)
{
    const EditorUndoModel model;
    EXPECT_TRUE(model.undoStack().isEmpty());
    EXPECT_TRUE(model.redoStack().isEmpty());
    EXPECT_FALSE(model.canUndo() || model.canRedo());
    EXPECT_EQ(model.lastCoalescingKey(), std::nullopt);
    EXPECT_EQ(model.lastRegisteredAt(), std::nullopt);
}

class EditorUndoModelNotifications : public testing::TestWithParam<NotificationCase>
{};

TEST_P(EditorUndoModelNotifications, announceOnlyWritesThatChangeTheValue)
{
    EditorUndoModel model;
    // Each row runs on its own model, so values set by one row are not the starting point of
    // another.
    expectNotifications(model, GetParam());
}

QVariant stack(const QList<int> &list)
{
    return QVariant::fromValue(snapshots(list));
}

// Takes an optional, so rows can pass a plain key, and the variant still holds the optional type.
QVariant key(const std::optional<Key> &value)
{
    return QVariant::fromValue(value);
}

// Wraps the date in an optional, as the variant's type has to be the optional one and not
// QDateTime.
QVariant date(const QDateTime &value)
{
    return QVariant::fromValue(std::optional<QDateTime>(value));
}

// Order is part of a stack's value, so {1, 2} and {2, 1} differ. The two dates are equal because
// 9:00 at one hour behind UTC is 10:00 UTC.
INSTANTIATE_TEST_SUITE_P(
    Properties, EditorUndoModelNotifications,
    testing::Values(
        silentWhenEqual("undoStack", stack({1, 2}), stack({1, 2})),
        notifiesWhenDifferent("undoStack", stack({1, 2}), stack({2, 1})),
        silentWhenEqual("redoStack", stack({3}), stack({3})),
        notifiesWhenDifferent("redoStack", stack({3}), stack({})),
        silentWhenEqual("lastCoalescingKey", key(Key::control(u"a"_s)), key(Key::control(u"a"_s))),
        // Same text, another kind of key.
        notifiesWhenDifferent("lastCoalescingKey", key(Key::control(u"a"_s)),
                              key(Key::postEffect(u"a"_s))),
        // Dates compare as instants.
        silentWhenEqual("lastRegisteredAt",
                        date(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)),
                        date(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::OffsetFromUTC, -3600)))),
    RowName());

// One register call: when, relative to the first, with which key, of which snapshot.
struct Registration
{
    std::chrono::milliseconds at;
    std::optional<Key> key;
    int snapshot;
};

// A sequence of registrations and the undo stack expected after it, oldest entry first.
struct CoalescingCase
{
    const char *name;
    QList<Registration> registrations;
    QList<int> undoStack;
};

void PrintTo(const CoalescingCase &row, std::ostream *out)
{
    *out << row.name;
}

class UndoCoalescing : public testing::TestWithParam<CoalescingCase>
{};

TEST_P(UndoCoalescing, mergesStreamsOfOneKeyIntoOneStep)
{
    ManualEditorClock clock;
    // The model takes its time from this clock, so the gaps between registrations are exactly
    // those in the row.
    EditorUndoModel model(clock);
    // Rows give times counted from one origin, but advance takes a step, so the previous time is
    // kept to work out the difference. For 1000ms followed by 400ms the step is -600ms.
    std::chrono::milliseconds now{0};
    for (const Registration &registration : GetParam().registrations) {
        // A later registration may come earlier on the wall clock: the clock was set back.
        clock.advance(registration.at - now);
        now = registration.at;
        model.registerSnapshot(snapshot(registration.snapshot), registration.key);
    }
    EXPECT_EQ(numbers(model.undoStack()), GetParam().undoStack);
}

// Two keys of the same kind that differ in their text, for streams that must not merge with each
// other.
const Key k = Key::control(u"opacity"_s);
const Key l = Key::control(u"scale"_s);
// Two editings of one text's words.
const Key typing = Key::textEditing(u"t"_s);
// Built from the same text as the key above, yet the rows expect the two to count as different.
// Each call to textEditing stands for an editing of its own, so a row that continues an editing
// has to reuse the same constant.
const Key typingAgain = Key::textEditing(u"t"_s);

// A merge keeps the stream's first snapshot and discards the later ones, so one undo returns to
// the state before the whole stream. Gaps are measured from the previous registration: 0, 300, 700
// and 1100ms have gaps of at most 400ms and stay one step despite lasting over a second. In 0,
// 300, 900 and 1200ms the gap of 600ms starts a second step with snapshot 2, and snapshot 3 merges
// into that. Text editing keys merge without this time limit, until another registration comes
// between.
INSTANTIATE_TEST_SUITE_P(
    Streams, UndoCoalescing,
    testing::Values(
        CoalescingCase{"aStreamWithGapsOfAtMostHalfASecondIsOneStep",
                       {{0ms, k, 0}, {300ms, k, 1}, {700ms, k, 2}, {1100ms, k, 3}},
                       {0}},
        CoalescingCase{"aGapOfMoreThanHalfASecondStartsANewStep",
                       {{0ms, k, 0}, {300ms, k, 1}, {900ms, k, 2}, {1200ms, k, 3}},
                       {0, 2}},
        CoalescingCase{"aGapOfExactlyHalfASecondMerges", {{0ms, k, 0}, {500ms, k, 1}}, {0}},
        CoalescingCase{"anotherKeyStartsANewStep", {{0ms, k, 0}, {100ms, l, 1}}, {0, 1}},
        CoalescingCase{
            "theSameTextUnderAnotherKindIsAnotherKey",
            {{0ms, Key::typographyAxis(u"wght"_s), 0}, {100ms, Key::postEffect(u"wght"_s), 1}},
            {0, 1}},
        CoalescingCase{"editsWithoutKeyNeverMerge",
                       {{0ms, std::nullopt, 0}, {100ms, std::nullopt, 1}},
                       {0, 1}},
        CoalescingCase{"anEditWithoutKeyEndsTheStream",
                       {{0ms, k, 0}, {100ms, std::nullopt, 1}, {200ms, k, 2}},
                       {0, 1, 2}},
        CoalescingCase{"aClockSetBackStillMerges", {{1000ms, k, 0}, {400ms, k, 1}}, {0}},
        // Words are typed with pauses of any length: one editing is one step.
        CoalescingCase{"theWordsOfOneEditingMergeHoweverSlowlyTheyCome",
                       {{0ms, typing, 0}, {3s, typing, 1}, {60s, typing, 2}},
                       {0}},
        CoalescingCase{"anotherEditingOfTheSameTextIsAnotherStep",
                       {{0ms, typing, 0}, {100ms, typingAgain, 1}},
                       {0, 1}},
        CoalescingCase{"anEditBetweenTheWordsEndsTheirStep",
                       {{0ms, typing, 0}, {100ms, k, 1}, {200ms, typing, 2}},
                       {0, 1, 2}},
        CoalescingCase{"aSnapshotEqualToTheNewestIsNotPushed",
                       {{0ms, std::nullopt, 0}, {1000ms, std::nullopt, 0}},
                       {0}},
        CoalescingCase{
            "onlyTheNewestIsComparedWith",
            {{0ms, std::nullopt, 0}, {1000ms, std::nullopt, 1}, {2000ms, std::nullopt, 0}},
            {0, 1, 0}}),
    RowName());

TEST(EditorUndoModel, announcesOnlyWhatARegistrationChanged)
{
    ManualEditorClock clock;
    EditorUndoModel model(clock);
    SignalLog log(model);
    model.registerSnapshot(snapshot(0), k);
    EXPECT_EQ(log.take(), (QStringList{u"lastCoalescingKeyChanged"_s, u"lastRegisteredAtChanged"_s,
                                       u"undoStackChanged"_s}));
    clock.advance(100ms);
    // Merges into the running stream after 100ms, so the key and the stack stay as they were and
    // just the time moves on.
    model.registerSnapshot(snapshot(1), k);
    EXPECT_EQ(log.take(), QStringList{u"lastRegisteredAtChanged"_s});
}

TEST(EditorUndoModel, registeringTheNewestStateAgainStillDropsRedoAndMovesTheStream)
{
    ManualEditorClock clock;
    EditorUndoModel model(clock);
    model.registerSnapshot(snapshot(0));
    model.registerSnapshot(snapshot(1));
    // The undo stack was {0, 1}. This takes off 1 and leaves {0}, with the current state 2 on the
    // redo stack.
    ASSERT_EQ(model.undo(snapshot(2)), snapshot(1));
    // Moves the time on, so that the next registration has a new time to announce.
    clock.advance(2s);

    SignalLog log(model);
    // Snapshot 0 equals the newest entry and is not pushed, so undoStackChanged is missing from
    // the log below. The rest of the registration still takes effect: redo is cleared and the key
    // and time are taken over.
    model.registerSnapshot(snapshot(0), k);
    EXPECT_EQ(numbers(model.undoStack()), QList<int>{0});
    EXPECT_TRUE(model.redoStack().isEmpty());
    EXPECT_EQ(model.lastCoalescingKey(), k);
    EXPECT_EQ(model.lastRegisteredAt(), clock.currentDateTime());
    EXPECT_EQ(log.take(), (QStringList{u"lastCoalescingKeyChanged"_s, u"lastRegisteredAtChanged"_s,
                                       u"redoStackChanged"_s}));
}

TEST(EditorUndoModel, keepsTheNewestHundredSteps)
{
    EditorUndoModel model;
    // The bound is inclusive, so 0 to 100 makes 101 registrations, one more than the stack keeps.
    // The oldest, 0, is the one dropped.
    for (int number = 0; number <= EditorUndoModel::maxDepth; ++number)
        model.registerSnapshot(snapshot(number));
    const QList<int> kept = numbers(model.undoStack());
    ASSERT_EQ(kept.size(), 100);
    EXPECT_EQ(kept.first(), 1);
    EXPECT_EQ(kept.last(), 100);
}

TEST(EditorUndoModel, undoAndRedoWalkTheHistoryBothWays)
{
    EditorUndoModel model;
    // Two edits: 0 became 1, 1 became 2.
    model.registerSnapshot(snapshot(0));
    model.registerSnapshot(snapshot(1));
    // The argument is the state on screen, which a later redo needs. Undoing from 2 returns 1 and
    // stores 2; undoing from 1 returns 0 and stores 1, leaving {2, 1} to redo, with 1 as the next.
    EXPECT_EQ(model.undo(snapshot(2)), snapshot(1));
    EXPECT_EQ(model.undo(snapshot(1)), snapshot(0));
    // With nothing left to undo the model returns no state, and the argument is not stored: the
    // redo calls below give back just 1 and 2.
    EXPECT_EQ(model.undo(snapshot(0)), std::nullopt);
    EXPECT_EQ(model.redo(snapshot(0)), snapshot(1));
    EXPECT_EQ(model.redo(snapshot(1)), snapshot(2));
    EXPECT_EQ(model.redo(snapshot(2)), std::nullopt);
    EXPECT_EQ(numbers(model.undoStack()), (QList<int>{0, 1}));
    EXPECT_FALSE(model.canRedo());
}

TEST(EditorUndoModel, aNewStepAfterAnUndoDropsTheRedoHistory)
{
    EditorUndoModel model;
    model.registerSnapshot(snapshot(0));
    model.registerSnapshot(snapshot(1));
    ASSERT_TRUE(model.undo(snapshot(2)));
    ASSERT_TRUE(model.canRedo());
    // The undo restored 1, so 1 is the state before the new edit. It goes on top of {0}, and the
    // undone state 2 can no longer be reached.
    model.registerSnapshot(snapshot(1));
    EXPECT_FALSE(model.canRedo());
    EXPECT_EQ(numbers(model.undoStack()), (QList<int>{0, 1}));
}

// One undo or redo call on given stacks.
struct StepCase
{
    const char *name;
    QList<int> undoStack;
    QList<int> redoStack;
    // Chooses the call to make: redo when true, undo when false.
    bool redo;
    int current;
    // Empty when the call is expected to find nothing to restore.
    std::optional<int> restored;
    QList<int> undoStackAfter;
    QList<int> redoStackAfter;
    QStringList signalsEmitted;
};

void PrintTo(const StepCase &row, std::ostream *out)
{
    *out << row.name;
}

class UndoRedoStep : public testing::TestWithParam<StepCase>
{};

TEST_P(UndoRedoStep, restoresTheNewestStateThatDiffersFromTheCurrentOne)
{
    const StepCase &row = GetParam();
    EditorUndoModel model;
    // Fills the stacks directly instead of by registering, so a row can start from equal
    // neighbours, which registering would not push.
    model.setUndoStack(snapshots(row.undoStack));
    model.setRedoStack(snapshots(row.redoStack));
    // Created after the setters, so that the signals they cause are not logged.
    SignalLog log(model);
    const auto restored =
        row.redo ? model.redo(snapshot(row.current)) : model.undo(snapshot(row.current));
    // Turns the restored snapshot into its number by way of a list of one, keeping an empty result
    // empty.
    EXPECT_EQ(restored ? std::optional<int>(numbers({*restored}).first()) : std::nullopt,
              row.restored);
    EXPECT_EQ(numbers(model.undoStack()), row.undoStackAfter);
    EXPECT_EQ(numbers(model.redoStack()), row.redoStackAfter);
    EXPECT_EQ(log.take(), row.signalsEmitted);
}

// Gives 0 up to count - 1, so range(100) is a full undo stack.
QList<int> range(int count)
{
    QList<int> list;
    for (int number = 0; number < count; ++number)
        list.append(number);
    return list;
}

const QString undoChanged = u"undoStackChanged"_s;
const QString redoChanged = u"redoStackChanged"_s;

// Entries equal to the current state are skipped, as restoring them would change nothing visible.
// Undoing from 1 with {3, 1, 1} drops both 1s and restores 3, and the current 1 goes onto redo
// once. With {1, 1} there is nothing else to restore: the stack is emptied and announced, but the
// current state is not moved across. In the last row 100 entries plus the current state make 101,
// past the limit that registering keeps to.
INSTANTIATE_TEST_SUITE_P(
    Steps, UndoRedoStep,
    testing::Values(
        StepCase{"undoMovesTheCurrentStateOntoRedo",
                 {0, 1},
                 {},
                 false,
                 2,
                 1,
                 {0},
                 {2},
                 {redoChanged, undoChanged}},
        StepCase{"undoDropsNewestStatesEqualToTheCurrentOne",
                 {3, 1, 1},
                 {},
                 false,
                 1,
                 3,
                 {},
                 {1},
                 {redoChanged, undoChanged}},
        StepCase{"undoWithEveryStateEqualToTheCurrentOneRestoresNothing",
                 {1, 1},
                 {5},
                 false,
                 1,
                 std::nullopt,
                 {},
                 {5},
                 {undoChanged}},
        StepCase{"undoWithoutHistoryChangesNothing", {}, {5}, false, 1, std::nullopt, {}, {5}, {}},
        StepCase{"redoMovesTheCurrentStateOntoUndo",
                 {0},
                 {2, 1},
                 true,
                 0,
                 1,
                 {0, 0},
                 {2},
                 {redoChanged, undoChanged}},
        StepCase{"redoDropsNewestStatesEqualToTheCurrentOne",
                 {},
                 {3, 1, 1},
                 true,
                 1,
                 3,
                 {1},
                 {},
                 {redoChanged, undoChanged}},
        StepCase{"redoWithEveryStateEqualToTheCurrentOneRestoresNothing",
                 {5},
                 {1, 1},
                 true,
                 1,
                 std::nullopt,
                 {5},
                 {},
                 {redoChanged}},
        // Each state put back stands for one an undo took off, so it is never trimmed.
        StepCase{"redoDoesNotTrimTheUndoHistory",
                 range(100),
                 {200},
                 true,
                 100,
                 200,
                 range(101),
                 {},
                 {redoChanged, undoChanged}}),
    RowName());

TEST(EditorUndoModel, theNextEditAfterAResetStartsANewStep)
{
    // Runs the same steps with both kinds of reset, which differ in whether the existing history
    // survives.
    for (const bool fullReset : {false, true}) {
        ManualEditorClock clock;
        EditorUndoModel model(clock);
        model.registerSnapshot(snapshot(0), k);
        model.registerSnapshot(snapshot(1)); // left in the redo stack below
        // Leaves {0} to undo and state 2 to redo, so both stacks hold something when the reset
        // comes.
        ASSERT_TRUE(model.undo(snapshot(2)));
        if (fullReset)
            model.reset();
        else
            model.resetCoalescing();
        // Stays within half a second, so a long pause cannot be what starts the new step.
        clock.advance(100ms);
        model.registerSnapshot(snapshot(3), k);
        // Merges into the step of snapshot 3, which shows that a new stream forms normally after
        // the reset.
        model.registerSnapshot(snapshot(4), k);
        // A full reset also clears the history, leaving just the new step 3. Resetting the
        // coalescing alone keeps 0 below it.
        EXPECT_EQ(numbers(model.undoStack()), fullReset ? QList<int>{3} : (QList<int>{0, 3}))
            << (fullReset ? "reset" : "resetCoalescing");
        EXPECT_FALSE(model.canRedo());
    }
}

TEST(EditorUndoModel, holdsLargeStatesWithoutCopyingThem)
{
    // Eight megabytes of embedded media, as an asset and as an image overlay.
    const QString dataUrl = u"data:image/png;base64,"_s + QString(8 << 20, u'A');
    // The asset holds bytes and the overlay holds text, so there are two separate large buffers,
    // each followed by its own address below.
    const QByteArray assetDataUrl = dataUrl.toUtf8();
    SarnEditorUndoSnapshot base;
    base.assetState.items.append(SarnAssetItem(u"a1"_s, u"image"_s, std::nullopt, u"big.png"_s,
                                               u"image/png"_s, 6 << 20, assetDataUrl));
    base.overlayState =
        SarnOverlayState().addingImageOverlay(u"image/png"_s, u"image"_s, 640, 480, dataUrl);
    // Remembers where the text is stored. constData does not detach, so taking the address causes
    // no copy.
    const QChar *overlayText = base.overlayState.imageOverlaysJSON().constData();
    // Makes sure that the media really is inside the JSON; otherwise the address checks would
    // prove nothing about large data.
    ASSERT_GT(base.overlayState.imageOverlaysJSON().size(), 8 << 20);

    EditorUndoModel model;
    for (int number = 0; number < EditorUndoModel::maxDepth; ++number) {
        // Copying the base shares its buffers. Changing a control value detaches that map alone,
        // and makes each state different from the last so that it is pushed.
        SarnEditorUndoSnapshot state = base;
        state.controlValues.insert(u"n"_s, SarnControlValue::fromNumber(number));
        model.registerSnapshot(state);
    }
    ASSERT_EQ(model.undoStack().size(), EditorUndoModel::maxDepth);
    for (const SarnEditorUndoSnapshot &state : model.undoStack()) {
        // Compares addresses, not contents: equal text at another address would mean that a step
        // had made its own copy.
        EXPECT_EQ(state.assetState.items.first().dataUrl.constData(), assetDataUrl.constData());
        EXPECT_EQ(state.overlayState.imageOverlaysJSON().constData(), overlayText);
    }
    // The base has no value under "n", so it differs from the newest step. That step is restored
    // and the base moves to the redo stack, where its buffers have to be shared too.
    const auto restored = model.undo(base);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->overlayState.imageOverlaysJSON().constData(), overlayText);
    EXPECT_EQ(model.redoStack().first().assetState.items.first().dataUrl.constData(),
              assetDataUrl.constData());
}

} // namespace editorundomodel_test
