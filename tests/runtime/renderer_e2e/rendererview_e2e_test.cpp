// The renderer view end to end: the coordinator builds the viewer page, the engine serves it,
// the document goes over in chunks after the readiness probe, and the runtime draws the tool.
#include "rendererwindowtest.h"
#include "support/eventloopwait.h"
#include "support/picturewait.h"

#include <document/recordidentifier.h>
#include <document/sarndocument.h>
#include <runtime/rendererview/enginescripthost.h>
#include <runtime/rendererview/rendererview.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using sarn::test::samplePayload;
using sarn::test::stillToolPayload;

// The share of grid pixels that pass the test.
double shareOf(const QImage &image, const std::function<bool(const QColor &)> &test)
{
    int passing = 0;
    int samples = 0;
    for (int y = 0; y < image.height(); y += 8) {
        for (int x = 0; x < image.width(); x += 8) {
            passing += test(image.pixelColor(x, y));
            ++samples;
        }
    }
    return samples ? double(passing) / samples : 0;
}

// The paper is drawn with light and grain over it: its colour is recognised loosely.
double paleShare(const QImage &image)
{
    return shareOf(
        image, [](const QColor &c) { return c.red() > 200 && c.green() > 190 && c.blue() > 170; });
}

double blueShare(const QImage &image)
{
    return shareOf(image, [](const QColor &c) {
        return c.blue() > c.red() + 80 && c.blue() > c.green() + 80;
    });
}

SarnControlUpdate paperUpdate(const QString &colour)
{
    return SarnControlUpdate({{u"paper"_s, SarnControlValue::fromText(colour)}});
}

const QString bluePaper = u"#1040ff"_s;

class RendererViewEndToEnd : public sarn::test::RendererWindowTest
{
protected:
    RendererViewEndToEnd()
    {
        QObject::connect(
            &m_view->coordinator(), &RendererCoordinator::documentLoadFailed,
            [this](const QUuid &loadID, const QString &) { m_failed.push_back(loadID); });
    }

    // Shows the sample under a new load identifier and waits for the runtime to report it drawn.
    QUuid open(const QByteArray &payload, const std::optional<SarnControlUpdate> &held = {})
    {
        const QUuid loadID = QUuid::createUuid();
        m_view->showDocument(payload, loadID);
        if (held) {
            EXPECT_FALSE(m_view->coordinator().isDocumentRendered());
            m_view->coordinator().send(*held);
        }
        EXPECT_TRUE(sarn::test::waitUntil([&] { return hasRendered(loadID); }, 60000))
            << "no document-rendered for the load";
        return loadID;
    }

    // The first grab that satisfies the test, or the last one tried.
    QImage grabUntil(const std::function<bool(const QImage &)> &test, int timeoutMs = 15000)
    {
        return sarn::test::waitForPicture([this] { return m_window.grabWindow(); }, test, timeoutMs)
            .picture;
    }

    // Runs the event loop until a call queued now, then one queued by it, and so on `turns` times,
    // has run: everything queued before has run too.
    static void drainQueuedCalls(int turns)
    {
        bool done = false;
        std::function<void(int)> queue = [&](int left) {
            QMetaObject::invokeMethod(
                qApp, [&, left] { left > 1 ? queue(left - 1) : void(done = true); },
                Qt::QueuedConnection);
        };
        queue(turns);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return done; }, 10000));
    }

    // Posts a body as the page does, and waits until the coordinator has had it.
    void postFromPage(const QString &bodyScript)
    {
        bool arrived = false;
        const auto connection =
            QObject::connect(m_view->engine(), &RendererWebEngine::messageReceived,
                             [&](const QJsonObject &) { arrived = true; });
        m_view->engine()->evaluate(u"window.webkit.messageHandlers.sarnLog.postMessage("_s +
                                   bodyScript + u")"_s);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return arrived; }, 10000));
        QObject::disconnect(connection);
        // The coordinator handles the message and then signals, each on a later turn of the
        // event loop: let a few turns pass, however slow the machine.
        drainQueuedCalls(3);
    }

    std::vector<QUuid> m_failed;
};

class BundledSampleThroughTheCoordinator : public RendererViewEndToEnd,
                                           public testing::WithParamInterface<const char *>
{};

} // namespace

TEST_P(BundledSampleThroughTheCoordinator, isRenderedAndDrawn)
{
    const QString name = QString::fromUtf8(GetParam());
    open(samplePayload(name));
    EXPECT_TRUE(m_view->coordinator().isViewerLoaded());
    EXPECT_TRUE(m_failed.empty());
    const sarn::test::ToolPicture shown = sarn::test::waitForToolPicture(
        [this] { return m_window.grabWindow(); }, 15000,
        [](const sarn::test::ToolPicture &picture) {
            return picture.palette.distinct >= 40 && picture.palette.commonestShare < 0.7;
        });
    shown.picture.save(name + u".png"_s);
    EXPECT_TRUE(shown) << shown.why() << ", saved as " << name.toStdString() << ".png";
    EXPECT_GE(shown.palette.distinct, 40);
    EXPECT_LT(shown.palette.commonestShare, 0.7);
}

