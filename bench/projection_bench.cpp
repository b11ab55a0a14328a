// The projection layer's cost, run by hand under an X server (xvfb-run ./projection_bench): the
// page's frame interval while the canvas garden runs with no projection (the floor) and with one
// and four canvas surfaces pinned by matrix3d, each fed the stage's picture every frame; then the
// latency of a warp update, from the native update until the page has laid the layer out again (a
// probe evaluated after it: the page runs scripts in order), beside the probe alone. Last, a
// corner drag through the session's commands, with pointer steps every 4 ms: how far apart its
// projector updates leave (at most one per 16 ms) and how soon the page has each laid out, beside
// the page's frame interval.
// The last line says whether the goals were met (support/verdict.h).
#include "support/eventloop.h"
#include "support/samples.h"
#include "support/verdict.h"

#include <document/sarndocument.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editorprojection.h>
#include <editor/session/editorsession.h>
#include <runtime/editorruntime.h>
#include <runtime/engine/webengineenvironment.h>
#include <runtime/rendererview/rendererview.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)

using namespace Qt::Literals::StringLiterals;
using sarn::bench::percentile;
using sarn::bench::sampleBytes;
using sarn::bench::waitFor;

namespace {

constexpr int frames = 240;
constexpr int warpUpdates = 300;
constexpr int dragSteps = 500;
constexpr int dragStepMs = 4;

// The state with `copies` canvas surfaces, each a slanted quad a little apart from the last.
SarnProjectorState stateWith(int copies, double slant = 0)
{
    SarnProjectorState state;
    state.enableProjection();
    for (int i = 1; i < copies; ++i)
        state.createCopy();
    for (const SarnProjectorSurface &surface : state.surfaces) {
        const double d = 0.05 * double(surface.index - 1);
        state.updateWarp(surface.id, {{0.1 + d + slant, 0.1 + d},
                                      {0.9 + d, 0.05 + d},
                                      {0.85 + d, 0.9 + d},
                                      {0.05 + d, 0.8 + d - slant}});
    }
    return state;
}

QVariant evaluated(RendererView &view, const QString &script)
{
    std::optional<QVariant> value;
    view.engine()->evaluate(
        script, [&](const RendererWebEngine::ScriptResult &result) { value = result.value; });
    if (!waitFor([&] { return value.has_value(); }, 20000))
        qFatal("a probe was never answered");
    return *value;
}

// The intervals between the page's next `frames` animation frames, in ms. A slow page (software
// GL on a loaded machine draws a few frames a second) is waited for as long as it goes on drawing;
// the run stops when it drew nothing for `stalledMs`.
std::vector<double> frameIntervals(RendererView &view)
{
    constexpr int stalledMs = 20000;
    evaluated(view, u"window.__benchFrames=[],(function f(t){window.__benchFrames.push(t);"
                    "if(window.__benchFrames.length<=%1)requestAnimationFrame(f);})"
                    "(performance.now()),true"_s.arg(frames));
    std::vector<double> intervals;
    qsizetype drawn = 0;
    QElapsedTimer sinceLastFrame;
    sinceLastFrame.start();
    QElapsedTimer waited;
    waited.start();
    (void)waitFor(
        [&] {
            sarn::bench::runFor(250);
            const QJsonArray times =
                QJsonDocument::fromJson(
                    evaluated(view, u"JSON.stringify(window.__benchFrames)"_s).toString().toUtf8())
                    .array();
            if (times.size() > drawn) {
                drawn = times.size();
                sinceLastFrame.restart();
            }
            if (times.size() <= frames)
                return sinceLastFrame.elapsed() > stalledMs;
            for (qsizetype i = 2; i < times.size(); ++i)
                intervals.push_back(times.at(i).toDouble() - times.at(i - 1).toDouble());
            return true;
        },
        600000);
    if (intervals.empty())
        qFatal("the page drew %lld of %d frames in %.0f s", qlonglong(drawn > 0 ? drawn - 1 : 0),
               frames, double(waited.elapsed()) / 1e3);
    return intervals;
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never shown");
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/qt/qml"_s);

    RendererView view(qml, window.contentItem());
    view.setViewerResourceRoot(QStringLiteral(SARN_SOURCE_DIR "/src/runtime"));
    bool rendered = false;
    QObject::connect(&view.coordinator(), &RendererCoordinator::documentRendered,
                     [&](const QUuid &) { rendered = true; });
    const QByteArray bytes = sampleBytes(u"canvas-garden"_s);
    view.showDocument(SarnDocument::fromData(
                          bytes, QUrl::fromLocalFile(sarn::bench::samplePath(u"canvas-garden"_s)),
                          SarnDocumentSource::local())
                          .rendererPayload(),
                      QUuid::createUuid());
    if (!waitFor([&] { return rendered; }))
        qFatal("the document was never rendered");
    sarn::bench::runFor(1000);

    std::printf("page frame interval over %d frames, canvas garden, 1280 x 800 (ms)\n", frames);
    for (const int copies : {0, 1, 4}) {
        view.coordinator().send(
            SarnProjectorUpdate(copies == 0 ? SarnProjectorState() : stateWith(copies)));
        sarn::bench::runFor(500);
        const std::vector<double> intervals = frameIntervals(view);
        std::printf("%-22s p50 %6.2f  p99 %6.2f  max %6.2f\n",
                    copies == 0 ? "no projection (floor)"
                                : qPrintable(u"%1 canvas surface(s)"_s.arg(copies)),
                    percentile(intervals, 0.5), percentile(intervals, 0.99),
                    percentile(intervals, 1));
        std::fflush(stdout);
    }

    const double frameFloor = [&] {
        view.coordinator().send(SarnProjectorUpdate(stateWith(1)));
        sarn::bench::runFor(500);
        return percentile(frameIntervals(view), 0.5);
    }();

    std::printf("\n%d warp updates of 4 surfaces handed to the coordinator\n", warpUpdates);
    sarn::bench::Verdicts verdicts;
    double probeP50 = 0;
    for (const bool withUpdate : {false, true}) {
        std::vector<double> latencies;
        for (int i = 0; i < warpUpdates; ++i) {
            bool applied = false;
            QElapsedTimer timer;
            timer.start();
            if (withUpdate)
                view.coordinator().send(SarnProjectorUpdate(stateWith(4, 0.001 * (i % 50))));
            view.engine()->evaluate(
                u"1"_s, [&](const RendererWebEngine::ScriptResult &) { applied = true; });
            if (!waitFor([&] { return applied; }, 10000))
                qFatal("a warp update was never applied");
            latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("%-26s p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n",
                    withUpdate ? "warp update to laid out" : "probe evaluation alone",
                    percentile(latencies, 0.5), percentile(latencies, 0.99),
                    percentile(latencies, 1));
        if (!withUpdate)
            probeP50 = percentile(latencies, 0.5);
        else
            verdicts.atMost(u"a warp update laid out within a 16 ms frame at the median"_s,
                            percentile(latencies, 0.5), 16,
                            u"p50 %1 ms"_s.arg(percentile(latencies, 0.5), 0, 'f', 2),
                            u"the probe alone p50 %1 ms"_s.arg(probeP50, 0, 'f', 2));
    }

    // A corner drag as the surface editor makes it: a warp step every 4 ms through the session,
    // whose records go to the page as the window's pump sends them.
    const SarnDocument document = SarnDocument::fromData(
        bytes, QUrl::fromLocalFile(sarn::bench::samplePath(u"canvas-garden"_s)),
        SarnDocumentSource::local());
    EditorSession session(document, SarnSessionLoad(),
                          SarnSessionEnvironment::detached(EditorClock::system()));
    QElapsedTimer dragClock;
    std::vector<double> sentAt;
    std::vector<double> laidOut;
    QObject::connect(
        &session.runtime(), &EditorRuntime::recordReady, &view, [&](const RendererRecord &record) {
            if (!std::holds_alternative<SarnProjectorUpdate>(record))
                return;
            const double at = double(dragClock.nsecsElapsed()) / 1e6;
            sentAt.push_back(at);
            view.coordinator().send(record);
            view.engine()->evaluate(u"1"_s, [&, at](const RendererWebEngine::ScriptResult &) {
                laidOut.push_back(double(dragClock.nsecsElapsed()) / 1e6 - at);
            });
        });
    dragClock.start();
    session.commands().enterProjection();
    sentAt.clear();
    int step = 0;
    QTimer pointer;
    pointer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pointer, &QTimer::timeout, [&] {
        SarnProjectorWarp warp = SarnProjectorWarp::full();
        warp.topRight = {1 - 0.3 * step / dragSteps, 0.3 * step / dragSteps};
        session.commands().updateProjectorWarp(u"sarn-1"_s, warp);
        if (++step == dragSteps)
            pointer.stop();
    });
    const double dragStart = double(dragClock.nsecsElapsed()) / 1e6;
    pointer.start(dragStepMs);
    if (!waitFor([&] { return step == dragSteps && !session.projection().isFlushScheduled(); },
                 60000))
        qFatal("the drag never ended");
    const double dragEnd = double(dragClock.nsecsElapsed()) / 1e6;
    if (!waitFor([&] { return laidOut.size() >= sentAt.size() && !laidOut.empty(); }, 20000))
        qFatal("the drag's updates were never laid out");
    sarn::bench::runFor(500);
    std::vector<double> gaps;
    for (std::size_t i = 1; i < sentAt.size(); ++i)
        if (sentAt[i] >= dragStart)
            gaps.push_back(sentAt[i] - sentAt[i - 1]);
    std::printf("\ncorner drag, a step every %d ms for %.0f ms: %zu projector updates for %d "
                "steps\n",
                dragStepMs, dragEnd - dragStart, sentAt.size(), dragSteps);
    std::printf("%-26s p50 %6.2f ms  p99 %6.2f ms  min %6.2f ms  (floor 16 ms)\n",
                "interval between updates", percentile(gaps, 0.5), percentile(gaps, 0.99),
                percentile(gaps, 0));
    std::printf("%-26s p50 %6.2f ms  p99 %6.2f ms  (the page's frame, one surface: %.2f ms)\n",
                "update to laid out", percentile(laidOut, 0.5), percentile(laidOut, 0.99),
                frameFloor);
    verdicts.atMost(u"a corner drag's projector updates never closer than 16 ms"_s, 16,
                    percentile(gaps, 0), u"min %1 ms"_s.arg(percentile(gaps, 0), 0, 'f', 2),
                    u"16 ms"_s);
    return verdicts.finish();
}
