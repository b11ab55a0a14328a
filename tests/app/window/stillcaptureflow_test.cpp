/*
 * Takes still captures from the request to the written file, with fakes in place of the renderer
 * and the folder panels and a clock that moves only when a test advances it. A request marks the
 * still as pending in the capture controller and leaves a record in the fake renderer. The test
 * then plays the renderer and hands an answer with that record's id to the flow, which saves the
 * picture, shows a notice or ignores the answer. The badge, the flyout, the time-out, the chosen
 * folder and the library cover are checked along the same path.
 */
#include "capturetestfakes.h"
#include "windowmodelsfixture.h"

#include <app/window/accountsavecoordinator.h>
#include <app/window/capturedestination.h>
#include <app/window/capturerecordingcontroller.h>
#include <app/window/errornotice.h>
#include <app/window/stillcaptureflow.h>
#include <capture/captureerror.h>
#include <editor/session/editorsession.h>
#include <fcntl.h>
#include <runtime/editorclock.h>
#include <support/canvasediting.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace stillcaptureflow_test {

// Expected both for an answer without a usable picture and for no answer in time.
const QString stillNotReadyMessage = u"The preview image was not ready. Try again in a moment."_s;

// The flow is handed the members declared above it, so it stands last: it is built after them and
// destroyed before them. A new member that the flow needs has to go above it too.
class StillCaptureFlowTest : public sarn::test::WindowModelsTest
{
protected:
    void SetUp() override
    {
        // With a custom folder set, a still has a place to go without a folder panel. The tests
        // about asking for a folder change these preferences again.
        preferences.setExportSaveLocationRawValue(u"customFolder"_s);
        preferences.setCustomExportFolderPath(captureFolder());
        openDocument();
    }

    // A document whose cover picture is the data URL, opened as a load from disk leaves it: a
    // session of its own.
    void openDocumentWithCover(const QString &dataURL)
    {
        // The cover travels inside the document's JSON as text, so a test can put any bytes under
        // any label.
        const QJsonObject root{{u"title"_s, u"Covered"_s},
                               {u"ratio"_s, u"16:9"_s},
                               {u"code"_s, u"<canvas></canvas>"_s},
                               {u"posterDataUrl"_s, dataURL}};
        // The address only tells the document apart from others; the content comes from the JSON
        // above, and no file is written there.
        state.current().open(
            SarnDocument::fromData(QJsonDocument(root).toJson(),
                                   QUrl::fromLocalFile(folder.filePath(u"covered.sarn"_s)),
                                   SarnDocumentSource::local()),
            {});
    }

    QString captureFolder() const { return folder.filePath(u"captures"_s); }
    QStringList writtenFiles() const
    {
        // A folder that does not exist lists as empty, so a test can expect no files whether or
        // not the flow has made the folder.
        return QDir(captureFolder()).entryList(QDir::Files, QDir::Name);
    }

    // Answers the last request the renderer was handed.
    void answerLast(const QString &dataURL, std::optional<QString> error = std::nullopt)
    {
        // A failed assertion leaves only this helper, not the test that called it, but it keeps
        // last() from being called on an empty list.
        ASSERT_FALSE(renderer.requests.isEmpty());
        const SarnCaptureRequest &request = renderer.requests.last();
        // The id and kind are copied from the recorded request, which stays in the list after the
        // still is over. That lets tests send late and repeated answers with an id that was once
        // right.
        flow.handleCaptureEvent({request.id, request.kind, dataURL, error});
    }

    // The notice, the destination and the flow share this clock, so one advance moves them all
    // together.
    ManualEditorClock clock;
    SarnErrorNotice notice{clock};
    CaptureRecordingController capture;
    sarn::test::FakeCaptureFolderPanels panels;
    CaptureDestination destination{preferences, capture, panels, notice, clock};
    AccountSaveCoordinator accounts;
    sarn::test::RecordingCapturePort renderer;
    StillCaptureFlow flow{state,    preferences, settings, capture, destination,
                          accounts, notice,      clock,    renderer};
};

