/*
 * Checks how the asset operations of an open document turn into commands for the renderer and into
 * state kept in the runtime. A test calls an operation on the fixture's asset object, then
 * compares what the recorder captured with what the runtime now holds. The rows of a table share
 * the one session opened by the fixture, so the recorded list is cleared before each row and, for
 * the camera, the starting state is put back too. The camera test also plants a wrong dirty flag
 * before each row, which shows whether the operation worked it out again.
 */
#include "editorassetsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace sarn::test;

namespace editorassetscamera_test {

TEST_F(EditorAssetsTest, sendsPlaybackCommandsAndKeepsReports)
{
    using Action = SarnAssetPlaybackUpdate::Action;
    struct Case
    {
        const char *name;
        Action action;
        std::optional<double> time;
        bool sent;
        std::optional<double> sentTime;
    };
    // A seek needs a position: -2.0 is raised to 0.0, while NaN and infinity give nowhere to go
    // and nothing is sent. A pause makes sense without a position, so with infinity it still goes
    // out, only with its time left empty.
    const std::vector<Case> cases{
        {"seek", Action::Seek, 3.5, true, 3.5},
        {"seek before the start", Action::Seek, -2.0, true, 0.0},
        {"seek to nowhere", Action::Seek, std::nan(""), false, {}},
        {"seek to infinity", Action::Seek, INFINITY, false, {}},
        {"pause with an unusable time", Action::Pause, INFINITY, true, {}},
        {"stop", Action::Stop, {}, true, {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        sent->assetPlaybacks.clear();
        assets->sendAssetPlayback(u"clip"_s, row.action, row.time);
        // This has to be an ASSERT, because the checks below index the first element.
        ASSERT_EQ(sent->assetPlaybacks.size(), row.sent ? 1u : 0u);
        if (!row.sent)
            continue;
        EXPECT_EQ(sent->assetPlaybacks[0].action, row.action);
        EXPECT_EQ(sent->assetPlaybacks[0].fieldKey, u"clip"_s);
        // Both sides are optionals, so an empty expected time also demands that the command
        // carries none, not just some other number.
        EXPECT_EQ(sent->assetPlaybacks[0].currentTime, row.sentTime);
    }

    // The toggle takes no key and sends none, so it is not tied to a single asset field the way
    // the commands above are.
    sent->assetPlaybacks.clear();
    assets->toggleAssetPlayback();
    ASSERT_EQ(sent->assetPlaybacks.size(), 1u);
    EXPECT_EQ(sent->assetPlaybacks[0].action, Action::Toggle);
    EXPECT_FALSE(sent->assetPlaybacks[0].fieldKey);

    // Two reports for the same key: the later one replaces the earlier, so only the state with
    // false and 4 is left under "clip".
    assets->storeAssetPlaybackState(SarnAssetPlaybackState(u"clip"_s, true, 1, 9));
    assets->storeAssetPlaybackState(SarnAssetPlaybackState(u"clip"_s, false, 4, 9));
    // Dereferencing the iterator from constFind is only valid when the key exists, so the test
    // stops here if it does not.
    ASSERT_TRUE(runtime().assetPlaybackStates().contains(u"clip"_s));
    EXPECT_EQ(*runtime().assetPlaybackStates().constFind(u"clip"_s),
              SarnAssetPlaybackState(u"clip"_s, false, 4, 9));

    // A control without an action of its own sends its key, here "burst". Once an action is set it
    // wins over the key, and the label goes along unchanged.
    SarnControl button;
    button.key = u"burst"_s;
    button.label = u"Burst"_s;
    assets->triggerControlAction(button);
    ASSERT_EQ(sent->controlActions.size(), 1u);
    EXPECT_EQ(sent->controlActions[0].action, u"burst"_s);
    button.action = u"explode"_s;
    assets->triggerControlAction(button);
    ASSERT_EQ(sent->controlActions.size(), 2u);
    EXPECT_EQ(sent->controlActions[1].action, u"explode"_s);
    EXPECT_EQ(sent->controlActions[1].label, u"Burst"_s);
    // Playback commands, playback reports and control actions are not edits of the document, so
    // after all of them the undo stack is empty and the flag is still clear.
    EXPECT_EQ(undoDepth(), 0);
    EXPECT_FALSE(runtime().isDocumentDirty());
}

TEST_F(EditorAssetsTest, switchesTheCameraAndRefreshesTheDirtyStateOnlyWhenItsSavedPartChanges)
{
    using Command = SarnWebcamCommand::Action;
    // Precondition for every row below: the camera operations act only on a document that asks for
    // the camera, as the last part of this test shows.
    ASSERT_TRUE(runtime().webcamState().capability.isRequested());
    const SarnWebcamState loaded = runtime().webcamState();
    struct Case
    {
        const char *name;
        std::function<void(SarnWebcamState &)> prepare;
        std::function<void(EditorAssets &)> operation;
        std::function<bool(const SarnWebcamState &)> took;
        std::optional<Command> command;
        // Whether the operation is expected to work out the dirty flag again; if not, the wrong
        // value planted before it must still be there.
        bool refreshes;
        bool dirtyAfter; // what a refresh finds: the saved part differs from the loaded one
    };
    SarnWebcamRuntimeEvent busyOnly;
    busyOnly.busy = true;
    busyOnly.trackingMessage = u"Looking"_s;
    SarnWebcamRuntimeEvent nowActive;
    nowActive.active = true;
    nowActive.busy = false;
    SarnWebcamRuntimeEvent feedShown;
    feedShown.canvasFeedVisible = true;
    // Switching on only marks the camera busy and asks for access; it becomes active through a
    // later report. Switching off starts from a state with enabled set and ends with it cleared as
    // it was loaded, so the refresh finds no difference. Rows that are reports expect no command,
    // since the renderer is the one that told the session.
    const std::vector<Case> cases{
        {"switch on", [](SarnWebcamState &) {}, [](EditorAssets &a) { a.toggleWebcamActive(); },
         [](const SarnWebcamState &s) { return s.busy && !s.active; }, Command::RequestAccess,
         false, false},
        {"switch off", [](SarnWebcamState &s) { s.active = s.enabled = s.busy = true; },
         [](EditorAssets &a) { a.toggleWebcamActive(); },
         [](const SarnWebcamState &s) { return !s.active && !s.busy && !s.enabled; }, Command::Stop,
         true, false},
        {"show the feed", [](SarnWebcamState &) {},
         [](EditorAssets &a) { a.toggleWebcamCanvasFeed(); },
         [](const SarnWebcamState &s) { return s.canvasFeedVisible; }, Command::SetCanvasFeed, true,
         true},
        {"flip", [](SarnWebcamState &) {}, [](EditorAssets &a) { a.flipWebcamFacingMode(); },
         [](const SarnWebcamState &s) { return s.facingMode == u"environment"; }, Command::Flip,
         true, true},
        {"report of busy only",
         [](SarnWebcamState &) {},
         [&](EditorAssets &a) { a.applyWebcamRuntimeEvent(busyOnly); },
         [](const SarnWebcamState &s) { return s.busy && s.trackingMessage == u"Looking"; },
         {},
         false,
         false},
        // A running camera is never saved, so its report leaves the saved part alone.
        {"report of the running camera",
         [](SarnWebcamState &) {},
         [&](EditorAssets &a) { a.applyWebcamRuntimeEvent(nowActive); },
         [](const SarnWebcamState &s) { return s.active; },
         {},
         false,
         false},
        {"report of the feed",
         [](SarnWebcamState &) {},
         [&](EditorAssets &a) { a.applyWebcamRuntimeEvent(feedShown); },
         [](const SarnWebcamState &s) { return s.canvasFeedVisible; },
         {},
         true,
         true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A copy, so that what one row prepares does not leak into the next.
        SarnWebcamState prepared = loaded;
        row.prepare(prepared);
        runtime().setWebcamState(prepared);
        sent->webcamCommands.clear();
        // Wrong on purpose, so that only a refresh sets it right.
        runtime().setIsDocumentDirty(!row.dirtyAfter);
        row.operation(*assets);
        EXPECT_TRUE(row.took(runtime().webcamState()));
        const std::vector<SarnWebcamCommand> &commands = sent->webcamCommands;
        ASSERT_LE(commands.size(), 1u);
        // An empty list becomes an empty optional, so a row without a command fails if one was
        // sent, and the other way round.
        EXPECT_EQ(commands.empty() ? std::nullopt : std::optional(commands[0].action), row.command);
        if (row.command == Command::SetCanvasFeed) {
            EXPECT_EQ(commands[0].canvasFeedVisible, true);
        }
        // For "switch on" the flag was planted as true and must stay true, as nothing refreshes
        // it. For "show the feed" it was planted as false and must turn true, because the visible
        // feed differs from the loaded state.
        EXPECT_EQ(runtime().isDocumentDirty(), row.refreshes ? row.dirtyAfter : !row.dirtyAfter);
    }

    // A document that does not use the camera: nothing happens at all.
    runtime().setWebcamState(SarnWebcamState::defaultState());
    sent->webcamCommands.clear();
    // The last entry is a report, not a user's action: it too is dropped when the document never
    // asked for the camera, and comparing the whole state catches a change in any field.
    for (const auto &operation : std::vector<std::function<void()>>{
             [&] { assets->toggleWebcamActive(); }, [&] { assets->toggleWebcamCanvasFeed(); },
             [&] { assets->flipWebcamFacingMode(); },
             [&] { assets->applyWebcamRuntimeEvent(feedShown); }}) {
        operation();
        EXPECT_EQ(runtime().webcamState(), SarnWebcamState::defaultState());
        EXPECT_TRUE(sent->webcamCommands.empty());
    }
}

} // namespace editorassetscamera_test
