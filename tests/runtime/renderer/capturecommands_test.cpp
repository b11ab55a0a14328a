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
    CaptureCommandsTest()
    {
        QObject::connect(
            &coordinator, &RendererCoordinator::videoRecordingEvent,
            [this](const SarnVideoRecordingEvent &event) { recordings.push_back(event); });
    }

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
    // The token the last recorder command carried.
    QString commandToken() const
    {
        static const QRegularExpression token(u"\"token\":\"([0-9a-f]+)\""_s);
        const QStringList scripts = host.scriptsContaining(u"sarnBridge.relayRecordingCommand("_s);
        return scripts.isEmpty() ? QString() : token.match(scripts.last()).captured(1);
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
    void report(const QUuid &recordingID, const QString &event, const QJsonValue &token)
    {
        QJsonObject body{{u"type"_s, u"capture-video-recording"_s},
                         {u"event"_s, event},
                         {u"recordingID"_s, identifierText(recordingID)}};
        if (!token.isUndefined())
            body.insert(u"token"_s, token);
        post(body);
        deliver();
    }

    QObject asker;
    std::vector<SarnCaptureEvent> captures;
    std::vector<SarnVideoRecordingEvent> recordings;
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
        return script.contains(u"startCapture"_s) || script.contains(u"relayRecordingCommand"_s)
                   ? FakeScriptHost::throws(u"The preview was not ready."_s)
                   : FakeScriptHost::returns(true);
    };
    const SarnCaptureRequest request(SarnCaptureRequest::Kind::Still);
    ask(request);
    const SarnVideoRecordingCommand start(
        QUuid::createUuid(), SarnVideoRecordingCommand::Action::Start, 30, {u"video/webm"_s});
    coordinator.sendVideoRecordingCommand(start);
    host.settle();
    EXPECT_TRUE(captures.empty());
    EXPECT_TRUE(recordings.empty());

    deliver();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0],
              SarnCaptureEvent::scriptFailure(request, u"The preview was not ready."_s));
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0],
              SarnVideoRecordingEvent::deliveryFailure(start, u"The preview was not ready."_s));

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

TEST_F(CaptureCommandsTest, recorderReportsCountOnlyWithThisPagesToken)
{
    makeViewerReady();
    const QUuid recordingID = QUuid::createUuid();
    coordinator.sendVideoRecordingCommand(SarnVideoRecordingCommand(
        recordingID, SarnVideoRecordingCommand::Action::Start, 30, {u"video/webm"_s}));
    host.settle();
    const QString token = commandToken();
    ASSERT_EQ(token.size(), 32);

    report(recordingID, u"stream_recording_chunk"_s, QJsonValue::Undefined);
    report(recordingID, u"stream_recording_chunk"_s, u"0123456789abcdef0123456789abcdef"_s);
    report(recordingID, u"stream_recording_chunk"_s, 7);
    EXPECT_TRUE(recordings.empty());

    report(recordingID, u"stream_recording_started"_s, token);
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].kind, SarnVideoRecordingEvent::Kind::Started);
    EXPECT_EQ(recordings[0].recordingID, recordingID);

    // A new page has a token of its own; the old one's reports no longer count.
    inputs.reloadID = QUuid::createUuid();
    coordinator.update(inputs);
    coordinator.navigationFinished();
    host.settle();
    report(recordingID, u"stream_recording_finished"_s, token);
    EXPECT_EQ(recordings.size(), 1u);
}

TEST_F(CaptureCommandsTest, anUnansweredStartGoesToTheNextPageAndAnAnsweredOneDoesNot)
{
    makeViewerReady();
    const QUuid recordingID = QUuid::createUuid();
    coordinator.sendVideoRecordingCommand(SarnVideoRecordingCommand(
        recordingID, SarnVideoRecordingCommand::Action::Start, 30, {u"video/webm"_s}));
    host.settle();
    const auto reloadAndCount = [this] {
        inputs.reloadID = QUuid::createUuid();
        coordinator.update(inputs);
        host.scripts.clear();
        coordinator.navigationFinished();
        host.settle();
        return host.count(u"sarnBridge.relayRecordingCommand("_s);
    };
    EXPECT_EQ(reloadAndCount(), 1);
    report(recordingID, u"stream_recording_started"_s, commandToken());
    EXPECT_EQ(reloadAndCount(), 0);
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

TEST_F(PageScripts, theRelayForwardsOnlyThePagesOwnReportsWithItsToken)
{
    const QUuid recordingID = QUuid::createUuid();
    const SarnVideoRecordingCommand start(recordingID, SarnVideoRecordingCommand::Action::Start, 0,
                                          {u"video/webm;codecs=\"vp9\""_s, u"video/mp4"_s});
    const SarnVideoRecordingCommand stop(recordingID, SarnVideoRecordingCommand::Action::Stop, 30);
    const QString id = identifierText(recordingID);
    const PageRun page = inPage(
        {act(u"window.commands=[];window.report=function(){return window.commands;};"
             "window.addEventListener('message',function(e){"
             "if(e.data.commandID)window.commands.push(e.data);});"
             "window.frame=window.addPreviewFrame();"_s),
         run(sarn::recordingCommandScript(start, u"t0k"_s)),
         run(sarn::recordingCommandScript(stop, u"t0k"_s)), advance(1),
         act(u"var id='"_s + id +
             u"';"
             // From the tool's frame, with and without the token: never forwarded.
             "window.receive({type:'stream_recording_chunk',recordingID:id,dataUrl:'data:x',"
             "token:'t0k'},window.frame.contentWindow);"
             "window.receive({type:'stream_recording_finished',recordingID:id},"
             "window.frame.contentWindow);"
             // Posted by the page itself: without the token, and the command itself, not
             // forwarded; the recorder's own report is.
             "window.postMessage({type:'stream_recording_chunk',recordingID:id,token:'other'});"
             "window.postMessage({type:'stream_recording_command',recordingID:id,token:'t0k'});"
             "window.postMessage({type:'stream_recording_chunk',recordingID:id,"
             "dataUrl:'data:video/webm;base64,AA==',token:'t0k'});"_s),
         advance(1)});
    EXPECT_EQ(page.results, (QJsonArray{returned(true), returned(true)}));
    ASSERT_EQ(page.report.toArray().size(), 2);
    EXPECT_EQ(page.report.toArray()[0].toObject(),
              (QJsonObject{{u"type"_s, u"stream_recording_command"_s},
                           {u"token"_s, u"t0k"_s},
                           {u"commandID"_s, identifierText(start.id)},
                           {u"recordingID"_s, id},
                           {u"action"_s, u"start"_s},
                           {u"mimeTypeCandidates"_s,
                            QJsonArray{u"video/webm;codecs=\"vp9\""_s, u"video/mp4"_s}},
                           {u"frameRate"_s, 1},
                           {u"maxDimension"_s, QJsonValue::Null},
                           {u"videoBitsPerSecond"_s, QJsonValue::Null}}));
    EXPECT_EQ(page.report.toArray()[1].toObject().value(u"action"_s), u"stop"_s);
    const QJsonObject forwarded{{u"type"_s, u"capture-video-recording"_s},
                                {u"event"_s, u"stream_recording_chunk"_s},
                                {u"recordingID"_s, id},
                                {u"mimeType"_s, u""_s},
                                {u"dataURL"_s, u"data:video/webm;base64,AA=="_s},
                                {u"error"_s, u""_s},
                                {u"token"_s, u"t0k"_s}};
    EXPECT_EQ(page.posted, QJsonArray{forwarded});
}
