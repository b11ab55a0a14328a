/*
 * Drives the coordinator through its inputs: a record stays in inputs, every update() offers it
 * again, and its identifier decides whether it still has to go to the page. Records that come too
 * early are held until the document is rendered or the viewer is ready. Captures, recordings and
 * web exports also answer with events, which the fixture collects when deliver() runs. Scripts are
 * recorded at once but answered by settle(), so the order of update(), settle() and deliver() is
 * part of each test.
 */
#include "coordinatorfixture.h"

#include <runtime/renderer/outboundsenders.h>
#include <support/logcapture.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Every call makes a record with an identifier of its own, so two updates with equal values still
// count as two.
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
        u"updateAssets"_s,    u"updateTypography"_s,     u"updateOverlays"_s,   u"updateControl"_s,
        u"updateProjector"_s, u"triggerControlAction"_s, u"runOverlayCommand"_s};
    QStringList calls;
    for (const QString &script : scripts) {
        for (const QString &name : names) {
            // Counts calls in either spelling, at most once per function and script. A script that
            // calls updateControl for three keys therefore adds one entry, not three.
            if (script.contains(u"window.sarnBridge[\""_s + name + u"\"]("_s) ||
                script.contains(u"window.sarnBridge."_s + name + u'('))
                calls.append(name);
        }
    }
    return calls;
}

} // namespace

TEST_F(CoordinatorTest, aRecordIsHandedToThePageOncePerIdentifier)
{
    makeViewerReady();
    renderDocument(u"document"_s, inputs.previewLoadID);
    inputs.controlUpdate = controls({{u"a", 1}});
    coordinator.update(inputs);
    // The same record under the same identifier: nothing more is sent.
    coordinator.update(inputs);
    EXPECT_EQ(host.count(u"window.sarnBridge.updateControl(\"a\",1.0)"_s), 1);

    inputs.controlUpdate = controls({{u"a", 1}}); // equal values, a new record
    coordinator.update(inputs);
    EXPECT_EQ(host.count(u"window.sarnBridge.updateControl(\"a\",1.0)"_s), 2);
}

TEST_F(CoordinatorTest, documentUpdatesWaitForTheRenderedDocumentAndFlushInAFixedOrder)
{
    makeViewerReady();
    inputs.documentBase64 = u"document"_s;
    coordinator.update(inputs);
    host.settle();
    // All five records enter in one update, so the order of these assignments cannot reach the
    // page; the order seen below is the coordinator's own.
    inputs.projectorUpdate = SarnProjectorUpdate(SarnProjectorState::defaultState());
    inputs.controlUpdate = controls({{u"a", 1}});
    inputs.overlayUpdate = SarnOverlayUpdate(SarnOverlayState::defaultState());
    inputs.typographyUpdate = SarnTypographyUpdate(SarnTypographyState::defaultState());
    inputs.assetUpdate = SarnAssetUpdate(SarnAssetState::defaultState());
    coordinator.update(inputs);
    // Offers the same records again while they are held; the flush must still contain one script
    // for each kind.
    coordinator.update(inputs);
    const qsizetype before = host.scripts.size();
    EXPECT_TRUE(bridgeCalls(host.scripts).isEmpty());

    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    EXPECT_EQ(bridgeCalls(host.scripts.mid(before)),
              (QStringList{u"updateAssets"_s, u"updateTypography"_s, u"updateOverlays"_s,
                           u"updateControl"_s, u"updateProjector"_s}));

    // Held and flushed records count as sent; the control input, merged under a new
    // identifier, is handed over once more.
    const qsizetype flushed = host.scripts.size();
    // The flush marked the merged identifier as sent, while inputs still carries the original one.
    // The first update therefore sends the controls again and the second finds them sent; the
    // other four kinds kept their identifiers and stay quiet.
    coordinator.update(inputs);
    coordinator.update(inputs);
    EXPECT_EQ(bridgeCalls(host.scripts.mid(flushed)), QStringList{u"updateControl"_s});
}

