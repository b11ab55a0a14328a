/*
 * Drives commands through RendererCoordinator::send and reads from the recorded script text which
 * bridge functions the page would have been asked to call. Records about the document are held
 * until the page reports that document as rendered; tool commands are held until the viewer is
 * ready. While held, a later record of the same kind merges into or replaces the earlier one, and
 * a flush follows a fixed order. The fake host answers nothing until settle(), so the tests decide
 * when readiness becomes known.
 */
#include "coordinatorfixture.h"

#include <runtime/renderer/rendererrecordpolicy.h>
#include <support/logcapture.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Keeps the entries in the order given, which matters because the tests compare both the order and
// the values of merged updates.
SarnControlUpdate controls(std::initializer_list<std::pair<const char16_t *, double>> values)
{
    QList<SarnControlUpdate::Entry> entries;
    for (const auto &[key, value] : values)
        entries.append({QString::fromUtf16(key), SarnControlValue::fromNumber(value)});
    return SarnControlUpdate(entries);
}

// The bridge functions the scripts call, in evaluation order.
QStringList bridgeCalls(const QStringList &scripts)
{
    static const QStringList names{
        u"updateAssets"_s,        u"updateTypography"_s, u"updateOverlays"_s,
        u"updateControl"_s,       u"updateProjector"_s,  u"triggerControlAction"_s,
        u"updateAssetPlayback"_s, u"updateWebcam"_s,     u"runOverlayCommand"_s};
    QStringList calls;
    for (const QString &script : scripts) {
        // A script that called several of these functions would list them in the order of names,
        // not in the order of its text, and each name once at most. Order between scripts is the
        // order of evaluation.
        for (const QString &name : names) {
            // Both spellings of a call are accepted. The opening parenthesis belongs to the
            // pattern, so a script that merely tests whether the function exists does not count as
            // a call.
            if (script.contains(u"window.sarnBridge[\""_s + name + u"\"]("_s) ||
                script.contains(u"window.sarnBridge."_s + name + u'('))
                calls.append(name);
        }
        // The bridge calls updateControl for each entry of one control update.
        if (script.contains(u"window.sarnBridge.applyControlUpdate("_s))
            calls.append(u"updateControl"_s);
    }
    return calls;
}

// Every command kind once, in the order the page receives them when all were held.
void sendEveryRecord(RendererCoordinator &coordinator)
{
    // The sending order here is controls, overlays, typography, assets, projector. It differs from
    // heldRecordOrder on purpose of the check: a flush in order of arrival would not match.
    coordinator.send(controls({{u"a", 1}}));
    coordinator.send(SarnOverlayUpdate(SarnOverlayState::defaultState()));
    coordinator.send(SarnTypographyUpdate(SarnTypographyState::defaultState()));
    coordinator.send(SarnAssetUpdate(SarnAssetState::defaultState()));
    coordinator.send(SarnProjectorUpdate(SarnProjectorState::defaultState()));
}

// Sends the kinds in the exact reverse of heldCommandOrder, so a flush that kept the order of
// arrival would be noticed.
void sendEveryToolCommand(RendererCoordinator &coordinator)
{
    coordinator.send(SarnOverlayCommand(SarnOverlayCommand::Action::AddText));
    coordinator.send(SarnWebcamCommand(SarnWebcamCommand::Action::Flip));
    coordinator.send(SarnAssetPlaybackUpdate(SarnAssetPlaybackUpdate::Action::Toggle));
    coordinator.send(SarnControlActionUpdate(u"go"_s, u"press"_s, u"Go"_s));
}

// Compared as a whole list, so a missing, repeated or misplaced call fails alike.
const QStringList heldRecordOrder{u"updateAssets"_s, u"updateTypography"_s, u"updateOverlays"_s,
                                  u"updateControl"_s, u"updateProjector"_s};
const QStringList heldCommandOrder{u"triggerControlAction"_s, u"updateAssetPlayback"_s,
                                   u"updateWebcam"_s, u"runOverlayCommand"_s};