TEST_F(StillCaptureFlowTest, aStillFromTheButtonIsWrittenInEachFormatAndShowsTheBadge)
{
    // The extension and the reader's format are separate because they differ for JPEG: the file
    // ends in .jpg while the reader reports jpeg.
    struct Case
    {
        QString format;
        QString extension;
        QByteArray readerFormat;
        QString title;
    };
    for (const Case &row : {Case{u"png"_s, u"png"_s, "png", u"Saved PNG"_s},
                            Case{u"jpeg"_s, u"jpg"_s, "jpeg", u"Saved JPEG"_s},
                            Case{u"webp"_s, u"webp"_s, "webp", u"Saved WebP"_s}}) {
        SCOPED_TRACE(row.format.toStdString());
        preferences.setImageExportFormatRawValue(row.format);
        // Files of earlier rows stay in the folder, so each row checks for one more than before,
        // which makes three at the end.
        const qsizetype before = writtenFiles().size();

        flow.requestStillCapture(true);
        EXPECT_TRUE(capture.isStillCapturePending());
        EXPECT_TRUE(capture.showsNextStillCaptureButtonFeedback());
        EXPECT_TRUE(capture.hasStillCaptureFlyout());
        ASSERT_EQ(renderer.requests.last().kind, SarnCaptureRequest::Kind::Still);
        // A document without a custom resolution asks for no particular size.
        EXPECT_EQ(renderer.requests.last().outputSize, std::nullopt);
        // Read before the answer, because the answer clears the pending path.
        const QString target = *capture.pendingStillCapturePath();
        EXPECT_TRUE(target.endsWith(u'.' + row.extension)) << target.toStdString();

        answerLast(sarn::test::capturePNGDataURL(64, 36));
        EXPECT_FALSE(capture.isStillCapturePending());
        EXPECT_EQ(capture.pendingStillCapturePath(), std::nullopt);
        EXPECT_FALSE(capture.showsNextStillCaptureButtonFeedback());
        ASSERT_EQ(writtenFiles().size(), before + 1);
        // The answer is a PNG in each row, so finding JPEG or WebP here shows that the flow
        // encoded the picture anew, and the size shows that it was not scaled.
        QImageReader reader(target);
        EXPECT_EQ(reader.format(), row.readerFormat);
        EXPECT_EQ(reader.read().size(), QSize(64, 36));
        ASSERT_TRUE(capture.captureFeedback());
        EXPECT_EQ(capture.captureFeedback()->title, row.title);
        EXPECT_EQ(capture.captureFeedback()->detail, QFileInfo(target).fileName());
        EXPECT_EQ(capture.captureFeedback()->symbolName, u"camera.fill"_s);
        EXPECT_FALSE(notice.isShown());
        // Longer than the half second a badge lasts, so the next row does not start with this
        // row's badge.
        clock.advance(1s);
    }
    EXPECT_EQ(writtenFiles().size(), 3);
}