TEST_F(CoordinatorTest, heldControlValuesAreMergedKeyByKey)
{
    makeViewerReady();
    inputs.documentBase64 = u"document"_s;
    coordinator.update(inputs);
    // Step by step the held values become a=1, b=2, then a=1, b=3, c=4, then a=5, b=3, c=4. Each
    // update passes through inputs, so an earlier one survives only in what is held.
    for (const auto &update : {controls({{u"a", 1}, {u"b", 2}}), controls({{u"b", 3}, {u"c", 4}}),
                               controls({{u"a", 5}})}) {
        inputs.controlUpdate = update;
        coordinator.update(inputs);
    }
    host.settle();
    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    const QStringList sent = host.scriptsContaining(u"updateControl(\""_s);
    // One script holds the calls for all keys; the positions below then check their order within
    // it.
    ASSERT_EQ(sent.size(), 1);
    const QString &script = sent.first();
    const qsizetype a = script.indexOf(u"updateControl(\"a\",5.0)"_s);
    const qsizetype b = script.indexOf(u"updateControl(\"b\",3.0)"_s);
    const qsizetype c = script.indexOf(u"updateControl(\"c\",4.0)"_s);
    EXPECT_TRUE(a >= 0 && b > a && c > b) << script.toStdString();
}

TEST(ControlUpdateMerge, keepsHeldPlacesAndGivesTheResultAFreshIdentifier)
{
    const SarnControlUpdate held = controls({{u"a", 1}, {u"b", 2}});
    // b is changed in place and c is appended. The identifier is new because the result equals
    // neither source: under the old one it could pass for a record already sent.
    const SarnControlUpdate merged =
        OutboundSenders::mergeControlUpdates(held, controls({{u"b", 3}, {u"c", 4}}));
    EXPECT_EQ(merged.entries, controls({{u"a", 1}, {u"b", 3}, {u"c", 4}}).entries);
    EXPECT_NE(merged.id, held.id);
    // With nothing held, the merge yields the entries of the new update unchanged.
    EXPECT_EQ(OutboundSenders::mergeControlUpdates(std::nullopt, held).entries, held.entries);
}

TEST_F(CoordinatorTest, commandsWaitForTheViewerAndAreHandedOverAgainAfterAReload)
{
    host.pageReady = false;
    loadPage();
    host.settle();
    inputs.controlActionUpdate = SarnControlActionUpdate(u"go"_s, u"press"_s, u"Go"_s);
    inputs.overlayCommand = SarnOverlayCommand(SarnOverlayCommand::Action::AddText);
    coordinator.update(inputs);
    // The update has taken both commands in, but the page has answered that it is not ready, so no
    // bridge call may exist yet.
    EXPECT_TRUE(bridgeCalls(host.scripts).isEmpty());

    host.pageReady = true;
    clock.advance(80ms);
    host.settle();
    // The commands left when the viewer became ready; offering them again under the same
    // identifiers adds nothing.
    coordinator.update(inputs);
    coordinator.update(inputs);
    EXPECT_EQ(bridgeCalls(host.scripts),
              (QStringList{u"triggerControlAction"_s, u"runOverlayCommand"_s}));

    // The inputs still hold the same commands. A new page has received none of them, so what was
    // sent to the old page no longer counts.
    inputs.reloadID = QUuid::createUuid();
    coordinator.update(inputs);
    coordinator.navigationFinished();
    host.settle();
    coordinator.update(inputs);
    // One call before the reload and one after it, despite the unchanged identifier.
    EXPECT_EQ(bridgeCalls(host.scripts).count(u"triggerControlAction"_s), 2);
}

TEST_F(CoordinatorTest, aWebExportBeforeTheViewerIsReadyFailsForEveryUpdateUntilItIsSent)
{
    host.pageReady = false;
    loadPage();
    host.settle();
    RendererWebExportRequest request;
    request.id = QUuid::createUuid();
    request.documentText = u"{}"_s;
    inputs.webExportRequest = request;
    // A request that comes too early is not held and not marked as sent, so each of the two
    // updates fails it again and two events follow.
    coordinator.update(inputs);
    coordinator.update(inputs);
    EXPECT_TRUE(exports.empty()); // answered later, never inside the update
    deliver();
    ASSERT_EQ(exports.size(), 2u);
    EXPECT_EQ(exports[0].id, request.id);
    EXPECT_EQ(exports[0].errorMessage, u"The preview was not ready. Try again in a moment."_s);

    host.pageReady = true;
    clock.advance(80ms);
    host.settle();
    // Now the request goes out, and the second update recognises its identifier.
    coordinator.update(inputs);
    coordinator.update(inputs);
    deliver();
    // No settle() follows the export script, so it is still unanswered and adds no event to the
    // two failures.
    EXPECT_EQ(exports.size(), 2u);
    EXPECT_EQ(host.count(u"buildWebExportBase64(documentBase64,options)"_s), 1);
}

