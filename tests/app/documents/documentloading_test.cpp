/*
 * Checks how a document gets into the editor and how its load ends: by a rendered answer, a
 * failure, the time-out, an ended page process, a newer open or a close. Reads and page rebuilds
 * are file work off the window's thread, so a test that starts one directly has to call
 * waitForFileWork before it looks at the outcome. The session holds an ID for the current load,
 * and the tests hand such IDs back to the flows to play the page's part. The time-out is driven by
 * advancing the fixture's clock, and what a flow did is read from the session, runtime,
 * presentation, notice and recents.
 */
#include "documentflowsfixture.h"

#include <app/documents/documentloading.h>
#include <document/jsontext.h>
#include <editor/session/editorsession.h>
#include <files/recentsarnfilestore.h>
#include <runtime/documentinfoeditor.h>
#include <runtime/editorundomodel.h>
#include <support/recordedcommands.h>
#include <support/sessiontestaccess.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

// Named after the file, so files compiled together keep their helpers apart.
namespace documentloading_test {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using sarn::test::DocumentFlowsTest;
using sarn::test::sampleDocumentText;

// The exact notice of a load that timed out. It is compared both ways: some tests expect it, and
// one expects that a failure already reported is not replaced by it.
const QString tooLongText = u"This Sarn took too long to render. The file opened, but the preview "
                            u"runtime did not finish loading."_s;

// Missing keys are filled in list order and a key already in the map is skipped. With speed given
// as 1 and then as 2, the 1 goes in first and the 2 finds the key taken.
TEST(AddMissingControlValues, keepsTheFirstValueOfARepeatedKeyAndEveryValueAlreadyThere)
{
    SarnControl first;
    first.key = u"speed"_s;
    first.value = SarnControlValue::fromNumber(1);
    SarnControl repeated = first;
    repeated.value = SarnControlValue::fromNumber(2);
    SarnControl other;
    other.key = u"tint"_s;
    other.value = SarnControlValue::fromText(u"#fff"_s);
    QMap<QString, SarnControlValue> values;
    sarn::addMissingControlValues(values, {first, repeated, other});
    EXPECT_EQ(values.value(u"speed"_s), SarnControlValue::fromNumber(1));
    // Three controls but two distinct keys, so the repeated one must not add an entry of its own.
    EXPECT_EQ(values.size(), 2);

    // Assigning a new map removes speed, so the 2 that lost above is now the first value for its
    // key and goes in. The tint already there, #000, has to win over the control's #fff.
    values = {{u"tint"_s, SarnControlValue::fromText(u"#000"_s)}};
    sarn::addMissingControlValues(values, {repeated, other});
    EXPECT_EQ(values.value(u"tint"_s), SarnControlValue::fromText(u"#000"_s));
    EXPECT_EQ(values.value(u"speed"_s), SarnControlValue::fromNumber(2));
}

using LoadDocumentTest = DocumentFlowsTest;

// Covers everything one successful local load touches. The grid, sidebar and full screen start out
// opposite to what is expected at the end, so a load that left them alone would fail here.
TEST_F(LoadDocumentTest, fillsTheEditorFromTheDocumentAndAnnouncesIt)
{
    preferences->setGridIsVisible(true);
    state.presentation().pinSidebar(false);
    state.presentation().setSarnFullscreen(true);
    const QUuid reloadBefore = state.session().loadID();
    QSignalSpy announced(flows.get(), &DocumentFileFlows::documentLoaded);

    const QUrl url = writeFile(u"tool.sarn"_s, sampleDocumentText());
    ASSERT_TRUE(loadDocument(url, SarnDocumentSource::local()));

    EXPECT_EQ(state.session().document()->url, url);
    // A finished read is not a finished load: the canvas stays hidden and loading until the page
    // answers for this load ID, and no answer is given in this test.
    EXPECT_TRUE(state.canvasPresentation().isPreviewLoading());
    EXPECT_EQ(state.canvasPresentation().phase(), SarnPreviewPresentationPhase::HiddenBelow);
    EXPECT_EQ(state.session().payload(), state.session().document()->rendererPayload());
    EXPECT_EQ(state.session().canvas().aspectRatio, u"16/9"_s);
    ASSERT_TRUE(state.session().previewAspectRatio());
    // The canvas keeps the ratio as the text 16/9, while the session also offers it as a number,
    // about 1.78, which is compared with a tolerance because it comes from a division.
    EXPECT_DOUBLE_EQ(*state.session().previewAspectRatio(), 16.0 / 9.0);
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(1));
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    // Equal snapshots mean the editor sees no difference from the opened file. If filling in the
    // control values changed just one of them, a freshly opened document would look edited.
    EXPECT_EQ(state.session().cleanSnapshot(), state.session().dirtySnapshot());
    EXPECT_NE(state.session().loadID(), reloadBefore);
    EXPECT_TRUE(state.presentation().isSidebarPinnedOpen());
    EXPECT_FALSE(state.presentation().isSarnFullscreen());
    EXPECT_FALSE(preferences->gridIsVisible());
    EXPECT_EQ(RecentSarnFileStore::entries(preferences->settings()).first().path,
              url.toLocalFile());
    EXPECT_TRUE(desktopRecentList().contains(url.toEncoded()));
    // This has to be an ASSERT, because the next line takes the first announcement and an empty
    // spy has none.
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.first().at(0), false) << "a local file lets the window grow";
}

