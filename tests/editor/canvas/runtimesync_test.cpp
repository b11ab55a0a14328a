#include <editor/canvas/runtimesync.h>
#include <runtime/editorruntime.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

class RuntimeSyncTest : public testing::Test
{
protected:
    RuntimeSyncTest() { watcher.watch(runtime); }

    EditorRuntime runtime;
    RuntimeSyncWatcher watcher;
    QSignalSpy changes{&watcher, &RuntimeSyncWatcher::runtimeChanged};
};

// Each record that a mirror of the canvas shows changes the signature once; the others reach the
// renderer without a word.
TEST_F(RuntimeSyncTest, recordsAMirrorShowsReportOnceAndTheOthersNot)
{
    const SarnTypographyState typography;
    const struct
    {
        const char *name;
        std::function<void()> send;
        int reports;
    } records[] = {
        {"control update",
         [&] {
             runtime.sendControlUpdate(SarnControlUpdate({{u"speed"_s, {}}}));
         },
         1},
        {"control action",
         [&] { runtime.sendControlAction(SarnControlActionUpdate(u"go"_s, u"go"_s, u"Go"_s)); }, 1},
        {"typography update",
         [&] { runtime.sendTypographyUpdate(SarnTypographyUpdate(typography)); }, 1},
        {"overlay update",
         [&] { runtime.sendOverlayUpdate(SarnOverlayUpdate(runtime.overlayState())); }, 1},
        // Not in the signature: the owner, not the runtime, hands the canvas its projector.
        {"projector update on the runtime",
         [&] { runtime.sendProjectorUpdate(SarnProjectorUpdate(runtime.projectorState())); }, 0},
        {"overlay command",
         [&] {
             runtime.sendOverlayCommand(SarnOverlayCommand(SarnOverlayCommand::Action::AddText));
         },
         0},
    };
    for (const auto &record : records) {
        SCOPED_TRACE(record.name);
        changes.clear();
        record.send();
        EXPECT_EQ(changes.count(), record.reports);
    }
    // The owner's projector update does enter it.
    changes.clear();
    watcher.setProjectorUpdateID(QUuid::createUuid());
    watcher.setProjectorUpdateID(watcher.signature().projectorUpdateID);
    EXPECT_EQ(changes.count(), 1);
}

// The ratio counts as stored: two spellings of one ratio differ; the same text again does not.
TEST_F(RuntimeSyncTest, theRatioTextIsComparedAsStored)
{
    runtime.setSelectedAspectRatio(u"16:9"_s);
    runtime.setSelectedAspectRatio(u"16/9"_s);
    runtime.setSelectedAspectRatio(u"16/9"_s);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(watcher.signature().aspectRatio, u"16/9"_s);
}

// Watching a new session's runtime is no report the first time; later, a runtime without the
// records the last one sent is a change (they become none), one that matches is not.
TEST_F(RuntimeSyncTest, theFirstSignatureIsSilentAndANewSessionsRecordsStartAsNone)
{
    EXPECT_EQ(changes.count(), 0);
    RuntimeSyncWatcher fresh;
    const QSignalSpy freshChanges(&fresh, &RuntimeSyncWatcher::runtimeChanged);
    runtime.sendControlUpdate(SarnControlUpdate({{u"speed"_s, {}}}));
    fresh.watch(runtime);
    EXPECT_EQ(freshChanges.count(), 0);

    EditorRuntime next;
    watcher.watch(next);
    EXPECT_EQ(changes.count(), 2) << "the old record, then none";
    EXPECT_FALSE(watcher.signature().controlUpdateID.has_value());
    EditorRuntime another;
    watcher.watch(another);
    EXPECT_EQ(changes.count(), 2);
    // The old runtime's records no longer count.
    runtime.sendControlUpdate(SarnControlUpdate({{u"speed"_s, {}}}));
    EXPECT_EQ(changes.count(), 2);
}

} // namespace
