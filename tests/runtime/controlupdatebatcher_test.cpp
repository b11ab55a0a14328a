/*
 * Checks two classes that put work off on a clock moved by hand. The batcher sends the first
 * change at once and gathers later ones, so that batches leave at least 16 ms apart; the fixture
 * records each published batch with its time, and the tests compare the whole list. The drag
 * scheduler ends a sidebar drag 60 ms after the release unless it is cancelled or scheduled again.
 * Both also check the clock's count of pending callbacks, so that nothing dropped is left behind.
 */
#include <runtime/controlupdatebatcher.h>
#include <runtime/editorruntime.h>
#include <support/recordedcommands.h>

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The times in the tables are this clock's own reading in whole milliseconds since its epoch.
qint64 millisecondsOf(const ManualEditorClock &clock)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch())
        .count();
}

// "a=1 b=2": the entries of one published batch.
QString entriesText(const QList<SarnControlUpdate::Entry> &entries)
{
    // The entries keep the order in which they were published, since one of the cases checks that
    // order.
    QStringList parts;
    for (const auto &entry : entries)
        parts.append(entry.key + u'=' + entry.value.displayText());
    return parts.join(u' ');
}

struct Batch
{
    qint64 atMs;
    QString entries;

    // Lets whole vectors of batches be compared, time and text together.
    bool operator==(const Batch &) const = default;
};

void PrintTo(const Batch &batch, std::ostream *out)
{
    *out << batch.atMs << "ms {" << batch.entries.toStdString() << "}";
}

class ControlUpdateBatcherTest : public ::testing::Test
{
protected:
    ControlUpdateBatcherTest()
    {
        // Every control update that the runtime passes on is stored with the time at which it
        // arrived.
        sarn::test::onRecord<SarnControlUpdate>(
            runtime, &runtime, [this](const SarnControlUpdate &update) {
                published.push_back({millisecondsOf(clock), entriesText(update.entries)});
            });
    }

    // Takes an absolute time and advances by the difference: from 5 ms, a target of 16 moves the
    // clock by 11. Targets must not lie behind the current time.
    void advanceTo(qint64 ms) { clock.advance(std::chrono::milliseconds(ms) - sinceStart()); }
    std::chrono::milliseconds sinceStart() const
    {
        return std::chrono::milliseconds(millisecondsOf(clock));
    }
    // The clock moves first, so a flush due at this very millisecond runs before the new value is
    // queued.
    void editAt(qint64 ms, const QString &key, double value)
    {
        advanceTo(ms);
        batcher.enqueue(key, SarnControlValue::fromNumber(value));
    }

    // The batcher is built from the clock and the runtime, so both are declared before it and
    // destroyed after it.
    ManualEditorClock clock;
    EditorRuntime runtime;
    ControlUpdateBatcher batcher{runtime, clock};
    std::vector<Batch> published;
};

struct Edit
{
    qint64 atMs;
    const char *key;
    double value;
};

struct TimelineCase
{
    const char *name;
    // Must not be empty, as the test reads the last edit's time, and must be in ascending order of
    // time.
    std::vector<Edit> edits;
    std::vector<Batch> expected;
};

void PrintTo(const TimelineCase &row, std::ostream *out)
{
    *out << row.name;
}

class ControlUpdateTimeline : public ControlUpdateBatcherTest,
                              public ::testing::WithParamInterface<TimelineCase>
{};