TEST_F(CoordinatorTest, scriptsOfCapturesRecordingsAndExportsThatFailAnswerWithFailureEvents)
{
    makeViewerReady();
    // Set after the viewer is ready, and failing just the three kinds of script under test, so
    // other scripts of the update still succeed.
    host.responder = [](const QString &script) {
        if (script.contains(u"capture-snapshot"_s) ||
            script.contains(u"stream_recording_command"_s) ||
            script.contains(u"buildWebExportBase64"_s))
            return FakeScriptHost::throws(u"page gone"_s);
        return FakeScriptHost::returns(true);
    };
    const SarnCaptureRequest capture(SarnCaptureRequest::Kind::VideoFrame);
    const QUuid recordingID = QUuid::createUuid();
    const SarnVideoRecordingCommand command(recordingID, SarnVideoRecordingCommand::Action::Start,
                                            30);
    RendererWebExportRequest request;
    request.id = QUuid::createUuid();
    inputs.captureRequest = capture;
    inputs.videoRecordingCommand = command;
    inputs.webExportRequest = request;
    coordinator.update(inputs);
    // The completions run here with the error, and deliver() then hands the resulting events to
    // the fixture.
    host.settle();
    deliver();

    ASSERT_EQ(captures.size(), 1u);
    // The event repeats the identifier and kind of the request, which lets the receiver match it,
    // and carries the page's message with no data.
    EXPECT_EQ(captures[0], (SarnCaptureEvent{capture.id, capture.kind, {}, u"page gone"_s}));
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].recordingID, recordingID);
    EXPECT_EQ(recordings[0].kind, SarnVideoRecordingEvent::Kind::Failed);
    EXPECT_EQ(recordings[0].errorMessage, u"page gone"_s);
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0], (RendererWebExportEvent{request.id, {}, {}, {}, u"page gone"_s}));
}

TEST_F(CoordinatorTest, aHeldProjectorStateSurvivesAReloadAndReachesTheNewDocument)
{
    makeViewerReady();
    SarnProjectorState state = SarnProjectorState::defaultState();
    // Marks this state so that it can be recognised in the script text at the end.
    state.wireframeMode = true;
    inputs.projectorUpdate = SarnProjectorUpdate(state);
    inputs.documentBase64 = u"document"_s;
    inputs.reloadID = QUuid::createUuid();
    coordinator.update(inputs); // reloads: nothing is sent in this update
    coordinator.navigationFinished();
    host.settle();
    // The new page is ready by now, but its document is not rendered, so the state is still held.
    EXPECT_EQ(host.count(u"updateProjector"_s), 0);

    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    // One call in total: the state set together with the reload was kept for the new page and
    // flushed once.
    ASSERT_EQ(host.count(u"window.sarnBridge[\"updateProjector\"]("_s), 1);
    EXPECT_TRUE(
        host.scriptsContaining(u"updateProjector"_s).first().contains(u"\"wireframeMode\":true"_s));
}

TEST_F(CoordinatorTest, aSenderWhoseScriptFailsSaysSoInTheRenderLog)
{
    makeViewerReady();
    // Has to follow makeViewerReady(), whose readiness question would otherwise fail too.
    host.responder = [](const QString &) { return FakeScriptHost::throws(u"bad literal"_s); };
    inputs.controlActionUpdate = SarnControlActionUpdate(u"go"_s, u"press"_s, u"Go"_s);
    sarn::test::LogCapture logs;
    // The action goes out in this update; its failure becomes known in settle(), while logs is
    // already listening.
    coordinator.update(inputs);
    host.settle();
    EXPECT_TRUE(logs.messages(u"kelm.sarn.viewer.render"_s, QtWarningMsg)
                    .contains(u"Sarn.Kelm control action error: bad literal"_s));
}