// The announcement's argument is true here and false for a local file, and it tells the window to
// keep its frame. The file lies in the same kind of folder as a local one, so the source passed
// in, not the path, decides about recents.
TEST_F(LoadDocumentTest, aGalleryDocumentKeepsTheWindowFrameAndStaysOutOfRecents)
{
    QSignalSpy announced(flows.get(), &DocumentFileFlows::documentLoaded);
    ASSERT_TRUE(
        loadDocument(writeFile(u"g.sarn"_s, sampleDocumentText()), SarnDocumentSource::gallery()));
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.first().at(0), true);
    EXPECT_TRUE(RecentSarnFileStore::entries(preferences->settings()).isEmpty());
    EXPECT_TRUE(desktopRecentList().isEmpty());
}

// Rendered answers can arrive late, so they are matched by load ID. The answer for a.sarn comes
// when b.sarn is already loading and must not reveal a canvas that still waits for b.sarn.
TEST_F(LoadDocumentTest, onlyTheCurrentLoadsRenderedAnswerRevealsIt)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    const QUuid firstLoad = state.session().loadID();
    openDocument(writeFile(u"b.sarn"_s, sampleDocumentText()));

    flows->handleDocumentRendered(firstLoad);
    EXPECT_TRUE(state.canvasPresentation().isPreviewLoading());

    flows->handleDocumentRendered(state.session().loadID());
    EXPECT_FALSE(state.canvasPresentation().isPreviewLoading());
    EXPECT_EQ(state.canvasPresentation().phase(), SarnPreviewPresentationPhase::Visible);
    // 25 seconds is past the twenty-second limit, so an empty notice shows that the rendered
    // answer also ended the time-out and did not just reveal the canvas.
    clock.advance(25s);
    EXPECT_EQ(notice.message(), QString());
}

// Opening a second document starts the count again. At 15 + 6 = 21 seconds the first load would
// have run out, but the second is only 6 seconds old; 14 more bring it to exactly 20, and the
// notice appears.
TEST_F(LoadDocumentTest, aStuckLoadEndsAfterTwentySecondsCountedFromTheNewestLoad)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    clock.advance(15s);
    openDocument(writeFile(u"b.sarn"_s, sampleDocumentText()));
    clock.advance(6s);
    EXPECT_TRUE(state.canvasPresentation().isPreviewLoading());
    EXPECT_EQ(notice.message(), QString());
    clock.advance(14s);
    EXPECT_FALSE(state.canvasPresentation().isPreviewLoading());
    // The canvas is shown even though nothing was rendered; otherwise the user would be left with
    // a hidden preview after the notice.
    EXPECT_EQ(state.canvasPresentation().phase(), SarnPreviewPresentationPhase::Visible);
    EXPECT_EQ(notice.message(), tooLongText);
    EXPECT_EQ(state.session().document()->url.fileName(), u"b.sarn"_s);
}