struct CommandCase
{
    const char *name;
    // A function rather than a finished record: the coordinator exists only once the fixture does,
    // and every call builds a new record.
    std::function<void(RendererCoordinator &)> send;
    QString bridgeFunction;
    bool waitsForTheDocument; // else only for the viewer
};

// Prints the name in place of the raw bytes of a row that holds a std::function.
void PrintTo(const CommandCase &row, std::ostream *out)
{
    *out << row.name;
}

// Uses WithParamInterface because CoordinatorTest already brings the GoogleTest base class;
// TestWithParam would add a second one and make the fixture ambiguous.
class EachCommand : public CoordinatorTest, public ::testing::WithParamInterface<CommandCase>
{};

} // namespace

TEST_P(EachCommand, waitsForWhatItNeedsAndReachesThePageOnce)
{
    const CommandCase &row = GetParam();
    // The responder reads pageReady when it answers, so this must be set before settle() for the
    // readiness question to get a no.
    host.pageReady = false;
    loadPage();
    host.settle();
    row.send(coordinator);
    EXPECT_TRUE(bridgeCalls(host.scripts).isEmpty());

    host.pageReady = true;
    // After a no, the question is asked again once time has passed; advancing the clock brings
    // that about without a real wait, and settle() then delivers the yes.
    clock.advance(80ms);
    host.settle();
    ASSERT_TRUE(coordinator.isViewerLoaded());
    // The viewer is ready but no document is rendered yet: a tool command has gone out by now, a
    // document record has not.
    EXPECT_EQ(bridgeCalls(host.scripts).count(row.bridgeFunction), row.waitsForTheDocument ? 0 : 1);

    renderDocument("document"_ba, inputs.previewLoadID);
    host.settle();
    // The expected total is one call for both sorts of row. A document record goes out now, and a
    // tool command sent earlier is not repeated by the render.
    EXPECT_EQ(bridgeCalls(host.scripts), QStringList{row.bridgeFunction});

    // Once ready, a command goes at once, and an equal one again: they are two commands.
    const qsizetype before = host.scripts.size();
    // No settle() is needed before the check, since the host records a script as soon as it is
    // evaluated.
    row.send(coordinator);
    row.send(coordinator);
    EXPECT_EQ(bridgeCalls(host.scripts.mid(before)),
              (QStringList{row.bridgeFunction, row.bridgeFunction}));
}

// The first five rows wait for the rendered document, the last four for the viewer alone. A new
// command kind needs a row here and its function name in bridgeCalls, or its calls would go
// uncounted.
INSTANTIATE_TEST_SUITE_P(
    Commands, EachCommand,
    ::testing::Values(
        CommandCase{
            "assets",
            [](RendererCoordinator &c) { c.send(SarnAssetUpdate(SarnAssetState::defaultState())); },
            u"updateAssets"_s, true},
        CommandCase{"typography",
                    [](RendererCoordinator &c) {
                        c.send(SarnTypographyUpdate(SarnTypographyState::defaultState()));
                    },
                    u"updateTypography"_s, true},
        CommandCase{"overlays",
                    [](RendererCoordinator &c) {
                        c.send(SarnOverlayUpdate(SarnOverlayState::defaultState()));
                    },
                    u"updateOverlays"_s, true},
        CommandCase{"controls",
                    [](RendererCoordinator &c) {
                        c.send(controls({{u"a", 1}}));
                    },
                    u"updateControl"_s, true},
        CommandCase{"projector",
                    [](RendererCoordinator &c) {
                        c.send(SarnProjectorUpdate(SarnProjectorState::defaultState()));
                    },
                    u"updateProjector"_s, true},
        CommandCase{"control action",
                    [](RendererCoordinator &c) {
                        c.send(SarnControlActionUpdate(u"go"_s, u"press"_s, u"Go"_s));
                    },
                    u"triggerControlAction"_s, false},
        CommandCase{"asset playback",
                    [](RendererCoordinator &c) {
                        c.send(SarnAssetPlaybackUpdate(SarnAssetPlaybackUpdate::Action::Toggle));
                    },
                    u"updateAssetPlayback"_s, false},
        CommandCase{"webcam",
                    [](RendererCoordinator &c) {
                        c.send(SarnWebcamCommand(SarnWebcamCommand::Action::Flip));
                    },
                    u"updateWebcam"_s, false},
        CommandCase{"overlay command",
                    [](RendererCoordinator &c) {
                        c.send(SarnOverlayCommand(SarnOverlayCommand::Action::AddText));
                    },
                    u"runOverlayCommand"_s, false}));