TEST_F(StillCaptureFlowTest, answersThatSaveNothing)
{
    struct Case
    {
        const char *name;
        bool closesDocument; // before the answer comes
        QString dataURL;
        std::optional<QString> error;
        QString notice; // empty: none
    };
    const QString good = sarn::test::capturePNGDataURL(8, 8);
    // The first row puts true PNG bytes under a JPEG label, so the label alone is refused. The
    // third passes an error that is present but empty, which must lead to the general message and
    // not to a blank notice. The fourth spoils a good picture with one trailing line break. In the
    // last the picture is good, but the closed document has already dropped the still, so no
    // notice is due.
    const QList<Case> cases = {
        {"a picture that is not a PNG", false, u"data:image/jpeg;base64,"_s + good.section(u',', 1),
         std::nullopt, stillNotReadyMessage},
        {"the page's own error", false, QString(), u"The canvas is gone."_s,
         u"The canvas is gone."_s},
        {"an empty error counts as none", false, QString(), QString(), stillNotReadyMessage},
        {"a payload that is not clean base64", false, good + u"\n"_s, std::nullopt,
         stillNotReadyMessage},
        {"an answer after the document was closed", true, good, std::nullopt, {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A new session and a cleared notice for each row, so that a message found below comes
        // from this row's answer.
        openDocument();
        notice.clearErrorNotice();
        flow.requestStillCapture(true);
        ASSERT_TRUE(capture.isStillCapturePending());
        if (row.closesDocument)
            state.current().close();

        answerLast(row.dataURL, row.error);
        EXPECT_FALSE(capture.isStillCapturePending());
        EXPECT_EQ(capture.pendingStillCapturePath(), std::nullopt);
        EXPECT_FALSE(capture.showsNextStillCaptureButtonFeedback());
        EXPECT_EQ(writtenFiles(), QStringList{});
        EXPECT_FALSE(capture.captureFeedback());
        EXPECT_EQ(notice.message(), row.notice);
    }
}

TEST_F(StillCaptureFlowTest, aPendingStillBlocksTheNextAndOnlyItsOwnAnswerCounts)
{
    // The button and the menu share one pending state: neither a second press nor the menu command
    // gets a request through while the first still waits.
    flow.requestStillCapture(true);
    flow.requestStillCapture(true);
    flow.requestStillCapture(false);
    ASSERT_EQ(renderer.requests.size(), 1);

    // An answer to another request (an old one, or someone else's) is not this still's.
    flow.handleCaptureEvent({QUuid::createUuid(), SarnCaptureRequest::Kind::Still,
                             sarn::test::capturePNGDataURL(4, 4), std::nullopt});
    EXPECT_TRUE(capture.isStillCapturePending());
    EXPECT_EQ(writtenFiles(), QStringList{});

    // This one carries the id of the recorded request, so it is accepted even though a foreign
    // answer came first.
    answerLast(sarn::test::capturePNGDataURL(4, 4));
    EXPECT_EQ(writtenFiles().size(), 1);
    // A repeated answer finds nothing pending.
    answerLast(sarn::test::capturePNGDataURL(4, 4));
    EXPECT_EQ(writtenFiles().size(), 1);
}

// The argument of requestStillCapture tells the button from the menu. Without the button the
// flyout and the file are the same, and only the badge is left out.
TEST_F(StillCaptureFlowTest, theMenuCommandSavesWithoutTheBadge)
{
    flow.requestStillCapture(false);
    EXPECT_TRUE(capture.hasStillCaptureFlyout());
    answerLast(sarn::test::capturePNGDataURL(4, 4));
    EXPECT_EQ(writtenFiles().size(), 1);
    EXPECT_FALSE(capture.captureFeedback());
}

TEST_F(StillCaptureFlowTest, anUnansweredStillGivesUpAfterTheTimeOutAndFreesTheButton)
{
    flow.requestStillCapture(true);
    // One millisecond short of the limit the still must still be waiting; the last millisecond
    // below ends it exactly at the limit.
    clock.advance(StillCaptureFlow::answerTimeout - 1ms);
    EXPECT_TRUE(capture.isStillCapturePending());
    EXPECT_FALSE(notice.isShown());

    clock.advance(1ms);
    EXPECT_FALSE(capture.isStillCapturePending());
    EXPECT_EQ(capture.pendingStillCapturePath(), std::nullopt);
    EXPECT_EQ(notice.message(), stillNotReadyMessage);
    // The late answer writes nothing.
    answerLast(sarn::test::capturePNGDataURL(4, 4));
    EXPECT_EQ(writtenFiles(), QStringList{});

    // The button works again, and an answered still is not given up later.
    flow.requestStillCapture(true);
    // A second request shows that the time-out cleared the pending state, which would otherwise
    // have blocked it.
    ASSERT_EQ(renderer.requests.size(), 2);
    answerLast(sarn::test::capturePNGDataURL(4, 4));
    // Cleared so that a notice seen below could only come from the second still's own time-out,
    // which the advance goes well past.
    notice.clearErrorNotice();
    clock.advance(StillCaptureFlow::answerTimeout * 2);
    EXPECT_FALSE(notice.isShown());
    EXPECT_EQ(writtenFiles().size(), 1);
}

TEST_F(StillCaptureFlowTest, twoBadgesInQuickSuccessionEachLastHalfASecond)
{
    // Shown at 0 ms, this badge is due to end at 500 ms; the next, shown at 300 ms, at 800 ms. The
    // steps below stop at 500, 799 and 800 ms.
    flow.showCaptureFeedback(CaptureFeedback(u"Saved PNG"_s, u"a.png"_s, u"camera.fill"_s), true);
    const QUuid first = capture.captureFeedback()->id;
    clock.advance(300ms);
    flow.showCaptureFeedback(CaptureFeedback(u"Saved PNG"_s, u"b.png"_s, u"camera.fill"_s), true);
    const QUuid second = capture.captureFeedback()->id;
    // The two badges share title and symbol, but each has an id of its own.
    EXPECT_NE(first, second);

    // The first badge's time runs out; the second stays.
    clock.advance(200ms);
    // At 500 ms the end of the first badge's time must not take away the one that replaced it.
    ASSERT_TRUE(capture.captureFeedback());
    EXPECT_EQ(capture.captureFeedback()->detail, u"b.png"_s);
    clock.advance(299ms);
    EXPECT_TRUE(capture.captureFeedback());
    clock.advance(1ms);
    EXPECT_FALSE(capture.captureFeedback());

    // With false as the second argument no badge appears, as for the menu command.
    flow.showCaptureFeedback(CaptureFeedback(u"Saved PNG"_s, u"c.png"_s, u"camera.fill"_s), false);
    EXPECT_FALSE(capture.captureFeedback());
}

TEST_F(StillCaptureFlowTest, theFlyoutShowsThePreviousPictureAndLeavesAfterItsFlight)
{
    flow.requestStillCapture(true);
    // The first still of a document without its own preview flies the placeholder.
    ASSERT_TRUE(capture.stillCaptureFlyout());
    EXPECT_FALSE(capture.stillCaptureFlyout()->image);
    EXPECT_EQ(capture.stillCaptureFlyoutProgress(), 0);
    // No time passes, but work scheduled with no delay runs now: the flight is first set up at 0
    // and only then sent to 1, so the start can be shown before the end.
    clock.advance(0ms);
    EXPECT_EQ(capture.stillCaptureFlyoutProgress(), 1);
    // The picture of this answer is kept as the preview that the next flyout shows.
    answerLast(sarn::test::capturePNGDataURL(10, 6));
    clock.advance(StillCaptureFlow::flyoutLifetime);
    EXPECT_FALSE(capture.stillCaptureFlyout());
    // Back at 0, so that the next flight starts from the beginning.
    EXPECT_EQ(capture.stillCaptureFlyoutProgress(), 0);

    flow.requestStillCapture(true);
    ASSERT_TRUE(capture.stillCaptureFlyout());
    ASSERT_TRUE(capture.stillCaptureFlyout()->image);
    // The size of the previous answer, 10 by 6, tells that picture from the placeholder and from
    // the new still, which has no answer yet.
    EXPECT_EQ(capture.stillCaptureFlyout()->image->size(), QSize(10, 6));
    EXPECT_TRUE(capture.stillCaptureFlyoutSource().toString().startsWith(u"data:image/png"_s));
}

TEST_F(StillCaptureFlowTest, aDocumentsCoverIsTakenForWhatItsBytesAreNotForItsLabel)
{
    // A true PNG cover is the first flyout's picture.
    openDocumentWithCover(sarn::test::capturePNGDataURL(12, 8));
    // The cover is ready as soon as the document is open, before a still is asked for.
    ASSERT_TRUE(capture.stillCapturePreviewImage());
    EXPECT_EQ(capture.stillCapturePreviewImage()->size(), QSize(12, 8));

    // An SVG drawing under a PNG label, whose one image is a pipe: a decoder that took the
    // drawing would open the pipe and wait on the GUI thread for a writer that never comes.
    QTemporaryDir pipeFolder;
    ASSERT_TRUE(pipeFolder.isValid());
    const QByteArray pipe = QFile::encodeName(pipeFolder.filePath(u"cover.png"_s));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // The pipe's path goes between the two pieces of the drawing as the address of its image.
    const QByteArray svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
        R"(width="64" height="64"><image width="64" height="64" xlink:href=")" +
        pipe + R"("/></svg>)";
    // The writer's end: its open returns once a reader opens the pipe, and its close then lets
    // that reader go, so a decoder that opens the pipe is seen without hanging the test.
    std::atomic<bool> readerCame = false;
    // The writer has a thread of its own because opening a pipe for writing blocks until someone
    // opens it for reading. The flag is atomic since both threads use it.
    std::thread writer([&] {
        const int fd = ::open(pipe.constData(), O_WRONLY);
        // Set before the close, so a decoder that had read the pipe to its end would find the flag
        // already true when it returned.
        readerCame = true;
        if (fd >= 0)
            ::close(fd);
    });

    openDocumentWithCover(u"data:image/png;base64,"_s + QString::fromLatin1(svg.toBase64()));
    // Taken before our own reader opens the pipe below, since that one sets the flag as well.
    const bool opened = readerCame;
    // Our own reader releases the writer, whoever else came or not.
    const int release = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
    // The reading end stays open until the thread is done, so a writer that starts late still
    // finds a reader and the join cannot wait for ever. Our own open does not block, with or
    // without a writer.
    writer.join();
    if (release >= 0)
        ::close(release);

    EXPECT_FALSE(opened) << "opening the document opened the file its cover names";
    // The cover of the document opened before must not stay behind either.
    EXPECT_FALSE(capture.stillCapturePreviewImage());
    EXPECT_TRUE(capture.stillCapturePreviewSource().isEmpty());
}