// A tool update's answer opens as a changed document under a load of its own: a page that never
// renders it ends that load with the notice, and the document stays open with both versions.
TEST_F(LoadDocumentTest, aStuckLoadOfAnUpdatedVersionEndsWithTheNoticeAndLosesNoVersion)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    flows->handleDocumentRendered(state.session().loadID());
    // This builds a changed copy and leaves the session alone until applyDocumentState puts the
    // copy in. The copy is kept to compare the whole document after the time-out.
    const SarnDocument updated = state.session().document()->addingUpdatedVersion(
        u"<canvas id=\"updated\"></canvas>"_s, u"Add a speed slider"_s);
    // The fresh load ID is what makes this a new load with its own time-out, although no file is
    // read. The first load was already answered, so the count can only belong to this one.
    flows->applyDocumentState(updated, {.isDirty = true, .loadID = QUuid::createUuid()},
                              {updated.rendererPayload(), true});
    // 19 seconds lie just inside the limit and the 2 that follow make 21, just past it, which pins
    // the time-out from both sides.
    clock.advance(19s);
    EXPECT_TRUE(state.canvasPresentation().isPreviewLoading());
    EXPECT_EQ(notice.message(), QString());
    clock.advance(2s);
    EXPECT_FALSE(state.canvasPresentation().isPreviewLoading());
    EXPECT_EQ(notice.message(), tooLongText);
    EXPECT_EQ(*state.session().document(), updated);
    EXPECT_EQ(state.session().document()->session.historyVersions.size(), 2);
    EXPECT_TRUE(state.runtime().isDocumentDirty());
}

// A reported failure ends the load just as a rendered answer does, but leaves its reason in the
// notice. As with rendered answers, the load ID decides whether the report counts.
TEST_F(LoadDocumentTest, aRenderFailureShowsTheCanvasAndItsReasonAndEndsTheTimeOut)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    const QUuid loadID = state.session().loadID();

    // A newly created ID matches no load, so it stands in for a report that comes too late.
    flows->handleDocumentLoadFailed(QUuid::createUuid(), u"an older load failed"_s);
    EXPECT_TRUE(state.canvasPresentation().isPreviewLoading())
        << "a failure of another load changes nothing";
    EXPECT_EQ(notice.message(), QString());

    flows->handleDocumentLoadFailed(loadID, u"The tool could not be shown."_s);
    EXPECT_FALSE(state.canvasPresentation().isPreviewLoading());
    EXPECT_EQ(state.canvasPresentation().phase(), SarnPreviewPresentationPhase::Visible);
    EXPECT_EQ(notice.message(), u"The tool could not be shown."_s);
    clock.advance(25s);
    EXPECT_NE(notice.message(), tooLongText) << "the load time-out still fired";
    // The failed load keeps its ID, which shows that reporting a failure does not start another
    // attempt.
    EXPECT_EQ(state.session().loadID(), loadID);
}

