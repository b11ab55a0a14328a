#include "app/window/windowmodelsfixture.h"
#include "capturetestfakes.h"
#include "support/eventloopwait.h"

#include <app/capture/capturedestination.h>
#include <app/capture/capturefeedbackbadge.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/stillcaptureflow.h>
#include <app/window/errornotice.h>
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
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace stillcaptureflow_test {

const QString stillNotReadyMessage = u"The preview image was not ready. Try again in a moment."_s;

class StillCaptureFlowTest : public sarn::test::WindowModelsTest
{
protected:
    void SetUp() override
    {
        preferences.setExportSaveLocationRawValue(u"customFolder"_s);
        preferences.setCustomExportFolderPath(captureFolder());
        openDocument();
    }

    // A document whose cover picture is the data URL, opened as a load from disk leaves it: a
    // session of its own.
    void openDocumentWithCover(const QString &dataURL)
    {
        const QJsonObject root{{u"title"_s, u"Covered"_s},
                               {u"ratio"_s, u"16:9"_s},
                               {u"code"_s, u"<canvas></canvas>"_s},
                               {u"posterDataUrl"_s, dataURL}};
        state.current().open(
            SarnDocument::fromData(QJsonDocument(root).toJson(),
                                   QUrl::fromLocalFile(folder.filePath(u"covered.sarn"_s)),
                                   SarnDocumentSource::local()),
            {});
    }

    QString captureFolder() const { return folder.filePath(u"captures"_s); }
    QStringList writtenFiles() const
    {
        return QDir(captureFolder()).entryList(QDir::Files, QDir::Name);
    }

    // Answers the last request the renderer was handed, and waits for what the flow makes of
    // it: a still it takes stays pending until its save on the worker has come back.
    void answerLast(const QString &dataURL, std::optional<QString> error = std::nullopt)
    {
        ASSERT_FALSE(renderer.requests.isEmpty());
        answer(renderer.requests.last().id, dataURL, error);
    }
    void answer(const QUuid &requestID, const QString &dataURL,
                std::optional<QString> error = std::nullopt)
    {
        renderer.answer(requestID, dataURL, error);
        ASSERT_TRUE(
            sarn::test::waitUntil([this] { return !capture.isStillCapturePending(); }, 20000));
    }

    // Keeps the worker busy until release(): what the flow hands it waits meanwhile.
    void holdWorker()
    {
        m_held = std::make_shared<QSemaphore>();
        work.start([held = m_held] { held->acquire(); });
    }
    void releaseWorker()
    {
        if (m_held)
            std::exchange(m_held, nullptr)->release();
    }

    ManualEditorClock clock;
    SarnErrorNotice notice{clock};
    CaptureRecordingController capture;
    sarn::test::FakeCaptureFolderPanels panels;
    CaptureDestination destination{preferences, capture, panels, notice, clock};
    CaptureFeedbackBadge badge{capture, clock};
    sarn::test::RecordingCapturePort renderer;
    // One thread, as the window's still worker has: a held worker holds the still's work too.
    struct SerialPool : QThreadPool
    {
        SerialPool() { setMaxThreadCount(1); }
    };
    SerialPool work;
    std::unique_ptr<StillCaptureFlow> flow = makeFlow();

    std::unique_ptr<StillCaptureFlow> makeFlow()
    {
        return std::make_unique<StillCaptureFlow>(state.current(), preferences, settings, capture,
                                                  destination, badge, notice, clock, renderer,
                                                  work);
    }

    void TearDown() override { releaseWorker(); }

private:
    std::shared_ptr<QSemaphore> m_held;
};

TEST_F(StillCaptureFlowTest, aStillFromTheButtonIsWrittenInEachFormatAndShowsTheBadge)
{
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
        const qsizetype before = writtenFiles().size();

        flow->requestStillCapture(true);
        EXPECT_TRUE(capture.isStillCapturePending());
        EXPECT_TRUE(capture.showsNextStillCaptureButtonFeedback());
        EXPECT_TRUE(capture.hasStillCaptureFlyout());
        ASSERT_EQ(renderer.requests.last().kind, SarnCaptureRequest::Kind::Still);
        EXPECT_EQ(renderer.requests.last().outputSize, std::nullopt);
        const QString target = *capture.pendingStillCapturePath();
        EXPECT_TRUE(target.endsWith(u'.' + row.extension)) << target.toStdString();

        answerLast(sarn::test::capturePNGDataURL(64, 36));
        EXPECT_FALSE(capture.isStillCapturePending());
        EXPECT_EQ(capture.pendingStillCapturePath(), std::nullopt);
        EXPECT_FALSE(capture.showsNextStillCaptureButtonFeedback());
        ASSERT_EQ(writtenFiles().size(), before + 1);
        QImageReader reader(target);
        EXPECT_EQ(reader.format(), row.readerFormat);
        EXPECT_EQ(reader.read().size(), QSize(64, 36));
        ASSERT_TRUE(capture.captureFeedback());
        EXPECT_EQ(capture.captureFeedback()->title, row.title);
        EXPECT_EQ(capture.captureFeedback()->detail, QFileInfo(target).fileName());
        EXPECT_EQ(capture.captureFeedback()->symbolName, u"camera.fill"_s);
        // The window's notice says it too, naming the file it shows in its folder.
        EXPECT_FALSE(notice.isError());
        EXPECT_EQ(notice.message(), row.title);
        EXPECT_EQ(notice.savedFilePath(), target);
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
        openDocument();
        notice.clearErrorNotice();
        flow->requestStillCapture(true);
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
    flow->requestStillCapture(true);
    flow->requestStillCapture(true);
    flow->requestStillCapture(false);
    ASSERT_EQ(renderer.requests.size(), 1);
    const QUuid stillID = renderer.requests.first().id;

    // An answer to another request (someone else's still in flight) is not this still's.
    QObject otherAsker;
    const SarnCaptureRequest other(SarnCaptureRequest::Kind::Still);
    int otherAnswers = 0;
    renderer.requestCapture(other, &otherAsker, [&](const SarnCaptureEvent &) { ++otherAnswers; });
    EXPECT_TRUE(renderer.answer(other.id, sarn::test::capturePNGDataURL(4, 4)));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return otherAnswers == 1; }, 5000));
    // Fixed, for what must not happen: the still written from another's answer would come
    // meanwhile.
    sarn::test::runEventLoop(50);
    EXPECT_EQ(otherAnswers, 1);
    EXPECT_TRUE(capture.isStillCapturePending());
    EXPECT_EQ(writtenFiles(), QStringList{});

    answer(stillID, sarn::test::capturePNGDataURL(4, 4));
    EXPECT_EQ(writtenFiles().size(), 1);
    // A repeated answer finds nothing pending.
    answer(stillID, sarn::test::capturePNGDataURL(4, 4));
    EXPECT_EQ(writtenFiles().size(), 1);
}