INSTANTIATE_TEST_SUITE_P(Samples, BundledSampleThroughTheCoordinator,
                         testing::Values("canvas-garden", "shader-flow", "type-poster"));

TEST_F(RendererViewEndToEnd, aControlChangeRedrawsTheTool)
{
    open(samplePayload(u"type-poster"_s));
    const QImage before = grabUntil([](const QImage &image) { return paleShare(image) > 0.3; });
    ASSERT_GT(paleShare(before), 0.05) << "the paper was never drawn";
    before.save(u"type-poster-paper-before.png"_s);

    m_view->coordinator().send(paperUpdate(bluePaper));
    const QImage after = grabUntil([](const QImage &image) { return blueShare(image) > 0.3; });
    after.save(u"type-poster-paper-after.png"_s);
    EXPECT_GT(blueShare(after), 0.05);
    EXPECT_LT(paleShare(after), paleShare(before) / 4);
    EXPECT_LT(blueShare(before), 0.05);
}

TEST_F(RendererViewEndToEnd, anUpdateSentBeforeTheDocumentIsRenderedIsAppliedAfterIt)
{
    open(samplePayload(u"type-poster"_s), paperUpdate(bluePaper));
    const QImage shot = grabUntil([](const QImage &image) { return blueShare(image) > 0.3; });
    shot.save(u"type-poster-paper-held.png"_s);
    EXPECT_GT(blueShare(shot), 0.05);
}

TEST_F(RendererViewEndToEnd, aMessageOfAnEarlierLoadIsDropped)
{
    const QUuid current = open(stillToolPayload());
    const QString stale = sarn::recordIdentifierText(QUuid::createUuid());
    postFromPage(
        u"{type: 'document-rendered', status: 'failed', message: 'old', nativeLoadID: '"_s + stale +
        u"'}"_s);
    postFromPage(u"{type: 'document-rendered', nativeLoadID: '"_s + stale + u"'}"_s);
    EXPECT_TRUE(m_view->coordinator().isDocumentRendered());

    // The same message under the current load does reach the coordinator. Messages are handled
    // in the order the page posts them, so once this one is through, the stale ones were too.
    postFromPage(
        u"{type: 'document-rendered', status: 'failed', message: 'now', nativeLoadID: '"_s +
        sarn::recordIdentifierText(current) + u"'}"_s);
    ASSERT_TRUE(sarn::test::waitUntil([this] { return !m_failed.empty(); }, 10000));
    EXPECT_EQ(m_failed, std::vector<QUuid>{current});
    EXPECT_EQ(m_rendered, std::vector<QUuid>{current});
    EXPECT_FALSE(m_view->coordinator().isDocumentRendered());
}

TEST_F(RendererViewEndToEnd, anEvaluationCutShortByANewPageIsAnsweredOnceWithAnError)
{
    open(stillToolPayload());
    EngineScriptHost host(m_view->engine());
    std::vector<ScriptOutcome> outcomes;
    // Busy long enough for the next page to begin before the answer can come.
    host.evaluate(u"(function(){var end=Date.now()+800;while(Date.now()<end){}return 7;})()"_s,
                  [&](const ScriptOutcome &outcome) { outcomes.push_back(outcome); });
    host.loadPage(u"<!DOCTYPE html><p>next</p>"_s, QString());
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !outcomes.empty(); }, 10000));
    // Fixed, for what must not come: a second answer, once the busy script ends, would come
    // meanwhile.
    sarn::test::runEventLoop(1500);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes.front().error());
}

TEST_F(RendererViewEndToEnd, anEvaluationGivesTheValueOrTheError)
{
    open(stillToolPayload());
    EngineScriptHost host(m_view->engine());
    std::vector<ScriptOutcome> outcomes;
    const auto keep = [&](const ScriptOutcome &outcome) { outcomes.push_back(outcome); };
    host.evaluate(u"({a: [1, 'b'], n: 2.5})"_s, keep);
    host.evaluate(u"(function(){throw new Error('broken');})()"_s, keep);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return outcomes.size() == 2; }, 10000));
    EXPECT_FALSE(outcomes[0].error());
    EXPECT_EQ(outcomes[0].value().toMap().value(u"a"_s).toList().value(1).toString(), u"b"_s);
    EXPECT_EQ(outcomes[0].value().toMap().value(u"n"_s).toDouble(), 2.5);
    EXPECT_EQ(outcomes[1].error(), std::optional<QString>(u"broken"_s));
}

TEST_F(RendererViewEndToEnd, aNavigationThePageStartsAndIsRefusedCutsNoEvaluationShort)
{
    open(stillToolPayload());
    EngineScriptHost host(m_view->engine());
    std::vector<ScriptOutcome> outcomes;
    host.evaluate(u"(function(){location.href='sarn-viewer://viewer/index.html?elsewhere';"
                  "var end=Date.now()+800;while(Date.now()<end){}return 7;})()"_s,
                  [&](const ScriptOutcome &outcome) { outcomes.push_back(outcome); });
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !outcomes.empty(); }, 10000));
    EXPECT_FALSE(outcomes.front().error()) << outcomes.front().error()->toStdString();
    EXPECT_EQ(outcomes.front().value().toDouble(), 7);
    EXPECT_TRUE(m_view->coordinator().isDocumentRendered());
}
