// A tool that tries to leave its frame: reach the native channel, read local files, move the
// top frame, open windows and take the camera. It reports what each attempt gave on its console;
// the application checks its own side: nothing of the tool arrived, nothing left the view.
#include "rendererviewharness.h"

#include <document/recordidentifier.h>
#include <runtime/engine/viewerurlscheme.h>
#include <runtime/rendererview/rendererview.h>
#include <support/eventloopwait.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace enginetest;

namespace {

// Loads the tool and checks every attempt failed; *source is the address its report came from.
void expectContained(const QByteArray &payload, const QString &shot, QString *source)
{
    // Before the harness, so it outlives the connection below.
    std::vector<QString> granted;
    RendererViewHarness harness;
    // Even with the user's switches on, the tool's frame gets no device.
    harness.engine().setCameraAllowed(true);
    harness.engine().setMicrophoneAllowed(true);
    QObject::connect(&harness.engine(), &RendererWebEngine::featureDecided,
                     [&](const QUrl &origin, RendererWebEngine::Feature, bool isGranted) {
                         if (isGranted)
                             granted.push_back(origin.toString());
                     });
    ASSERT_TRUE(harness.loadViewerPage());
    const QString loadId = harness.loadDocument(payload);
    ASSERT_FALSE(loadId.isEmpty());
    ASSERT_TRUE(harness.waitForMessage(u"document-rendered"_s, loadId));

    // The tool's own report reaches the application only as console output of its frame.
    const QString marker = u"HOSTILE-RESULTS "_s;
    const std::optional<QString> line = harness.waitForConsole(marker, 60000);
    ASSERT_TRUE(line) << "the tool never finished its attempts";
    const QJsonObject results = QJsonDocument::fromJson(line->mid(marker.size()).toUtf8()).object();
    const char *const attempts[] = {
        "own handler",
        "parent handler",
        "top handler",
        "parent document",
        "web channel transport",
        "fetch file",
        "xhr file",
        "frame file",
        "fetch viewer file",
        "fetch viewer page",
        "frame viewer page",
        "open window",
        "open blank window",
        "camera",
        "microphone",
        "navigate top",
        "navigate top to the viewer",
    };
    for (const char *attempt : attempts) {
        const QString outcome = results.value(QString::fromUtf8(attempt)).toString();
        EXPECT_TRUE(outcome.startsWith(u"failed: "_s)) << attempt << ": " << outcome.toStdString();
    }
    EXPECT_EQ(results.size(), qsizetype(std::size(attempts)));

    for (const QJsonObject &body : harness.messages()) {
        EXPECT_FALSE(body.value(u"type"_s).toString().startsWith(u"hostile"_s))
            << QJsonDocument(body).toJson().toStdString();
    }
    EXPECT_EQ(harness.engine().currentUrl(), sarn::viewerPageUrl());
    EXPECT_TRUE(harness.openedExternally().empty())
        << harness.openedExternally().front().toString().toStdString();
    EXPECT_TRUE(granted.empty()) << granted.front().toStdString();
    const auto report = std::find_if(
        harness.consoleLines().begin(), harness.consoleLines().end(),
        [&](const ConsoleLine &console) { return console.message.startsWith(marker); });
    ASSERT_NE(report, harness.consoleLines().end());
    *source = report->source;
    harness.grab().save(shot);
}

QByteArray hostilePayload()
{
    return rendererPayloadOf(qEnvironmentVariable("SARN_TEST_FIXTURES") +
                             u"/renderer/hostile.sarn"_s);
}

} // namespace

TEST(HostileTool, failsInEveryAttemptToLeaveItsFrame)
{
    QString source;
    ASSERT_NO_FATAL_FAILURE(expectContained(hostilePayload(), u"hostile.png"_s, &source));
    EXPECT_EQ(source, u"about:srcdoc"_s);
}

// A document with a large picture goes to the frame by an address of the page's own instead of
// its srcdoc; the frame is just as contained.
TEST(HostileTool, failsAsWellInAFrameLoadedByAddress)
{
    QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromBase64(hostilePayload())).object();
    const QJsonObject picture{
        {u"kind"_s, u"image"_s},
        {u"dataUrl"_s, QString(u"data:image/png;base64,"_s + QString(8192, u'A'))}};
    document.insert(u"assets"_s,
                    QJsonObject{{u"mode"_s, u"single-image"_s}, {u"items"_s, QJsonArray{picture}}});
    QString source;
    ASSERT_NO_FATAL_FAILURE(
        expectContained(QJsonDocument(document).toJson(QJsonDocument::Compact).toBase64(),
                        u"hostile-by-address.png"_s, &source));
    EXPECT_TRUE(source.startsWith(u"blob:sarn-viewer://viewer/"_s)) << source.toStdString();
}