// Each load gets one automatic recovery. The first ended process brings the document back under a
// new load ID, the second ends the loading state and leaves the next step to the user, and opening
// another document makes a recovery possible again.
TEST_F(LoadDocumentTest, anEndedPageProcessLoadsTheDocumentAgainWithItsEditsOnce)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    flows->handleDocumentRendered(state.session().loadID());
    makeDirty();
    const QUuid loadBefore = state.session().loadID();
    // Taken after the edit, so a recovery that opened the document afresh and cleared the undo
    // stack would show up as a different depth.
    const auto undoDepth = state.undoModel().undoStack().size();

    flows->handleRendererProcessEnded();
    ASSERT_TRUE(waitForFileWork());
    EXPECT_NE(state.session().loadID(), loadBefore);
    EXPECT_TRUE(state.canvasPresentation().isPreviewLoading());
    // The page gets the document as edited, and the editor keeps its history and dirt.
    const QJsonObject payload =
        sarn::parseJson(QByteArray::fromBase64(*state.session().payload())).toObject();
    // The payload is base64 around JSON, so it is decoded before the control is read. The sample
    // file holds 1 for speed and the edit made it 7; a 1 here would mean the page was rebuilt from
    // the file and lost the edit.
    EXPECT_EQ(payload[u"cfg"_s][u"speed"_s][u"value"_s].toDouble(), 7);
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    EXPECT_EQ(state.undoModel().undoStack().size(), undoDepth);
    EXPECT_EQ(notice.message(), u"The preview stopped unexpectedly and was loaded again."_s);
    EXPECT_FALSE(notice.isError()) << "a recovery that worked is no error to dismiss";
    EXPECT_TRUE(notice.isTransient());

    // The same load's process ends too: no second reload, the canvas shows what it has.
    const QUuid recoveryLoad = state.session().loadID();
    // The recovery load has not been answered yet, so its process ends while the canvas is still
    // loading. Without a limit, a document that stops the page each time would be loaded over and
    // over.
    flows->handleRendererProcessEnded();
    EXPECT_EQ(state.session().loadID(), recoveryLoad);
    EXPECT_FALSE(state.canvasPresentation().isPreviewLoading());
    EXPECT_EQ(notice.message(),
              u"The preview stopped unexpectedly again. Reload the Sarn to try once more."_s);
    EXPECT_TRUE(notice.isError());

    // A later load may be recovered again.
    openDocument(writeFile(u"b.sarn"_s, sampleDocumentText()));
    // The recovery used up by a.sarn must not count against b.sarn, which has a load ID of its
    // own.
    flows->handleRendererProcessEnded();
    EXPECT_TRUE(state.canvasPresentation().isPreviewLoading());
}

// A rebuild takes time on the worker, so its result may arrive when the window has moved on. It is
// first left to finish, which shows that it does replace the load, and then a close overtakes it.
TEST_F(LoadDocumentTest, aPageRebuildOvertakenByACloseIsDropped)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    flows->handleDocumentRendered(state.session().loadID());
    const QUuid endedLoad = state.session().loadID();

    // The page is made again on the worker; the window's thread goes on meanwhile.
    flows->handleRendererProcessEnded();
    flows->handleRendererProcessEnded(); // the same ending reported twice: one rebuild
    EXPECT_TRUE(state.canvasPresentation().isPreviewLoading());
    // The loading state starts at once, but the load ID changes only when the rebuilt payload is
    // taken over. Until then the old ID still names the current load.
    EXPECT_EQ(state.session().loadID(), endedLoad);
    ASSERT_TRUE(waitForFileWork());
    EXPECT_NE(state.session().loadID(), endedLoad);

    // Overtaken by a close: the closed document's payload never reaches the renderer.
    openDocument(writeFile(u"b.sarn"_s, sampleDocumentText()));
    flows->handleDocumentRendered(state.session().loadID());
    flows->handleRendererProcessEnded();
    // Makes sure the rebuild is still under way when the close comes; if it had already finished,
    // the checks below would say nothing about dropping it.
    EXPECT_TRUE(flows->hasFileWorkRunning());
    flows->closeDocument();
    ASSERT_TRUE(waitForFileWork());
    EXPECT_EQ(state.session().document(), std::nullopt);
    EXPECT_EQ(state.session().payload(), std::nullopt);
    EXPECT_FALSE(state.canvasPresentation().isPreviewLoading());
    // The notice about the reloaded preview belongs to a rebuild that was taken over. After the
    // close there is no preview it could speak of.
    EXPECT_EQ(notice.message(), QString());
}