TEST_F(StillCaptureFlowTest, theMenuCommandSavesWithoutTheBadge)
{
    flow->requestStillCapture(false);
    EXPECT_TRUE(capture.hasStillCaptureFlyout());
    answerLast(sarn::test::capturePNGDataURL(4, 4));
    EXPECT_EQ(writtenFiles().size(), 1);
    EXPECT_FALSE(capture.captureFeedback());
}

TEST_F(StillCaptureFlowTest, anUnansweredStillGivesUpAfterTheTimeOutAndFreesTheButton)
{
    flow->requestStillCapture(true);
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
    flow->requestStillCapture(true);
    ASSERT_EQ(renderer.requests.size(), 2);
    answerLast(sarn::test::capturePNGDataURL(4, 4));
    notice.clearErrorNotice();
    clock.advance(StillCaptureFlow::answerTimeout * 2);
    EXPECT_FALSE(notice.isShown());
    EXPECT_EQ(writtenFiles().size(), 1);
}

// A loaded machine: the page answered stills after 2.7 to 4.6 s while two soaks ran.
TEST_F(StillCaptureFlowTest, aSlowAnswerOfALoadedPageIsStillSaved)
{
    flow->requestStillCapture(true);
    clock.advance(10s);
    EXPECT_TRUE(capture.isStillCapturePending());
    EXPECT_FALSE(notice.isShown());
    answerLast(sarn::test::capturePNGDataURL(4, 4));
    EXPECT_EQ(writtenFiles().size(), 1);
    EXPECT_FALSE(notice.isError());
    EXPECT_EQ(notice.message(), u"Saved PNG"_s);
}