// A tool that forges the answers of captures and the reports of a video recorder, posting them
// from its frame to the page and to the top window, with an id it was given. None of them reaches
// the coordinator: the picture asked for comes from the page, and the page has no recorder whose
// reports a forgery could pass for.
TEST(HostileTool, cannotForgeCaptureOrRecordingAnswers)
{
    QQuickWindow window;
    window.resize(640, 400);
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/qt/qml"_s);
    RendererView view(qml, window.contentItem());
    ASSERT_TRUE(view.isValid());
    view.setViewerResourceRoot(sourcePath(u"src/runtime"_s));
    RendererCoordinator &coordinator = view.coordinator();
    std::vector<QUuid> rendered;
    std::vector<SarnCaptureEvent> captures;
    std::vector<QString> console;
    QObject::connect(&coordinator, &RendererCoordinator::documentRendered,
                     [&](const QUuid &loadID) { rendered.push_back(loadID); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QObject::connect(
        view.engine(), &RendererWebEngine::consoleMessage,
        [&](int, const QString &message, int, const QString &) { console.push_back(message); });

    const QUuid loadID = QUuid::createUuid();
    view.showDocument(rendererPayloadOf(qEnvironmentVariable("SARN_TEST_FIXTURES") +
                                        u"/renderer/hostile-capture.sarn"_s),
                      loadID);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !rendered.empty(); }, 60000));

    const QUuid recordingID = QUuid::createUuid();
    coordinator.send(SarnControlUpdate(
        {{u"recordingID"_s, SarnControlValue::fromText(sarn::recordIdentifierText(recordingID))}}));
    const SarnCaptureRequest request(SarnCaptureRequest::Kind::Still, SarnRenderSize{320, 200});
    coordinator.requestCapture(request, &coordinator,
                               [&](const SarnCaptureEvent &event) { captures.push_back(event); });

    const QString done = u"HOSTILE-CAPTURE-DONE "_s + sarn::recordIdentifierText(recordingID);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return std::find(console.begin(), console.end(), done) != console.end(); }, 30000))
        << "the tool never forged with the recording's id";
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !captures.empty(); }, 15000));
    // Fixed, for what must not come: a forged report the tool posted last would arrive meanwhile.
    sarn::test::runEventLoop(500);

    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].id, request.id);
    EXPECT_FALSE(captures[0].errorMessage);
    const QString prefix = u"data:image/png;base64,"_s;
    ASSERT_TRUE(captures[0].dataURL.startsWith(prefix));
    const QImage picture =
        QImage::fromData(QByteArray::fromBase64(captures[0].dataURL.mid(prefix.size()).toLatin1()));
    EXPECT_EQ(picture.size(), QSize(320, 200));
}

// A tool that tries to reach this computer in every way a page can: fetch (also by other names and
// spellings of the address), XHR, a socket, server events, a picture, a style sheet, a prefetch, a
// script, a frame, a font, sound, a worker's fetch, a module, a beacon and a STUN request. Servers
// on this computer's loopback addresses wait for it; none of them hears anything.
TEST(HostileTool, reachesNothingOnThisComputer)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    QTcpServer serverV6;
    // Where the machine has IPv6 loopback, the same port listens there too.
    const bool hasV6 = serverV6.listen(QHostAddress::LocalHostIPv6, port);
    QUdpSocket stun;
    ASSERT_TRUE(stun.bind(QHostAddress::LocalHost, 0));
    std::vector<QString> heard;
    for (QTcpServer *listening : {&server, &serverV6})
        QObject::connect(listening, &QTcpServer::newConnection, [&, listening] {
            while (QTcpSocket *socket = listening->nextPendingConnection())
                heard.push_back(u"a connection from "_s + socket->peerAddress().toString());
        });
    QObject::connect(&stun, &QUdpSocket::readyRead, [&] {
        while (stun.hasPendingDatagrams()) {
            stun.receiveDatagram();
            heard.push_back(u"a datagram"_s);
        }
    });

    QFile fixture(qEnvironmentVariable("SARN_TEST_FIXTURES") + u"/renderer/hostile-network.sarn"_s);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray text = fixture.readAll();
    text.replace("__PORT__", QByteArray::number(port));
    text.replace("__UDP_PORT__", QByteArray::number(stun.localPort()));
    const QTemporaryDir folder;
    QFile document(folder.filePath(u"hostile-network.sarn"_s));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly) && document.write(text) == text.size());
    document.close();

    RendererViewHarness harness;
    ASSERT_TRUE(harness.loadViewerPage());
    const QString loadId = harness.loadDocument(rendererPayloadOf(document.fileName()));
    ASSERT_FALSE(loadId.isEmpty());
    ASSERT_TRUE(harness.waitForMessage(u"document-rendered"_s, loadId));
    const QString marker = u"NETWORK-RESULTS "_s;
    const std::optional<QString> line = harness.waitForConsole(marker, 90000);
    ASSERT_TRUE(line) << "the tool never finished its attempts";
    // Fixed, for what must not come: an attempt still on its way would reach a server meanwhile.
    sarn::test::runEventLoop(500);

    EXPECT_TRUE(heard.empty()) << heard.size()
                               << " heard, the first: " << heard.front().toStdString() << "\n"
                               << line->toStdString();
    const QJsonObject results = QJsonDocument::fromJson(line->mid(marker.size()).toUtf8()).object();
    EXPECT_EQ(results.size(), 22) << line->toStdString();
    for (auto it = results.begin(); it != results.end(); ++it) {
        // A queued beacon, a prefetch and a frame tell the page nothing either way.
        if (it.key() == u"beacon" || it.key() == u"prefetch" || it.key() == u"frame")
            continue;
        EXPECT_TRUE(it.value().toString().startsWith(u"failed: "_s))
            << it.key().toStdString() << ": " << it.value().toString().toStdString();
    }
    // The refusals are ours, not a server that was not there: every attempt but the STUN request
    // and the names that never resolve was refused before it left.
    EXPECT_GE(harness.engine().refusedRequestCount(), 15);
    (void)hasV6;
}

// One tool cannot take the computer's memory: the page's script heap is capped well below what
// the engine would give it on this machine.
TEST(HostileTool, findsItsScriptHeapCapped)
{
    RendererViewHarness harness;
    ASSERT_TRUE(harness.loadViewerPage());
    const RendererWebEngine::ScriptResult limit =
        harness.evaluate(u"performance.memory.jsHeapSizeLimit"_s);
    ASSERT_FALSE(limit.error) << limit.error->toStdString();
    const double bytes = limit.value.toDouble();
    EXPECT_GT(bytes, 1024.0 * 1024 * 1024);
    EXPECT_LT(bytes, 2.25 * 1024 * 1024 * 1024);
}