TEST_P(ControlUpdateTimeline, publishesBatchesAtTheExpectedMoments)
{
    QMap<QString, double> lastEdited;
    for (const Edit &edit : GetParam().edits) {
        editAt(edit.atMs, QString::fromLatin1(edit.key), edit.value);
        // Only the fixture's batcher uses this clock, so the count is the number of its scheduled
        // flushes; edits within a window must share one.
        EXPECT_LE(clock.pendingCount(), 1) << "more than one flush scheduled at " << edit.atMs;
        lastEdited.insert(QString::fromLatin1(edit.key), edit.value);
    }
    // Far enough beyond the last edit for a flush still waiting on the 16 ms window to run.
    advanceTo(GetParam().edits.back().atMs + 100);

    EXPECT_EQ(published, GetParam().expected);
    for (std::size_t i = 1; i < published.size(); ++i)
        EXPECT_GE(published[i].atMs - published[i - 1].atMs, 16) << "batch " << i;
    // Whatever the rhythm, the last value of every key reaches the renderer.
    QMap<QString, double> lastPublished;
    // Reads the values back out of the text: "a=3 b=2" gives 3 for a and 2 for b, and later
    // batches overwrite earlier ones. This relies on keys without spaces or equals signs.
    for (const Batch &batch : published) {
        for (const QString &part : batch.entries.split(u' '))
            lastPublished.insert(part.section(u'=', 0, 0), part.section(u'=', 1).toDouble());
    }
    EXPECT_EQ(lastPublished, lastEdited);
    EXPECT_TRUE(batcher.pendingEntries().isEmpty());
    EXPECT_FALSE(batcher.isFlushScheduled());
}

// A batch leaves at its first edit or 16 ms after the previous batch, whichever is later. With an
// edit every 5 ms, those at 5, 10 and 15 leave at 16 as a=3, those at 20 to 30 at 32 as a=6, those
// at 35 to 45 at 48 as a=9, and the one at 50 at 64. A key edited again keeps its first place,
// hence "a=3 b=2". The names contain spaces, so they cannot serve as googletest name suffixes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlUpdateTimeline,
    ::testing::Values(
        TimelineCase{"the first change goes out at once", {{0, "a", 1}}, {{0, u"a=1"_s}}},
        TimelineCase{"a change 5 ms after a batch goes out 16 ms after that batch",
                     {{0, "a", 1}, {5, "a", 2}},
                     {{0, u"a=1"_s}, {16, u"a=2"_s}}},
        TimelineCase{"changes of one key in one window leave once with the last value",
                     {{0, "a", 1}, {3, "a", 2}, {8, "a", 3}, {12, "a", 4}},
                     {{0, u"a=1"_s}, {16, u"a=4"_s}}},
        TimelineCase{"keys a, b, a in one window leave as a then b with the newer a",
                     {{0, "x", 0}, {2, "a", 1}, {4, "b", 2}, {6, "a", 3}},
                     {{0, u"x=0"_s}, {16, u"a=3 b=2"_s}}},
        TimelineCase{"changes 16 ms or more apart each go out at once",
                     {{0, "a", 1}, {16, "a", 2}, {40, "b", 3}},
                     {{0, u"a=1"_s}, {16, u"a=2"_s}, {40, u"b=3"_s}}},
        TimelineCase{
            "a change every 5 ms leaves every 16 ms and ends with its last value",
            {{0, "a", 0},
             {5, "a", 1},
             {10, "a", 2},
             {15, "a", 3},
             {20, "a", 4},
             {25, "a", 5},
             {30, "a", 6},
             {35, "a", 7},
             {40, "a", 8},
             {45, "a", 9},
             {50, "a", 10}},
            {{0, u"a=0"_s}, {16, u"a=3"_s}, {32, u"a=6"_s}, {48, u"a=9"_s}, {64, u"a=10"_s}}}));

TEST_F(ControlUpdateBatcherTest, flushingWithNothingPendingPublishesNothingAndKeepsTheTimeStamp)
{
    // This flush must not start a window either, or the edit at 0 below would be held back until
    // 16.
    batcher.flush();
    EXPECT_TRUE(published.empty());

    editAt(0, u"a"_s, 1);
    advanceTo(10);
    // Had this empty flush counted as a batch at 10, the next change would leave at 26 and not at
    // 16.
    batcher.flush();
    EXPECT_EQ(published.size(), 1u);
    // The empty flush left the first batch's time: a change now still waits for 16 ms.
    editAt(10, u"b"_s, 2);
    EXPECT_EQ(published.size(), 1u);
    advanceTo(16);
    EXPECT_EQ(published, (std::vector<Batch>{{0, u"a=1"_s}, {16, u"b=2"_s}}));
}