// The rendered answer sends the asset state as a separate command only if the payload lacked it.
// Pictures stored in full under their field travel in the payload; those found through the global
// slot have to follow after the render.
TEST_F(LoadDocumentTest, theAssetsGoAgainAfterTheRenderOnlyWhenThePayloadCouldNotCarryThem)
{
    // An asset control whose picture is stored in its field, as the editor writes it, and the
    // same picture in the global slot only, as older documents keep it.
    const QByteArray schema = R"("toolSchema": {"controls": [
        {"type": "asset", "key": "backdrop", "assetKind": "image"}]})";
    const QByteArray item =
        R"({"id": "p", "kind": "image", "name": "p.png", "dataUrl": "data:image/png;base64,AA=="})";
    // All rows use the same picture and the same control, and only the place of the picture
    // differs. In the third row the field holds just the ID p, so the picture itself still has to
    // come from the global items.
    const struct
    {
        const char *name;
        QByteArray assets;
        bool sentAgain;
    } cases[] = {
        {"stored in its field",
         R"({"mode": "single-image", "fields": {"backdrop": {"key": "backdrop", "kind": "image",
            "items": [)" +
             item + "]}}}",
         false},
        {"kept in the global slot only", R"({"mode": "single-image", "items": [)" + item + "]}",
         true},
        {"a field item naming a global item",
         R"({"mode": "single-image", "items": [)" + item +
             R"(], "fields": {"backdrop": {"items": [{"id": "p"}]}}})",
         true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        openDocument(writeFile(u"assets.sarn"_s, R"({"code": "<canvas></canvas>", "assets": )" +
                                                     row.assets + ", " + schema + "}"));
        // Without this check, a row whose assets failed to load would send nothing and pass as if
        // the payload had carried them.
        ASSERT_FALSE(state.runtime().assetState().isEmpty());
        // Recording begins after the open, so the commands counted are those caused by the
        // rendered answer.
        sarn::test::RecordedCommands sent(state.runtime());
        flows->handleDocumentRendered(state.session().loadID());
        if (row.sentAgain) {
            // Exactly one update is expected, and the ASSERT also guards the index on the next
            // line.
            ASSERT_EQ(sent.assetUpdates.size(), 1u);
            EXPECT_EQ(sent.assetUpdates[0].state, state.runtime().assetState());
        } else {
            EXPECT_TRUE(sent.assetUpdates.empty());
        }
    }
}

// The new file is checked before the open document is given up. The edit, the load ID and the
// payload must all survive, since the edit is in no file yet and would be lost for good.
TEST_F(LoadDocumentTest, aFailedReadKeepsTheOpenDocumentWithItsEditsAndShowsTheReason)
{
    const QUrl open = writeFile(u"a.sarn"_s, sampleDocumentText());
    openDocument(open);
    makeDirty();
    const SarnDocument before = *state.session().document();
    const QUuid loadBefore = state.session().loadID();
    // The address is kept because equal contents are not enough: a session replaced by an
    // identical copy would pass the comparison of documents but not this one.
    const EditorSession *sessionBefore = &state.session();
    notice.setDocumentFileName(u"a.sarn"_s); // as the window does for its open document
    // The text is valid JSON but a list at the top level, so it gets past the parser and fails at
    // the later check for an object.
    EXPECT_FALSE(loadDocument(writeFile(u"broken.sarn"_s, "[1, 2]"), SarnDocumentSource::local()));

    EXPECT_EQ(state.session().document(), before);
    EXPECT_TRUE(state.session().payload().has_value());
    EXPECT_EQ(&state.session(), sessionBefore);
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(7));
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    EXPECT_EQ(state.session().loadID(), loadBefore);
    // The notice names the file that failed, not the one still open, and waits for the user.
    EXPECT_EQ(notice.title(), u"Not a Sarn session"_s);
    EXPECT_EQ(notice.message(), u"This file doesn't look like a Sarn session: its JSON is a "_s
                                u"list, not an object."_s);
    EXPECT_EQ(notice.fileName(), u"broken.sarn"_s);
    EXPECT_TRUE(notice.isError());
    EXPECT_FALSE(notice.isTransient());
    EXPECT_EQ(RecentSarnFileStore::entries(preferences->settings()).first().path,
              open.toLocalFile());
}

// The file was never written, so the read fails with nothing to fall back on. The loading state
// has to end here too, or the home screen would lie behind a canvas that waits for good.
TEST_F(LoadDocumentTest, aFailedReadWithoutAnOpenDocumentStaysOnTheHomeScreen)
{
    EXPECT_FALSE(loadDocument(QUrl::fromLocalFile(folder.filePath(u"gone.sarn"_s)),
                              SarnDocumentSource::local()));
    EXPECT_EQ(state.session().document(), std::nullopt);
    EXPECT_EQ(state.session().payload(), std::nullopt);
    EXPECT_FALSE(state.canvasPresentation().isPreviewLoading());
    EXPECT_EQ(notice.message(),
              u"This file could not be found. It may have been moved or deleted."_s);
    EXPECT_EQ(notice.fileName(), u"gone.sarn"_s);
}