TEST_F(StillCaptureFlowTest, aCustomResolutionAsksForItsSize)
{
    sarn::test::setRenderResolution(state.session(),
                                    SarnRenderResolution().custom(1920, 1080, true, u"16/9"_s));
    flow.requestStillCapture(true);
    ASSERT_EQ(renderer.requests.size(), 1);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(renderer.requests[0].outputSize, (SarnRenderSize{1920, 1080}));
}

TEST_F(StillCaptureFlowTest, nothingIsAskedWithoutADocumentOrAFolder)
{
    state.current().close();
    flow.requestStillCapture(true);
    EXPECT_TRUE(renderer.requests.isEmpty());

    openDocument();
    // Without a custom folder the flow turns to the panel, which here answers with no folder.
    preferences.setCustomExportFolderPath(QString());
    panels.nextAnswer = std::nullopt;
    flow.requestStillCapture(true);
    EXPECT_TRUE(renderer.requests.isEmpty());
    // The request ends before anything is marked as pending, so the button is not blocked by a
    // still that was never asked for.
    EXPECT_FALSE(capture.isStillCapturePending());
    EXPECT_FALSE(capture.hasStillCaptureFlyout());
}

TEST_F(StillCaptureFlowTest, aNewDocumentStateForgetsThePendingStillAndAnotherDocumentItsFolder)
{
    // In this mode the panel's answer is kept as the session export directory, and the number of
    // panels shown tells when the flow asked again.
    preferences.setExportSaveLocationRawValue(u"askEachTime"_s);
    panels.nextAnswer = QUrl::fromLocalFile(captureFolder());
    // A new session of the document open (another version of it), or of none.
    const auto replaceState = [&] {
        // Opening the same document again makes a new session. This separates what a new session
        // drops, the pending still, from what only another document drops, the folder.
        if (const auto document = state.session().document())
            state.current().open(*document, {});
        else
            state.current().close();
    };

    // Another version of the same document: the still is forgotten, the folder kept.
    flow.requestStillCapture(true);
    ASSERT_TRUE(capture.isStillCapturePending());
    ASSERT_TRUE(capture.sessionExportDirectory());
    replaceState();
    EXPECT_FALSE(capture.isStillCapturePending());
    EXPECT_FALSE(capture.hasStillCaptureFlyout());
    EXPECT_EQ(capture.sessionExportDirectory(), captureFolder());
    answerLast(sarn::test::capturePNGDataURL(4, 4));
    EXPECT_EQ(writtenFiles(), QStringList{});
    // No time-out notice for the forgotten still either.
    clock.advance(StillCaptureFlow::answerTimeout);
    EXPECT_FALSE(notice.isShown());

    // Another document asks for its folder again; so does the same one after a close.
    flow.requestStillCapture(true);
    // Two stills have been asked for by now, but the second used the kept folder.
    EXPECT_EQ(panels.shown.size(), 1);
    state.current().open(
        SarnDocument::fromData(R"({"title": "Other", "code": "<canvas></canvas>"})",
                               QUrl::fromLocalFile(folder.filePath(u"other.sarn"_s)),
                               SarnDocumentSource::local()),
        {});
    // Forgotten on opening, before a new still is asked for; the request that follows brings up
    // the second panel.
    EXPECT_EQ(capture.sessionExportDirectory(), std::nullopt);
    flow.requestStillCapture(true);
    EXPECT_EQ(panels.shown.size(), 2);
    state.current().close();
    openDocument();
    // The close forgets the folder, so even the same document does not get it back.
    EXPECT_EQ(capture.sessionExportDirectory(), std::nullopt);
}