TEST_F(StillCaptureFlowTest, theFlyoutShowsThePreviousPictureAndLeavesAfterItsFlight)
{
    flow->requestStillCapture(true);
    // The first still of a document without its own preview flies the placeholder.
    ASSERT_TRUE(capture.stillCaptureFlyout());
    EXPECT_FALSE(capture.stillCaptureFlyout()->image);
    EXPECT_EQ(capture.stillCaptureFlyoutProgress(), 0);
    clock.advance(0ms);
    EXPECT_EQ(capture.stillCaptureFlyoutProgress(), 1);
    answerLast(sarn::test::capturePNGDataURL(10, 6));
    clock.advance(StillCaptureFlow::flyoutLifetime);
    EXPECT_FALSE(capture.stillCaptureFlyout());
    EXPECT_EQ(capture.stillCaptureFlyoutProgress(), 0);

    flow->requestStillCapture(true);
    ASSERT_TRUE(capture.stillCaptureFlyout());
    ASSERT_TRUE(capture.stillCaptureFlyout()->image);
    EXPECT_EQ(capture.stillCaptureFlyout()->image->size(), QSize(10, 6));
    EXPECT_TRUE(capture.stillCaptureFlyoutSource().toString().startsWith(u"data:image/png"_s));
}

TEST_F(StillCaptureFlowTest, aDocumentsCoverIsTakenForWhatItsBytesAreNotForItsLabel)
{
    // A true PNG cover is the first flyout's picture.
    openDocumentWithCover(sarn::test::capturePNGDataURL(12, 8));
    ASSERT_TRUE(capture.stillCapturePreviewImage());
    EXPECT_EQ(capture.stillCapturePreviewImage()->size(), QSize(12, 8));

    // An SVG drawing under a PNG label, whose one image is a pipe: a decoder that took the
    // drawing would open the pipe and wait on the GUI thread for a writer that never comes.
    QTemporaryDir pipeFolder;
    ASSERT_TRUE(pipeFolder.isValid());
    const QByteArray pipe = QFile::encodeName(pipeFolder.filePath(u"cover.png"_s));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const QByteArray svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
        R"(width="64" height="64"><image width="64" height="64" xlink:href=")" +
        pipe + R"("/></svg>)";
    // The writer's end: its open returns once a reader opens the pipe, and its close then lets
    // that reader go, so a decoder that opens the pipe is seen without hanging the test.
    std::atomic<bool> readerCame = false;
    std::thread writer([&] {
        const int fd = ::open(pipe.constData(), O_WRONLY);
        readerCame = true;
        if (fd >= 0)
            ::close(fd);
    });

    openDocumentWithCover(u"data:image/png;base64,"_s + QString::fromLatin1(svg.toBase64()));
    const bool opened = readerCame;
    // Our own reader releases the writer, whoever else came or not.
    const int release = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (release >= 0)
        ::close(release);

    EXPECT_FALSE(opened) << "opening the document opened the file its cover names";
    EXPECT_FALSE(capture.stillCapturePreviewImage());
    EXPECT_TRUE(capture.stillCapturePreviewSource().isEmpty());
}

TEST_F(StillCaptureFlowTest, aCustomResolutionAsksForItsSize)
{
    sarn::test::setRenderResolution(state.session(),
                                    SarnRenderResolution().custom(1920, 1080, true, u"16/9"_s));
    flow->requestStillCapture(true);
    ASSERT_EQ(renderer.requests.size(), 1);
    EXPECT_EQ(renderer.requests[0].outputSize, (SarnRenderSize{1920, 1080}));
}

TEST_F(StillCaptureFlowTest, nothingIsAskedWithoutADocumentOrAFolder)
{
    state.current().close();
    flow->requestStillCapture(true);
    EXPECT_TRUE(renderer.requests.isEmpty());

    openDocument();
    preferences.setCustomExportFolderPath(QString());
    panels.nextAnswer = std::nullopt;
    flow->requestStillCapture(true);
    EXPECT_TRUE(renderer.requests.isEmpty());
    EXPECT_FALSE(capture.isStillCapturePending());
    EXPECT_FALSE(capture.hasStillCaptureFlyout());
}

