#include "coordinatorfixture.h"
#include "pagesandbox.h"

#include <runtime/renderer/capturescripts.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

class CaptureCommandsTest : public CoordinatorTest
{
protected:
    // Asks for the picture; its answers land in captures.
    void ask(const SarnCaptureRequest &request)
    {
        coordinator.requestCapture(
            request, &asker, [this](const SarnCaptureEvent &event) { captures.push_back(event); });
    }

    // The request ids the page was asked for, in order.
    QStringList askedCaptures() const
    {
        static const QRegularExpression id(u"\"requestID\":\"([0-9A-F-]{36})\""_s);
        QStringList ids;
        for (const QString &script : host.scriptsContaining(u"sarnBridge.startCapture("_s))
            ids.append(id.match(script).captured(1));
        return ids;
    }
    void answer(const SarnCaptureRequest &request, const QString &dataURL)
    {
        postAnswer(request, dataURL);
        deliver();
    }
    // The page's answer, taken but not yet handed over (that comes on a later turn).
    void postAnswer(const SarnCaptureRequest &request, const QString &dataURL)
    {
        post({{u"type"_s, u"capture-snapshot"_s},
              {u"requestID"_s, identifierText(request.id)},
              {u"kind"_s, u"still"_s},
              {u"dataURL"_s, dataURL}});
    }
    QObject asker;
    std::vector<SarnCaptureEvent> captures;
};

const QString png = u"data:image/png;base64,iVBORw0KGgo="_s;

} // namespace

TEST_F(CaptureCommandsTest, requestsWaitForTheViewerInOrderAndNoneReplacesAnother)
{
    loadPage();
    const SarnCaptureRequest still(SarnCaptureRequest::Kind::Still);
    const SarnCaptureRequest cover(SarnCaptureRequest::Kind::Still, SarnRenderSize{640, 360});
    ask(still);
    ask(cover);
    ask(still); // the same id again
    EXPECT_TRUE(askedCaptures().isEmpty());

    host.settle();
    ASSERT_TRUE(coordinator.isViewerLoaded());
    EXPECT_EQ(askedCaptures(), (QStringList{identifierText(still.id), identifierText(cover.id)}));

    ask(cover);
    host.settle();
    EXPECT_EQ(askedCaptures().size(), 2);
}

TEST_F(CaptureCommandsTest, eachRequestIsAnsweredOnceAndAnswersToNoRequestAreDropped)
{
    makeViewerReady();
    const SarnCaptureRequest request(SarnCaptureRequest::Kind::VideoFrame);
    ask(request);
    host.settle();

    // A picture nobody asked for, as a tool or an old page might post it.
    const SarnCaptureRequest forged(SarnCaptureRequest::Kind::Still);
    answer(forged, png);
    EXPECT_TRUE(captures.empty());
    EXPECT_TRUE(log.containsPrefix(u"ignored capture-snapshot for no request"_s));

    answer(request, png);
    answer(request, png);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].id, request.id);
    EXPECT_EQ(captures[0].dataURL, png);

    // Answered: asking again under the same id asks nothing.
    ask(request);
    host.settle();
    EXPECT_EQ(askedCaptures().size(), 1);
}

TEST_F(CaptureCommandsTest, anAnswerReachesOnlyItsAskerAndOnlyOnce)
{
    makeViewerReady();
    QObject firstAsker;
    QObject secondAsker;
    std::vector<SarnCaptureEvent> heardByFirst;
    std::vector<SarnCaptureEvent> heardBySecond;
    const SarnCaptureRequest first(SarnCaptureRequest::Kind::Still);
    const SarnCaptureRequest second(SarnCaptureRequest::Kind::VideoFrame);
    coordinator.requestCapture(
        first, &firstAsker, [&](const SarnCaptureEvent &event) { heardByFirst.push_back(event); });
    coordinator.requestCapture(second, &secondAsker, [&](const SarnCaptureEvent &event) {
        heardBySecond.push_back(event);
    });
    host.settle();

    // Both are in flight; the later one is answered first, and twice.
    const QString secondPicture = u"data:image/png;base64,AAAA"_s;
    answer(second, secondPicture);
    answer(second, secondPicture);
    ASSERT_EQ(heardBySecond.size(), 1u);
    EXPECT_EQ(heardBySecond[0].id, second.id);
    EXPECT_EQ(heardBySecond[0].dataURL, secondPicture);
    EXPECT_TRUE(heardByFirst.empty());

    answer(first, png);
    answer(first, png);
    ASSERT_EQ(heardByFirst.size(), 1u);
    EXPECT_EQ(heardByFirst[0].id, first.id);
    EXPECT_EQ(heardByFirst[0].dataURL, png);
    EXPECT_EQ(heardBySecond.size(), 1u);

    // Another asker of an id already asked for is ignored: it never hears an answer.
    int heardByLate = 0;
    QObject lateAsker;
    coordinator.requestCapture(first, &lateAsker, [&](const SarnCaptureEvent &) { ++heardByLate; });
    host.settle();
    answer(first, png);
    EXPECT_EQ(heardByLate, 0);
    EXPECT_EQ(heardByFirst.size(), 1u);
}