TEST_F(StillCaptureFlowTest, theLibraryCoverIsAnsweredOnceAndNeverSavedAsAStill)
{
    // Collects each completion, with or without a picture, so its size counts how often the
    // contexts were answered.
    QList<std::optional<SarnAccountCoverImage>> covers;
    const QUuid coverID = QUuid::createUuid();
    accounts.setAccountCoverCapture(std::make_shared<SarnAccountCoverCaptureContext>(
        coverID, [&](std::optional<SarnAccountCoverImage> cover) { covers.append(cover); }));
    // Now a cover and a user's still wait at once. Both are of the kind Still, so only the id
    // tells their answers apart.
    flow.requestStillCapture(true);

    const SarnCaptureEvent coverEvent{coverID, SarnCaptureRequest::Kind::Still,
                                      sarn::test::capturePNGDataURL(1920, 1080), std::nullopt};
    flow.handleCaptureEvent(coverEvent);
    ASSERT_EQ(covers.size(), 1);
    ASSERT_TRUE(covers[0]);
    EXPECT_EQ(covers[0]->media.contentType, u"image/jpeg"_s);
    // The 1920 by 1080 PNG comes back as a JPEG of half the width and height.
    EXPECT_EQ(QImage::fromData(covers[0]->media.data).size(), QSize(960, 540));
    // The context is dropped once it has been answered, which is why the same event finds no cover
    // to complete the second time.
    EXPECT_FALSE(accounts.accountCoverCapture());
    // The user's still still waits for its own answer.
    EXPECT_TRUE(capture.isStillCapturePending());
    EXPECT_EQ(writtenFiles(), QStringList{});
    EXPECT_FALSE(capture.captureFeedback());

    // A second answer with the cover's id goes to the still handling, which ignores it.
    flow.handleCaptureEvent(coverEvent);
    EXPECT_EQ(covers.size(), 1);
    EXPECT_EQ(writtenFiles(), QStringList{});

    // A blank cover completes the context with nothing.
    const QUuid blankID = QUuid::createUuid();
    accounts.setAccountCoverCapture(std::make_shared<SarnAccountCoverCaptureContext>(
        blankID, [&](std::optional<SarnAccountCoverImage> cover) { covers.append(cover); }));
    // A picture that is black all over counts as blank.
    flow.handleCaptureEvent({blankID, SarnCaptureRequest::Kind::Still,
                             sarn::test::capturePNGDataURL(40, 40, Qt::black), std::nullopt});
    // The callback runs for a blank cover too, with an empty value, so whoever waits for the cover
    // is not left waiting.
    ASSERT_EQ(covers.size(), 2);
    EXPECT_FALSE(covers[1]);
}

} // namespace stillcaptureflow_test