TEST_F(ControlUpdateBatcherTest, aDirectFlushPublishesAtOnceAndCancelsTheScheduledOne)
{
    editAt(0, u"a"_s, 1);
    editAt(5, u"b"_s, 2);
    ASSERT_TRUE(batcher.isFlushScheduled());
    advanceTo(7);
    batcher.flush();
    EXPECT_FALSE(batcher.isFlushScheduled());
    // The callback itself has to be gone from the clock, not merely marked as cancelled.
    EXPECT_EQ(clock.pendingCount(), 0);

    // The direct flush counts as the last batch: the next change waits for its window.
    editAt(10, u"a"_s, 3);
    // Passes 16, where the cancelled flush had been due and where nothing may appear, and 23,
    // which is 16 ms after the direct flush at 7.
    advanceTo(60);
    EXPECT_EQ(published, (std::vector<Batch>{{0, u"a=1"_s}, {7, u"b=2"_s}, {23, u"a=3"_s}}));
}

TEST_F(ControlUpdateBatcherTest, resetDropsPendingValuesButKeepsTheTimeStamp)
{
    editAt(0, u"a"_s, 1);
    editAt(5, u"a"_s, 2);
    // Drops the pending a=2 together with its scheduled flush but remembers the batch sent at 0,
    // so the edit at 8 leaves at 16 and not at once.
    batcher.reset();
    EXPECT_TRUE(batcher.pendingEntries().isEmpty());
    EXPECT_FALSE(batcher.isFlushScheduled());
    EXPECT_EQ(clock.pendingCount(), 0);

    // Still inside the first batch's window: the new change waits for it; a=2 never leaves.
    editAt(8, u"b"_s, 3);
    advanceTo(40);
    EXPECT_EQ(published, (std::vector<Batch>{{0, u"a=1"_s}, {16, u"b=3"_s}}));
}

TEST_F(ControlUpdateBatcherTest, aScheduledFlushIsDroppedWithItsBatcherOrItsRuntime)
{
    EditorRuntime other;
    QSignalSpy otherUpdates(&other, &EditorRuntime::recordReady);
    // It shares the fixture's clock, whose own batcher stays idle in this test, so the pending
    // count belongs to this batcher alone.
    auto ownedBatcher = std::make_unique<ControlUpdateBatcher>(other, clock);
    ownedBatcher->enqueue(u"a"_s, SarnControlValue::fromNumber(1));
    // The first value went out at once; this second one falls within the window and is what gets
    // scheduled.
    ownedBatcher->enqueue(u"a"_s, SarnControlValue::fromNumber(2));
    ASSERT_EQ(clock.pendingCount(), 1);
    ownedBatcher.reset();
    clock.advance(20ms);
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_EQ(otherUpdates.count(), 1); // only the first, immediate batch

    auto ownedRuntime = std::make_unique<EditorRuntime>();
    // Here the runtime goes first while its batcher lives on, so a flush still running at the last
    // advance would use a destroyed runtime.
    ControlUpdateBatcher batcherOfGoneRuntime(*ownedRuntime, clock);
    batcherOfGoneRuntime.enqueue(u"a"_s, SarnControlValue::fromNumber(1));
    batcherOfGoneRuntime.enqueue(u"a"_s, SarnControlValue::fromNumber(2));
    ASSERT_EQ(clock.pendingCount(), 1);
    ownedRuntime.reset();
    clock.advance(20ms);
    EXPECT_EQ(clock.pendingCount(), 0);
}

struct DragEndCase
{
    const char *name;
    // Runs 30 ms after the first release, halfway through the delay.
    std::function<void(EditorRuntime &, SidebarDragEndScheduler &)> meanwhile;
    // The two flags give the state at 60 and at 120 ms after the first release.
    bool endsBy60ms;
    bool endsBy120ms;
};

void PrintTo(const DragEndCase &row, std::ostream *out)
{
    *out << row.name;
}

class SidebarDragFixture : public ::testing::Test
{
protected:
    // Puts the runtime into the state of a card drag. The snapshot must be taken before the
    // expanded set is cleared, or there would be nothing to put back at the end.
    void beginCardDrag()
    {
        runtime.setDraggedSidebarEntity(SarnSidebarDragEntity::card(u"fx"_s));
        runtime.setSidebarDragExpandedCardSnapshot(runtime.expandedSidebarCardIDs());
        runtime.setExpandedSidebarCardIDs({});
    }
    bool dragging() const { return runtime.draggedSidebarEntity().has_value(); }

