// Captures on the renderer's coordinator, its page played by a fake host: each
// answer the page gives reaches the capture that asked for it, once, and nothing else; an answer
// for a capture no longer wanted reaches no one and writes nothing.
#include "app/window/windowmodelsfixture.h"
#include "capturetestfakes.h"
#include "runtime/renderer/fakescripthost.h"
#include "support/eventloopwait.h"

#include <app/capture/accountcovercapture.h>
#include <app/capture/accountsavecoordinator.h>
#include <app/capture/capturedestination.h>
#include <app/capture/capturefeedbackbadge.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/stillcaptureflow.h>
#include <app/window/errornotice.h>
#include <document/recordidentifier.h>
#include <runtime/editorclock.h>
#include <runtime/renderer/renderercoordinator.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace capturerouting_test {

// The window's captures ask the canvas picture; here they ask the page through the
// coordinator, whose routing of each answer to its asker is what is looked at.
class CoordinatorCaptures final : public CaptureRequestPort
{
public:
    explicit CoordinatorCaptures(RendererCoordinator &coordinator)
        : m_coordinator(coordinator)
    {}
    void requestCapture(const SarnCaptureRequest &request, QObject *context, Answer answer) override
    {
        m_coordinator.requestCapture(request, context, std::move(answer));
    }
    void cancelCapture(const QUuid &requestID) override { m_coordinator.cancelCapture(requestID); }

private:
    RendererCoordinator &m_coordinator;
};

class CaptureRoutingTest : public sarn::test::WindowModelsTest
{
protected:
    void SetUp() override
    {
        preferences.setExportSaveLocationRawValue(u"customFolder"_s);
        preferences.setCustomExportFolderPath(captureFolder());
        openDocument();
        // The view is made, reaches its window, and its page loads and is ready.
        RendererInputs inputs;
        inputs.reloadID = QUuid::createUuid();
        inputs.previewLoadID = QUuid::createUuid();
        coordinator.attachHost(&host, inputs.reloadID);
        coordinator.update(inputs);
        coordinator.windowAttached();
        clock.advance(50ms);
        coordinator.navigationFinished();
        host.settle();
        ASSERT_TRUE(coordinator.isViewerLoaded());
    }

    QString captureFolder() const { return folder.filePath(u"captures"_s); }
    QStringList writtenFiles() const
    {
        return QDir(captureFolder()).entryList(QDir::Files, QDir::Name);
    }

