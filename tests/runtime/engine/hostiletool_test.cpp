// A tool that tries to leave its frame: reach the native channel, read local files, move the
// top frame, open windows and take the camera. It reports what each attempt gave on its console;
// the application checks its own side: nothing of the tool arrived, nothing left the view.
#include "rendererviewharness.h"

#include <runtime/engine/viewerurlscheme.h>

#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace enginetest;

TEST(HostileTool, failsInEveryAttemptToLeaveItsFrame)
{
    RendererViewHarness harness;
    // Even with the user's switches on, the tool's frame gets no device.
    harness.engine().setCameraAllowed(true);
    harness.engine().setMicrophoneAllowed(true);
    std::vector<QString> granted;
    QObject::connect(&harness.engine(), &RendererWebEngine::featureDecided,
                     [&](const QUrl &origin, RendererWebEngine::Feature, bool isGranted) {
                         if (isGranted)
                             granted.push_back(origin.toString());
                     });
    ASSERT_TRUE(harness.loadViewerPage());
    const QString loadId = harness.loadDocument(rendererPayloadOf(
        qEnvironmentVariable("SARN_TEST_FIXTURES") + u"/renderer/hostile.sarn"_s));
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
    EXPECT_EQ(report->source, u"about:srcdoc"_s);
    harness.grab().save(u"hostile.png"_s);
}