TEST_F(CoordinatorTest, documentRecordsWaitForTheRenderedDocumentAndFlushInAFixedOrder)
{
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    // Answers the scripts waiting so far, which still does not count as rendered: the records sent
    // next are held.
    host.settle();
    sendEveryRecord(coordinator);
    sendEveryRecord(coordinator); // the latest of each kind is held
    const qsizetype before = host.scripts.size();
    EXPECT_TRUE(bridgeCalls(host.scripts).isEmpty());

    // The page's message opens the gate, and it carries the identifier of the load it belongs to.
    // The flush happens while the message is handled, so the calls can be checked without
    // settle().
    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    EXPECT_EQ(bridgeCalls(host.scripts.mid(before)), heldRecordOrder);

    // Nothing held is sent twice, by updates or by the runtime announcing itself again.
    const qsizetype flushed = host.scripts.size();
    coordinator.update(inputs);
    post({{u"type"_s, u"viewer-ready"_s}});
    host.settle();
    EXPECT_TRUE(bridgeCalls(host.scripts.mid(flushed)).isEmpty());
}

TEST_F(CoordinatorTest, heldControlValuesAreMergedKeyByKey)
{
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    // Traced: a=1, b=2 is held first; the second update makes b 3 and appends c=4; the third makes
    // a 5. The result is a=5, b=3, c=4, with a still in first place although it changed last.
    for (const auto &update : {controls({{u"a", 1}, {u"b", 2}}), controls({{u"b", 3}, {u"c", 4}}),
                               controls({{u"a", 5}})})
        coordinator.send(update);
    host.settle();
    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    const QStringList sent = host.scriptsContaining(u"window.sarnBridge.applyControlUpdate("_s);
    // The three updates leave as one script that carries all merged entries.
    ASSERT_EQ(sent.size(), 1);
    const QString &script = sent.first();
    const qsizetype a = script.indexOf(u"[\"a\",5.0]"_s);
    const qsizetype b = script.indexOf(u"[\"b\",3.0]"_s);
    const qsizetype c = script.indexOf(u"[\"c\",4.0]"_s);
    // indexOf gives -1 for a missing entry, so a >= 0 together with the rising positions proves
    // that all three are present and in order.
    EXPECT_TRUE(a >= 0 && b > a && c > b) << script.toStdString();
}

TEST_F(CoordinatorTest, aHeldEffectOrderOutlivesALaterOverlayUpdateWithoutOne)
{
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    const SarnOverlayState state = SarnOverlayState::defaultState();
    coordinator.send(
        SarnOverlayUpdate(state, QStringList{u"post-effect-invert"_s, u"post-effect-blur"_s}));
    // This update carries no effect order at all, which must not erase the one held. Its overlay
    // state is still the one that counts.
    coordinator.send(SarnOverlayUpdate(state));
    host.settle();
    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    const QStringList sent = host.scriptsContaining(u"window.sarnBridge.updateOverlays("_s);
    ASSERT_EQ(sent.size(), 1);
    // The closing brace in the pattern also pins the effect order as the last field of the object.
    EXPECT_TRUE(
        sent.first().contains(uR"("postEffectOrder":["post-effect-invert","post-effect-blur"]})"_s))
        << sent.first().toStdString();
}