    // The page posts its picture for the request; a cover made of it is being made then.
    void pagePosts(const QUuid &requestID, const QString &dataURL)
    {
        const QJsonObject body{{u"type"_s, u"capture-snapshot"_s},
                               {u"requestID"_s, sarn::recordIdentifierText(requestID)},
                               {u"kind"_s, u"still"_s},
                               {u"dataURL"_s, dataURL}};
        coordinator.receiveScriptMessage(
            u"sarnLog"_s, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }
    // The page posts its picture for the request, and the window's turn comes.
    void pageAnswers(const QUuid &requestID, const QString &dataURL)
    {
        pagePosts(requestID, dataURL);
        QCoreApplication::sendPostedEvents();
        // A cover is made on a worker: its context hears of it once that is done.
        sarn::test::waitUntil([this] { return accounts.coversBeingMade() == 0; }, 20000);
    }
    // The id of the picture the page was last asked for.
    QUuid lastAskedID() const
    {
        const QStringList asked = host.scriptsContaining(u"sarnBridge.startCapture("_s);
        if (asked.isEmpty())
            return {};
        const qsizetype at = asked.last().indexOf(u"\"requestID\":\""_s) + 13;
        return QUuid::fromString(asked.last().mid(at, 36));
    }

    std::shared_ptr<SarnAccountCoverCaptureContext> coverContext(const QUuid &id)
    {
        return std::make_shared<SarnAccountCoverCaptureContext>(
            id, [this](std::optional<SarnAccountCoverImage> cover) { covers.append(cover); });
    }

    ManualEditorClock clock;
    FakeScriptHost host;
    RendererCoordinator coordinator{clock};
    CoordinatorCaptures captures{coordinator};
    SarnErrorNotice notice{clock};
    CaptureRecordingController capture;
    sarn::test::FakeCaptureFolderPanels panels;
    CaptureDestination destination{preferences, capture, panels, notice, clock};
    CaptureFeedbackBadge badge{capture, clock};
    AccountSaveCoordinator accounts{captures};
    QThreadPool work;
    std::unique_ptr<StillCaptureFlow> stills =
        std::make_unique<StillCaptureFlow>(state.current(), preferences, settings, capture,
                                           destination, badge, notice, clock, captures, work);
    QList<std::optional<SarnAccountCoverImage>> covers;
};

TEST_F(CaptureRoutingTest, aCoverAndAStillInFlightEachGetTheirOwnAnswerOnce)
{
    const QUuid coverID = QUuid::createUuid();
    accounts.captureAccountCover(coverContext(coverID));
    stills->requestStillCapture(true);
    host.settle();
    const QUuid stillID = lastAskedID();
    ASSERT_FALSE(stillID.isNull());
    ASSERT_NE(stillID, coverID);

    const QString coverPicture = sarn::test::capturePNGDataURL(1920, 1080);
    pageAnswers(coverID, coverPicture);
    ASSERT_EQ(covers.size(), 1);
    ASSERT_TRUE(covers[0]);
    EXPECT_EQ(covers[0]->media.contentType, u"image/jpeg"_s);
    EXPECT_EQ(QImage::fromData(covers[0]->media.data).size(), QSize(960, 540));
    EXPECT_FALSE(accounts.accountCoverCapture());
    // The user's still still waits for its own answer: the cover is never saved as a still.
    // Fixed, for what must not happen: a still written from the cover would come meanwhile.
    sarn::test::runEventLoop(50);
    EXPECT_TRUE(capture.isStillCapturePending());
    EXPECT_EQ(writtenFiles(), QStringList{});
    EXPECT_FALSE(capture.captureFeedback());

    // The cover's answer again reaches no one.
    pageAnswers(coverID, coverPicture);
    EXPECT_EQ(covers.size(), 1);
    EXPECT_TRUE(capture.isStillCapturePending());

    // The still's own answer is the still's alone.
    pageAnswers(stillID, sarn::test::capturePNGDataURL(64, 36));
    ASSERT_TRUE(sarn::test::waitUntil([this] { return !capture.isStillCapturePending(); }, 20000));
    EXPECT_EQ(writtenFiles().size(), 1);
    EXPECT_TRUE(capture.captureFeedback());
    EXPECT_EQ(covers.size(), 1);

    // A blank cover completes its context with nothing.
    const QUuid blankID = QUuid::createUuid();
    accounts.captureAccountCover(coverContext(blankID));
    host.settle();
    pageAnswers(blankID, sarn::test::capturePNGDataURL(40, 40, Qt::black));
    ASSERT_EQ(covers.size(), 2);
    EXPECT_FALSE(covers[1]);
    EXPECT_EQ(writtenFiles().size(), 1);
}

// A library item's cover: an unusable answer is tried again after the pause; a page that never
// answers is asked six times, three seconds each, and the cover then ends with none.
TEST_F(CaptureRoutingTest, aCoverIsAskedForAgainUntilAUsablePictureOrTheSixthAttempt)
{
    AccountCoverCapture cover(accounts, clock);
    const auto asked = [&] {
        host.settle();
        return host.scriptsContaining(u"sarnBridge.startCapture("_s).size();
    };
    std::optional<std::optional<SarnAccountCoverImage>> result;
    cover.capture(SarnRenderSize{960, 540}, [&](auto made) { result = made; });
    ASSERT_EQ(asked(), 1);
    pageAnswers(lastAskedID(), sarn::test::capturePNGDataURL(40, 40, Qt::black));
    EXPECT_FALSE(result);
    clock.advance(AccountCoverCapture::pauseBetweenAttempts - 1ms);
    EXPECT_EQ(asked(), 1);
    clock.advance(1ms);
    ASSERT_EQ(asked(), 2);
    pageAnswers(lastAskedID(), sarn::test::capturePNGDataURL(1920, 1080));
    ASSERT_TRUE(result && *result);
    EXPECT_EQ(QImage::fromData((*result)->media.data).size(), QSize(960, 540));
    EXPECT_EQ(accounts.accountCoverCapture(), nullptr);

    result.reset();
    const qsizetype before = asked();
    cover.capture(std::nullopt, [&](auto made) { result = made; });
    const auto wholeWait =
        AccountCoverCapture::attempts * AccountCoverCapture::answerTimeout +
        (AccountCoverCapture::attempts - 1) * AccountCoverCapture::pauseBetweenAttempts;
    clock.advance(wholeWait - 1ms);
    EXPECT_FALSE(result);
    EXPECT_EQ(asked() - before, AccountCoverCapture::attempts);
    clock.advance(1ms);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_EQ(accounts.accountCoverCapture(), nullptr);
    // A late answer to the last attempt reaches no one.
    pageAnswers(lastAskedID(), sarn::test::capturePNGDataURL(1920, 1080));
    EXPECT_FALSE(*result);
}

// A canvas that does not show the tool yet (a slow machine, just after the load): each blank
// answer waits twice as long as the one before, up to three seconds, so a tool drawn seconds
// later still gives its cover; the sixth blank answer ends the capture with none.
TEST_F(CaptureRoutingTest, aBlankCanvasIsAskedForAgainAfterPausesThatGrow)
{
    AccountCoverCapture cover(accounts, clock);
    const auto asked = [&] {
        host.settle();
        return host.scriptsContaining(u"sarnBridge.startCapture("_s).size();
    };
    const QString blank = sarn::test::capturePNGDataURL(40, 40, Qt::black);
    const auto pause = AccountCoverCapture::pauseBetweenAttempts;
    const std::chrono::milliseconds pauses[] = {pause, 2 * pause, 4 * pause,
                                                AccountCoverCapture::answerTimeout,
                                                AccountCoverCapture::answerTimeout};
    for (const bool drawnAtLast : {true, false}) {
        SCOPED_TRACE(drawnAtLast ? "drawn by the last attempt" : "never drawn");
        std::optional<std::optional<SarnAccountCoverImage>> result;
        const qsizetype before = asked();
        cover.capture(SarnRenderSize{960, 540}, [&](auto made) { result = made; });
        qsizetype attempts = 1;
        for (const auto wait : pauses) {
            ASSERT_EQ(asked() - before, attempts);
            pageAnswers(lastAskedID(), blank);
            ASSERT_FALSE(result) << "a blank picture ended the capture";
            clock.advance(wait - 1ms);
            ASSERT_EQ(asked() - before, attempts) << "asked again before its pause";
            clock.advance(1ms);
            ++attempts;
        }
        ASSERT_EQ(asked() - before, AccountCoverCapture::attempts);
        pageAnswers(lastAskedID(), drawnAtLast ? sarn::test::capturePNGDataURL(1920, 1080) : blank);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->has_value(), drawnAtLast);
        EXPECT_EQ(accounts.accountCoverCapture(), nullptr);
    }
}