TEST_F(CaptureCommandsTest, anAnswerIsDroppedWhenItsAskerIsGoneOrGaveUpOrTheViewWent)
{
    enum class Drop { AskerGone, AskerGaveUp, ViewDismantled };
    struct Case
    {
        const char *name;
        // Dropped after the page's answer was taken, before its turn came.
        bool afterThePageAnswered;
        Drop drop;
    };
    // The view's dismantling comes last: nothing is asked after it.
    const Case cases[] = {
        {"the asker is gone before the page answers", false, Drop::AskerGone},
        {"the asker is gone before the answer's turn", true, Drop::AskerGone},
        {"the asker gave up before the page answers", false, Drop::AskerGaveUp},
        {"the asker gave up before the answer's turn", true, Drop::AskerGaveUp},
        {"the view was dismantled before the answer's turn", true, Drop::ViewDismantled},
    };
    makeViewerReady();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        auto dropAsker = std::make_unique<QObject>();
        int heard = 0;
        const SarnCaptureRequest request(SarnCaptureRequest::Kind::Still);
        coordinator.requestCapture(request, dropAsker.get(),
                                   [&](const SarnCaptureEvent &) { ++heard; });
        host.settle();
        if (row.afterThePageAnswered)
            postAnswer(request, png);
        switch (row.drop) {
        case Drop::AskerGone:
            dropAsker.reset();
            break;
        case Drop::AskerGaveUp:
            coordinator.cancelCapture(request.id);
            break;
        case Drop::ViewDismantled:
            coordinator.dismantle();
            break;
        }
        answer(request, png);
        EXPECT_EQ(heard, 0);
    }
}

TEST_F(CaptureCommandsTest, aRequestGivenUpWhileHeldIsNeverSent)
{
    loadPage();
    const SarnCaptureRequest givenUp(SarnCaptureRequest::Kind::Still);
    const SarnCaptureRequest kept(SarnCaptureRequest::Kind::Still);
    ask(givenUp);
    ask(kept);
    coordinator.cancelCapture(givenUp.id);
    host.settle();
    ASSERT_TRUE(coordinator.isViewerLoaded());
    EXPECT_EQ(askedCaptures(), QStringList{identifierText(kept.id)});

    answer(givenUp, png);
    answer(kept, png);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].id, kept.id);
}

TEST_F(CaptureCommandsTest, aScriptThatCannotRunAnswersWithItsErrorLater)
{
    makeViewerReady();
    host.responder = [](const QString &script) {
        return script.contains(u"startCapture"_s)
                   ? FakeScriptHost::throws(u"The preview was not ready."_s)
                   : FakeScriptHost::returns(true);
    };
    const SarnCaptureRequest request(SarnCaptureRequest::Kind::Still);
    ask(request);
    host.settle();
    EXPECT_TRUE(captures.empty());

    deliver();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0],
              SarnCaptureEvent::scriptFailure(request, u"The preview was not ready."_s));

    // The failure was the answer: a late page answer finds nothing waiting.
    answer(request, png);
    EXPECT_EQ(captures.size(), 1u);
}

TEST_F(CaptureCommandsTest, aNewPageIsAskedOnlyWhatTheOldOneLeftUnanswered)
{
    makeViewerReady();
    const SarnCaptureRequest answered(SarnCaptureRequest::Kind::Still);
    const SarnCaptureRequest first(SarnCaptureRequest::Kind::VideoFrame);
    const SarnCaptureRequest second(SarnCaptureRequest::Kind::Still);
    ask(answered);
    ask(first);
    ask(second);
    host.settle();
    answer(answered, png);

    inputs.reloadID = QUuid::createUuid();
    coordinator.update(inputs);
    host.scripts.clear();
    coordinator.navigationFinished();
    host.settle();
    ASSERT_TRUE(coordinator.isViewerLoaded());
    EXPECT_EQ(askedCaptures(), (QStringList{identifierText(first.id), identifierText(second.id)}));

    answer(first, png);
    answer(second, png);
    EXPECT_EQ(captures.size(), 3u);
}