TEST_F(StillCaptureFlowTest, aNewDocumentStateForgetsThePendingStillAndAnotherDocumentItsFolder)
{
    preferences.setExportSaveLocationRawValue(u"askEachTime"_s);
    panels.nextAnswer = QUrl::fromLocalFile(captureFolder());
    // A new session of the document open (another version of it), or of none.
    const auto replaceState = [&] {
        if (const auto document = state.session().document())
            state.current().open(*document, {});
        else
            state.current().close();
    };

    // Another version of the same document: the still is forgotten, the folder kept.
    flow->requestStillCapture(true);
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
    flow->requestStillCapture(true);
    EXPECT_EQ(panels.shown.size(), 1);
    state.current().open(
        SarnDocument::fromData(R"({"title": "Other", "code": "<canvas></canvas>"})",
                               QUrl::fromLocalFile(folder.filePath(u"other.sarn"_s)),
                               SarnDocumentSource::local()),
        {});
    EXPECT_EQ(capture.sessionExportDirectory(), std::nullopt);
    flow->requestStillCapture(true);
    EXPECT_EQ(panels.shown.size(), 2);
    state.current().close();
    openDocument();
    EXPECT_EQ(capture.sessionExportDirectory(), std::nullopt);
}

TEST_F(StillCaptureFlowTest, theStillIsWrittenByTheWorkerAfterTheAnswerHasReturned)
{
    holdWorker();
    flow->requestStillCapture(true);
    const QString target = *capture.pendingStillCapturePath();
    ASSERT_TRUE(
        renderer.answer(renderer.requests.last().id, sarn::test::capturePNGDataURL(64, 36)));

    // The answer handed the picture on and returned: nothing is written yet, and the still stays
    // pending, so nothing else starts meanwhile.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(capture.isStillCapturePending());
    EXPECT_FALSE(capture.captureFeedback());
    flow->requestStillCapture(true);
    EXPECT_EQ(renderer.requests.size(), 1);

    releaseWorker();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return QFile::exists(target) && !capture.isStillCapturePending(); }, 20000));
    EXPECT_EQ(QImageReader(target).size(), QSize(64, 36));
    ASSERT_TRUE(capture.captureFeedback());
    EXPECT_EQ(capture.captureFeedback()->detail, QFileInfo(target).fileName());
}

TEST_F(StillCaptureFlowTest, aStillNoLongerWantedIsNeitherAnsweredNorWritten)
{
    enum class Stage { AwaitingTheAnswer, BeingSaved };
    struct Case
    {
        const char *name;
        Stage stage;
        std::function<void()> drop;
    };
    const auto openOther = [this] {
        state.current().open(
            SarnDocument::fromData(R"({"title": "Other", "code": "<canvas></canvas>"})",
                                   QUrl::fromLocalFile(folder.filePath(u"other.sarn"_s)),
                                   SarnDocumentSource::local()),
            {});
    };
    const auto close = [this] { state.current().close(); };
    const auto removeFlow = [this] { flow.reset(); };
    const QList<Case> cases = {
        {"another document, before the answer", Stage::AwaitingTheAnswer, openOther},
        {"the document closed, before the answer", Stage::AwaitingTheAnswer, close},
        {"the window's flow gone, before the answer", Stage::AwaitingTheAnswer, removeFlow},
        {"another document, while it is saved", Stage::BeingSaved, openOther},
        {"the document closed, while it is saved", Stage::BeingSaved, close},
        {"the window's flow gone, while it is saved", Stage::BeingSaved, removeFlow},
    };
    const QString picture = sarn::test::capturePNGDataURL(32, 32);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        if (!flow)
            flow = makeFlow();
        openDocument();
        notice.clearErrorNotice();
        if (row.stage == Stage::BeingSaved)
            holdWorker();
        flow->requestStillCapture(true);
        ASSERT_TRUE(capture.isStillCapturePending());
        const QUuid requestID = renderer.requests.last().id;
        const QString target = *capture.pendingStillCapturePath();
        if (row.stage == Stage::BeingSaved) {
            ASSERT_TRUE(renderer.answer(requestID, picture));
        }

        row.drop();
        // Its asker gave up on it, or is gone: nobody hears a late answer.
        EXPECT_FALSE(renderer.answer(requestID, picture));
        releaseWorker();
        work.waitForDone();
        // Fixed, for what must not happen: a still written from the dropped request would come
        // meanwhile.
        sarn::test::runEventLoop(50);
        clock.advance(StillCaptureFlow::answerTimeout);

        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(writtenFiles(), QStringList{});
        EXPECT_FALSE(capture.captureFeedback());
        EXPECT_FALSE(notice.isShown());
        if (flow) {
            EXPECT_FALSE(capture.isStillCapturePending());
        }
    }
}

} // namespace stillcaptureflow_test