// In standalone mode a load leaves recents and layout alone. The sidebar and full screen are set
// opposite to what an ordinary load leaves, pinned and not full screen, so any change would be
// seen.
TEST_F(LoadDocumentTest, inStandaloneModeTheDocumentStaysOutOfRecentsAndTheLayoutStays)
{
    window.configuration = SarnStandaloneAppConfiguration{};
    makeFlows();
    state.presentation().pinSidebar(false);
    state.presentation().setSarnFullscreen(true);
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    EXPECT_TRUE(RecentSarnFileStore::entries(preferences->settings()).isEmpty());
    EXPECT_FALSE(state.presentation().isSidebarPinnedOpen());
    EXPECT_TRUE(state.presentation().isSarnFullscreen());
}

// The flows object remembers that it has tried, whether or not the try found a document. That is
// why the file supplied after the failed try is ignored until makeFlows builds a new object.
TEST_F(LoadDocumentTest, theEmbeddedStandaloneDocumentOpensOnceOrExplainsItsAbsence)
{
    SarnStandaloneAppConfiguration configuration;
    configuration.startsFullscreen = true;
    window.configuration = configuration;
    makeFlows();
    flows->loadEmbeddedStandaloneDocument();
    EXPECT_EQ(notice.message(), u"This standalone app is missing its embedded Sarn."_s);

    // Once per window: the same window's flows do not try again.
    window.embeddedDocument = writeFile(u"Embedded.sarn"_s, sampleDocumentText());
    flows->loadEmbeddedStandaloneDocument();
    // Asked right after the call, without waiting: a read that had started would still be running
    // here.
    EXPECT_FALSE(flows->isReadingDocument());

    makeFlows();
    flows->loadEmbeddedStandaloneDocument();
    ASSERT_TRUE(waitForFileWork());
    ASSERT_TRUE(state.session().document());
    // Full screen comes from startsFullscreen in the configuration.
    EXPECT_TRUE(state.presentation().isSarnFullscreen());
    flows->loadEmbeddedStandaloneDocument();
    EXPECT_FALSE(flows->isReadingDocument());
}

// The dirty flag decides, not a comparison of values. The runtime already holds 4 for speed, yet
// the clean document comes back unchanged until the flag is set, and then the 4 is folded into its
// controls.
TEST_F(LoadDocumentTest, documentWithCurrentStateFoldsInOnlyUnsavedEdits)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    const SarnDocument clean = *state.session().document();
    // Written straight into the runtime, past the path that would mark the document as edited, so
    // values and flag can be tested apart.
    sarn::test::writableRuntime(state).setControlValues(
        {{u"speed"_s, SarnControlValue::fromNumber(4)}});
    EXPECT_EQ(flows->documentWithCurrentState(clean), clean);

    sarn::test::writableRuntime(state).setIsDocumentDirty(true);
    const SarnDocument edited = flows->documentWithCurrentState(clean);
    EXPECT_EQ(edited.url, clean.url);
    EXPECT_EQ(edited.session.controls.first().value, SarnControlValue::fromNumber(4));
}

// With unsaved edits the close waits for the alert, whose buttons are answered by index. Cancel
// must leave document and edits alone, so the same question can be asked again and answered with
// Don't Save.
TEST_F(LoadDocumentTest, returnToHomeAsksFirstAndClosesOnlyWhenAllowed)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    makeDirty();
    // Opened beforehand so that the check after the close shows the popover was taken down
    // together with its document.
    state.docInfoEditor().setIsDocumentInfoPopoverPresented(true);
    flows->returnToHome();
    host.answerAlert(2); // Cancel
    EXPECT_TRUE(state.session().document());
    EXPECT_TRUE(state.runtime().isDocumentDirty());

    const QUuid reloadBefore = state.session().loadID();
    flows->returnToHome();
    host.answerAlert(1); // Don't Save
    EXPECT_EQ(state.session().document(), std::nullopt);
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    EXPECT_FALSE(state.docInfoEditor().isDocumentInfoPopoverPresented());
    EXPECT_TRUE(state.presentation().isSidebarPinnedOpen());
    EXPECT_NE(state.session().loadID(), reloadBefore);
    // The document was never reported as rendered, so its time-out was still counting when it was
    // closed. A close that left it running would show the notice on the home screen.
    clock.advance(25s);
    EXPECT_EQ(notice.message(), QString());
}