TEST_F(CaptureCommandsTest, aPageGivenOnlyACaptureIsNoLongerFresh)
{
    coordinator.setReusesFreshPage(true);
    coordinator.setViewerResourceRoot(
        QFileInfo(QString::fromUtf8(SARN_RUNTIME_MODULES)).absolutePath());
    makeViewerReady();
    EXPECT_TRUE(coordinator.isPageFresh());
    ask(SarnCaptureRequest(SarnCaptureRequest::Kind::Still));
    EXPECT_FALSE(coordinator.isPageFresh());
}

// --- The calls as the page receives them ---------------------------------------------------

namespace {

QJsonObject snapshotMessage(const SarnCaptureRequest &request, const QString &key,
                            const QString &value)
{
    return {{u"type"_s, u"capture-snapshot"_s},
            {u"requestID"_s, identifierText(request.id)},
            {u"kind"_s, SarnCaptureRequest::kindWireName(request.kind)},
            {key, value}};
}

} // namespace

TEST_F(PageScripts, aCaptureCallHandsTheRuntimeItsValuesAndPostsTheAnswer)
{
    const SarnCaptureRequest zeroWidth(SarnCaptureRequest::Kind::VideoFrame,
                                       SarnRenderSize{0, 600});
    const SarnCaptureRequest sized(SarnCaptureRequest::Kind::Still, SarnRenderSize{640, 360});
    const PageRun page =
        inPage({act(u"window.addPreviewFrame();window.calls=[];"
                    "window.report=function(){return window.calls;};"
                    "window.sarnBridge={captureSnapshot:function(a){window.calls.push(a);"
                    "if(a.kind==='videoFrame')return Promise.reject(new Error('no frame'));"
                    "return 'data:image/png;base64,AAAA';}};"_s),
                run(sarn::captureScript(zeroWidth)), run(sarn::captureScript(sized))});
    EXPECT_EQ(page.results, (QJsonArray{returned(true), returned(true)}));
    EXPECT_EQ(page.report.toArray(),
              (QJsonArray{QJsonObject{{u"requestID"_s, identifierText(zeroWidth.id)},
                                      {u"kind"_s, u"videoFrame"_s},
                                      {u"outputSize"_s, QJsonValue::Null}},
                          QJsonObject{{u"requestID"_s, identifierText(sized.id)},
                                      {u"kind"_s, u"still"_s},
                                      {u"outputSize"_s,
                                       QJsonObject{{u"width"_s, 640}, {u"height"_s, 360}}}}}));
    EXPECT_EQ(page.posted,
              (QJsonArray{snapshotMessage(zeroWidth, u"error"_s, u"no frame"_s),
                          snapshotMessage(sized, u"dataURL"_s, u"data:image/png;base64,AAAA"_s)}));
}

TEST_F(PageScripts, aCaptureWithoutPreviewFrameFailsAtOnce)
{
    const SarnCaptureRequest request(SarnCaptureRequest::Kind::Still);
    const PageRun page = inPage({run(sarn::captureScript(request))});
    EXPECT_EQ(page.results, QJsonArray{returned(false)});
    EXPECT_EQ(page.posted, QJsonArray{snapshotMessage(request, u"error"_s,
                                                      u"The preview frame is not ready."_s)});
}

// Without the runtime's function the preview frame is asked; only its own window's first
// answer counts, and without one the capture fails after 3200 ms.
TEST_F(PageScripts, theFrameFallbackTakesOnlyTheFramesFirstAnswer)
{
    const SarnCaptureRequest answered(SarnCaptureRequest::Kind::Still);
    const SarnCaptureRequest unanswered(SarnCaptureRequest::Kind::Still);
    const PageRun page = inPage(
        {act(u"window.frame=window.addPreviewFrame();"_s), run(sarn::captureScript(answered)),
         // Posted by the page itself, then the frame's own answer twice.
         act(u"window.postMessage({type:'snapshot_ready',dataUrl:'data:forged'});"_s), advance(1),
         act(u"window.receive({type:'snapshot_ready',dataUrl:'data:image/png;base64,QQ=='},"
             "window.frame.contentWindow);"
             "window.receive({type:'snapshot_ready',dataURL:'data:second'},"
             "window.frame.contentWindow);"_s),
         advance(1), run(sarn::captureScript(unanswered)), advance(3199),
         act(u"window.before=JSON.stringify(window.__posted||null);"_s), advance(1),
         // A late answer finds nobody listening.
         act(u"window.receive({type:'snapshot_ready',dataUrl:'data:late'},"
             "window.frame.contentWindow);"_s),
         advance(1)});
    EXPECT_EQ(
        page.posted,
        (QJsonArray{snapshotMessage(answered, u"dataURL"_s, u"data:image/png;base64,QQ=="_s),
                    snapshotMessage(unanswered, u"error"_s,
                                    u"The preview was not ready. Try again in a moment."_s)}));
}