// A loaded machine: a picture that comes after its attempt's three seconds is still the cover,
// and a cover still being made when they end is waited for, not asked for again.
TEST_F(CaptureRoutingTest, aCoverTakesAPictureThatComesLateAndWaitsForItsMaking)
{
    AccountCoverCapture cover(accounts, clock);
    const auto asked = [&] {
        host.settle();
        return host.scriptsContaining(u"sarnBridge.startCapture("_s).size();
    };
    std::optional<std::optional<SarnAccountCoverImage>> result;
    cover.capture(SarnRenderSize{960, 540}, [&](auto made) { result = made; });
    ASSERT_EQ(asked(), 1);
    const QUuid first = lastAskedID();
    clock.advance(AccountCoverCapture::answerTimeout + AccountCoverCapture::pauseBetweenAttempts);
    ASSERT_EQ(asked(), 2) << "no second attempt after the first's three seconds";
    pageAnswers(first, sarn::test::capturePNGDataURL(1920, 1080));
    ASSERT_TRUE(result) << "the first attempt's late picture was dropped";
    ASSERT_TRUE(*result);
    EXPECT_EQ(QImage::fromData((*result)->media.data).size(), QSize(960, 540));
    EXPECT_EQ(accounts.accountCoverCapture(), nullptr);
    // The second attempt's answer, after it, reaches no one.
    pageAnswers(lastAskedID(), sarn::test::capturePNGDataURL(1920, 1080));

    result.reset();
    cover.capture(SarnRenderSize{960, 540}, [&](auto made) { result = made; });
    const qsizetype before = asked();
    clock.advance(AccountCoverCapture::answerTimeout - 100ms);
    // The picture comes near the end of the three seconds, and they end while its cover is
    // made on the worker (whose answer waits for the window's turn).
    pagePosts(lastAskedID(), sarn::test::capturePNGDataURL(1920, 1080));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(accounts.coversBeingMade(), 1);
    clock.advance(200ms + AccountCoverCapture::pauseBetweenAttempts);
    EXPECT_EQ(asked(), before) << "asked again while the cover was being made";
    ASSERT_TRUE(sarn::test::waitUntil([&] { return result.has_value(); }, 20000))
        << "the cover being made was given up";
    EXPECT_TRUE(*result);
}

TEST_F(CaptureRoutingTest, anAnswerForAStillNoLongerWantedReachesNoOneAndWritesNothing)
{
    struct Case
    {
        const char *name;
        std::function<void()> drop;
    };
    const QList<Case> cases = {
        {"its flow is gone", [this] { stills.reset(); }},
        {"another document is open",
         [this] {
             state.current().open(
                 SarnDocument::fromData(R"({"title": "Other", "code": "<canvas></canvas>"})",
                                        QUrl::fromLocalFile(folder.filePath(u"other.sarn"_s)),
                                        SarnDocumentSource::local()),
                 {});
         }},
        {"the document is closed", [this] { state.current().close(); }},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        if (!stills)
            stills = std::make_unique<StillCaptureFlow>(state.current(), preferences, settings,
                                                        capture, destination, badge, notice, clock,
                                                        captures, work);
        openDocument();
        stills->requestStillCapture(true);
        host.settle();
        const QUuid stillID = lastAskedID();
        ASSERT_TRUE(capture.isStillCapturePending());

        row.drop();
        pageAnswers(stillID, sarn::test::capturePNGDataURL(16, 16));
        work.waitForDone();
        // Fixed, for what must not happen: a still written from the dropped request would come
        // meanwhile.
        sarn::test::runEventLoop(50);
        EXPECT_EQ(writtenFiles(), QStringList{});
        EXPECT_FALSE(capture.captureFeedback());
        EXPECT_FALSE(notice.isShown());
    }
}

} // namespace capturerouting_test