// Loading returns before the file is read and reports through its callback. The canvas hides at
// once, so a failed read must also undo that for the document that stayed open.
TEST_F(LoadDocumentTest, theFileIsReadOffTheWindowsThreadWhileTheCanvasShowsItsLoadingState)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    flows->handleDocumentRendered(state.session().loadID());
    const SarnDocument before = *state.session().document();

    // Three states are needed: empty for no answer yet, true for opened and false for failed. A
    // plain bool could not tell the first from the last.
    std::optional<bool> opened;
    flows->loadDocument(writeFile(u"broken.sarn"_s, "[1, 2]"), SarnDocumentSource::local(),
                        std::nullopt, [&](bool ok) { opened = ok; });
    // Nothing answered yet: the read runs on while the window goes on.
    EXPECT_EQ(opened, std::nullopt);
    EXPECT_TRUE(flows->isReadingDocument());
    EXPECT_TRUE(state.canvasPresentation().isPreviewLoading());
    EXPECT_EQ(state.canvasPresentation().phase(), SarnPreviewPresentationPhase::HiddenBelow);

    ASSERT_TRUE(waitForFileWork());
    EXPECT_EQ(opened, false);
    // The failed read gives the open document its canvas back as it was.
    EXPECT_EQ(state.session().document(), before);
    EXPECT_FALSE(state.canvasPresentation().isPreviewLoading());
    EXPECT_EQ(state.canvasPresentation().phase(), SarnPreviewPresentationPhase::Visible);
}

// The last request wins, and an overtaken read still calls its callback, with false, so whoever
// waits for it is not left without an answer.
TEST_F(LoadDocumentTest, aReadOvertakenByANewerOpenOrACloseIsDropped)
{
    QSignalSpy announced(flows.get(), &DocumentFileFlows::documentLoaded);
    const QUrl older = writeFile(u"older.sarn"_s, sampleDocumentText(u"Older"_s));
    const QUrl newer = writeFile(u"newer.sarn"_s, sampleDocumentText(u"Newer"_s));
    std::optional<bool> olderOpened;
    std::optional<bool> newerOpened;
    flows->loadDocument(older, SarnDocumentSource::local(), std::nullopt,
                        [&](bool ok) { olderOpened = ok; });
    // Started before the older read is waited for, so two reads are pending at once and the older
    // result has to be turned down when it arrives.
    flows->loadDocument(newer, SarnDocumentSource::local(), std::nullopt,
                        [&](bool ok) { newerOpened = ok; });
    ASSERT_TRUE(waitForFileWork());
    EXPECT_EQ(olderOpened, false);
    EXPECT_EQ(newerOpened, true);
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, newer);
    EXPECT_EQ(announced.size(), 1) << "the older file was put in the editor too";
    const QList<RecentSarnFileEntry> recent = RecentSarnFileStore::entries(preferences->settings());
    // A single entry shows that the dropped file was kept out of recents as well as out of the
    // editor.
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent.first().path, newer.toLocalFile());

    // A close while a file is read: the window stays on the home screen.
    std::optional<bool> closedOpened;
    flows->loadDocument(older, SarnDocumentSource::local(), std::nullopt,
                        [&](bool ok) { closedOpened = ok; });
    // Comes before waitForFileWork, so the read has not been taken over yet and nothing may be
    // opened by it afterwards.
    flows->closeDocument();
    ASSERT_TRUE(waitForFileWork());
    EXPECT_EQ(closedOpened, false);
    EXPECT_EQ(state.session().document(), std::nullopt);
    EXPECT_EQ(state.session().payload(), std::nullopt);
    EXPECT_FALSE(state.canvasPresentation().isPreviewLoading());
    // Still the one announcement of the newer file; the read dropped by the close adds none.
    EXPECT_EQ(announced.size(), 1);
}

} // namespace documentloading_test