    ManualEditorClock clock;
    EditorRuntime runtime;
    SidebarDragEndScheduler scheduler{runtime, clock};
};

class SidebarDragEnd : public SidebarDragFixture, public ::testing::WithParamInterface<DragEndCase>
{};

// The first release is at 0 and the interruption at 30. The checks at 59 and 60 pin the delay to
// the millisecond, and the one at 120 shows what has happened after a further full delay.
TEST_P(SidebarDragEnd, endsTheDragOnlyWhileItIsTheSameDrag)
{
    beginCardDrag();
    scheduler.schedule();
    clock.advance(30ms);
    GetParam().meanwhile(runtime, scheduler);
    clock.advance(29ms);
    // This applies only to rows whose drag ends at 60; for the others the next check shows that
    // the drag is still on.
    EXPECT_TRUE(dragging() || !GetParam().endsBy60ms) << "ended before the delay";
    clock.advance(1ms);
    EXPECT_EQ(!dragging(), GetParam().endsBy60ms);
    clock.advance(60ms);
    EXPECT_EQ(!dragging(), GetParam().endsBy120ms);
    EXPECT_EQ(clock.pendingCount(), 0);
}

// A second release at 30 starts the delay over, so the drag ends at 90, which is after the check
// at 60 and before the one at 120. After a cancel it does not end at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SidebarDragEnd,
    ::testing::Values(DragEndCase{"a release alone", [](auto &, auto &) {}, true, true},
                      DragEndCase{"a second release replaces the first",
                                  [](auto &, auto &s) { s.schedule(); }, false, true},
                      DragEndCase{"the pending end is cancelled",
                                  [](auto &, auto &s) { s.cancel(); }, false, false}));

TEST_F(SidebarDragFixture, endingACardDragPutsTheExpandedCardsBack)
{
    // Set before the drag begins, because that is when the snapshot is taken.
    runtime.setExpandedSidebarCardIDs({u"fx"_s, u"typography"_s});
    beginCardDrag();
    scheduler.schedule();
    clock.advance(60ms);
    EXPECT_EQ(runtime.expandedSidebarCardIDs(), (QSet<QString>{u"fx"_s, u"typography"_s}));
    EXPECT_FALSE(runtime.sidebarDragExpandedCardSnapshot().has_value());
    EXPECT_FALSE(scheduler.isEndScheduled());
}

// An item drag takes no snapshot, so there is nothing to restore and the expanded cards must come
// through unchanged.
TEST_F(SidebarDragFixture, endingAnItemDragLeavesTheCardsAsTheyAre)
{
    runtime.setExpandedSidebarCardIDs({u"fx"_s});
    runtime.setDraggedSidebarEntity(SarnSidebarDragEntity::item(u"Motion"_s, u"speed"_s));
    scheduler.schedule();
    clock.advance(60ms);
    EXPECT_FALSE(dragging());
    EXPECT_EQ(runtime.expandedSidebarCardIDs(), QSet<QString>{u"fx"_s});
}

TEST_F(SidebarDragFixture, aDragThatAlreadyEndedIsNotEndedAgain)
{
    runtime.setExpandedSidebarCardIDs({u"fx"_s});
    beginCardDrag();
    // The end stays scheduled while the drag is taken away below, and the snapshot of "fx" is
    // still in the runtime.
    scheduler.schedule();
    // Ended elsewhere without the snapshot, then the user opened another card.
    runtime.setDraggedSidebarEntity(std::nullopt);
    runtime.setExpandedSidebarCardIDs({u"assets"_s});
    // The scheduled end comes due with no drag in progress. If it restored the old snapshot all
    // the same, "fx" would replace the "assets" card opened since.
    clock.advance(60ms);
    EXPECT_EQ(runtime.expandedSidebarCardIDs(), QSet<QString>{u"assets"_s});
}

} // namespace