TEST(RendererRecordHolding, mergesControlValuesAndEffectOrdersAndReplacesTheRest)
{
    // The parameter types let the calls below pass concrete updates, which convert to
    // RendererRecord on the way in.
    const auto held = [](const RendererRecord &first, const RendererRecord &next) {
        return sarn::heldRendererRecord(first, next);
    };
    // a keeps its value and place, b goes from 2 to 3 where it stands, and c is appended. The
    // expected record is built separately, so equality here rests on content.
    EXPECT_EQ(held(controls({{u"a", 1}, {u"b", 2}}), controls({{u"b", 3}, {u"c", 4}})),
              RendererRecord(controls({{u"a", 1}, {u"b", 3}, {u"c", 4}})));

    const SarnOverlayState state = SarnOverlayState::defaultState();
    const QStringList order{u"post-effect-blur"_s};
    EXPECT_EQ(held(SarnOverlayUpdate(state, order), SarnOverlayUpdate(state)),
              RendererRecord(SarnOverlayUpdate(state, order)));
    // An empty list is a given order, not an absent one, so it replaces the held order. Treating
    // the two alike would make it impossible to clear an order while records are held.
    EXPECT_EQ(held(SarnOverlayUpdate(state, order), SarnOverlayUpdate(state, QStringList())),
              RendererRecord(SarnOverlayUpdate(state, QStringList())));

    // An action has nothing to merge: the later one stands whole and nothing of the go press
    // remains.
    const SarnControlActionUpdate stop(u"stop"_s, u"stop"_s, u"Stop"_s);
    EXPECT_EQ(held(SarnControlActionUpdate(u"go"_s, u"press"_s, u"Go"_s), stop),
              RendererRecord(stop));
}

TEST_F(CoordinatorTest, toolCommandsWaitForTheViewerAndGoOnceInAFixedOrder)
{
    host.pageReady = false;
    loadPage();
    host.settle();
    sendEveryToolCommand(coordinator);
    // A second action while the first is still held; the counts below show that just this one
    // reaches the page.
    coordinator.send(SarnControlActionUpdate(u"stop"_s, u"stop"_s, u"Stop"_s));
    EXPECT_TRUE(bridgeCalls(host.scripts).isEmpty());

    host.pageReady = true;
    clock.advance(80ms);
    host.settle();
    EXPECT_EQ(bridgeCalls(host.scripts), heldCommandOrder);
    // The latest of each kind: the second button press replaced the first.
    EXPECT_EQ(host.count(u"\"action\":\"stop\""_s), 1);
    EXPECT_EQ(host.count(u"\"action\":\"press\""_s), 0);

    // Neither another update nor a repeated viewer-ready message may send the flushed commands
    // again, since a repeated button press would act twice.
    const qsizetype sent = host.scripts.size();
    coordinator.update(inputs);
    post({{u"type"_s, u"viewer-ready"_s}});
    host.settle();
    EXPECT_TRUE(bridgeCalls(host.scripts.mid(sent)).isEmpty());
}

TEST_F(CoordinatorTest, aNewPageDropsWhatWasHeld)
{
    host.pageReady = false;
    loadPage();
    host.settle();
    // Fills both holds, the one for the document and the one for the viewer, before the page is
    // replaced.
    sendEveryRecord(coordinator);
    sendEveryToolCommand(coordinator);

    // A new reload identifier makes the next update load the page afresh; navigationFinished()
    // then lets the readiness question start for that page.
    inputs.reloadID = QUuid::createUuid();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    coordinator.navigationFinished();
    host.pageReady = true;
    host.settle();
    ASSERT_TRUE(coordinator.isViewerLoaded());
    // Opens the second gate as well. Without this message the document records would be missing
    // simply because they were still waiting, and the check would prove nothing about dropping
    // them.
    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    EXPECT_TRUE(bridgeCalls(host.scripts).isEmpty());
}

TEST_F(CoordinatorTest, aCommandWhoseScriptFailsSaysSoInTheRenderLog)
{
    makeViewerReady();
    // Replaced after makeViewerReady(), because a responder that throws for every script would
    // also fail the readiness question.
    host.responder = [](const QString &) { return FakeScriptHost::throws(u"bad literal"_s); };
    // Must exist before settle(), which is when the failure reaches the coordinator and the
    // warning is written.
    sarn::test::LogCapture logs;
    coordinator.send(SarnControlActionUpdate(u"go"_s, u"press"_s, u"Go"_s));
    host.settle();
    EXPECT_TRUE(logs.messages(u"kelm.sarn.viewer.render"_s, QtWarningMsg)
                    .contains(u"Sarn.Kelm control action error: bad literal"_s));
}
