// The renderer view's timings, run by hand under an X server (xvfb-run ./renderer_bench):
// for each bundled sample and for a generated 30 MB document, the time from handing the document
// to the view until the tool's first frame is drawn (a probe inside the tool's frame,
// support/drawnprobe.h), for a view made with the document (its page loads with it) and for a
// view whose page is warm (loaded and ready before the document, which comes with a new reload
// identifier as the window's open does), beside the floor of the same engine loading the
// document's own web export from a file into a bare web view until the same probe sees the same
// frame; then the latency of a control change, from the native update until the tool's code has
// taken the value and drawn its next frame, beside the floor of the export's page handing the
// value to its tool frame in a bare view. Then (alone with the argument "greedy") a tool that takes
// memory without end, 50 MB of typed arrays a turn: from its page's process crossing the memory cap
// (the bench looks at the process every 2 ms) until the coordinator reports the page ended, and
// until the engine reports its process gone, beside the floor of the bench ending the process
// itself the moment it sees the crossing; with the most memory the process was seen to hold.
// With the argument "controls", only the control changes. The last line says which goals were
// met (support/verdict.h).
//
//     xvfb-run build/bench/renderer_bench [greedy [rounds] | controls]
#include "support/barepage.h"
#include "support/drawnprobe.h"
#include "support/eventloop.h"
#include "support/largedocument.h"
#include "support/samples.h"
#include "support/verdict.h"

#include <document/controlmessages.h>
#include <document/sarndocument.h>
#include <runtime/engine/webengineenvironment.h>
#include <runtime/renderer/pagememorywatch.h>
#include <runtime/rendererview/rendererview.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)

using namespace Qt::Literals::StringLiterals;
using sarn::bench::DrawnProbe;
using sarn::bench::percentile;
using sarn::bench::sampleBytes;
using sarn::bench::samplePath;
using sarn::bench::waitFor;
using sarn::bench::writeFloorPage;

namespace {

constexpr int loadRuns = 5;
constexpr int controlChanges = 200;

QByteArray payloadOf(const QString &name, const QByteArray &bytes)
{
    return SarnDocument::fromData(bytes, QUrl::fromLocalFile(samplePath(name)),
                                  SarnDocumentSource::local())
        .rendererPayload();
}

// One document of the table: what the view is handed, and the floor's page as a file: the
// document's own web export, built by the renderer's page as the export flow has it built.
struct Measured
{
    QString name;
    QByteArray payload;
    QUrl floorPage;
};

Measured measured(QQuickWindow &window, QQmlEngine &qml, const QTemporaryDir &folder,
                  const QString &name, const QString &fileName, const QByteArray &payload)
{
    const QString html = sarn::bench::webExportOf(
        window.contentItem(), qml, QStringLiteral(SARN_SOURCE_DIR "/src/runtime"), payload);
    return {name, payload, writeFloorPage(folder, fileName, html)};
}

// The type poster with a picture of noise making it 30 MB; its export carries the picture as the
// tool gets it, and the tool decodes and draws it on both sides.
Measured largeDocument(QQuickWindow &window, QQmlEngine &qml, const QTemporaryDir &folder)
{
    const sarn::bench::LargeDocument document =
        sarn::bench::largeTypePoster(samplePath(u"type-poster"_s), 30 * 1000 * 1000);
    std::printf("(the generated document holds %.1f MB)\n", double(document.text.size()) / 1e6);
    return measured(window, qml, folder, u"30 MB poster"_s, u"large"_s,
                    payloadOf(u"type-poster"_s, document.text));
}

// MadeWithTheDocument: a new view whose page loads with the document. Warm: the view's page
// loaded before the document. Spare: another document is shown, and the next one goes into the
// spare page made while idle.
enum class Page { MadeWithTheDocument, Warm, Spare };

// Milliseconds from handing the document to a freshly made view until the runtime reports it
// rendered and the probe in its tool frame has seen the tool's first frame drawn.
double coordinatorLoad(QQuickWindow &window, QQmlEngine &qml, DrawnProbe &probe,
                       const QByteArray &payload, Page page, const QByteArray &shownBefore = {})
{
    RendererView view(qml, window.contentItem());
    view.setViewerResourceRoot(QStringLiteral(SARN_SOURCE_DIR "/src/runtime"));
    RendererCoordinator &coordinator = view.coordinator();
    coordinator.setReusesFreshPage(page != Page::MadeWithTheDocument);
    view.setKeepsSparePage(page == Page::Spare);
    if (page != Page::MadeWithTheDocument && !waitFor([&] { return coordinator.isViewerLoaded(); }))
        qFatal("the page was never ready");
    bool rendered = false;
    QObject::connect(&coordinator, &RendererCoordinator::documentRendered,
                     [&](const QUuid &) { rendered = true; });
    const auto drawnSince = [&](int before) {
        probe.attachAmong(window.contentItem());
        return rendered && probe.drawn() > before;
    };
    RendererInputs inputs = view.inputs();
    if (page == Page::Spare) {
        const int before = probe.drawn();
        inputs.documentBase64 = shownBefore;
        inputs.previewLoadID = QUuid::createUuid();
        inputs.reloadID = QUuid::createUuid();
        view.update(inputs);
        if (!waitFor([&] { return drawnSince(before); }) ||
            !waitFor([&] { return view.hasReadySparePage(); }))
            qFatal("no spare page was made ready");
        rendered = false;
    }
    probe.attachAmong(window.contentItem());
    const int before = probe.drawn();
    QElapsedTimer timer;
    timer.start();
    inputs.documentBase64 = payload;
    inputs.previewLoadID = QUuid::createUuid();
    if (page != Page::MadeWithTheDocument)
        inputs.reloadID = QUuid::createUuid();
    view.update(inputs);
    if (!waitFor([&] { return drawnSince(before); }, 120000))
        qFatal("the document was never drawn");
    return double(timer.nsecsElapsed()) / 1e6;
}

double bareLoad(QQuickWindow &window, QQmlEngine &qml, DrawnProbe &probe, const QUrl &page)
{
    return sarn::bench::bareLoad(window.contentItem(), qml, probe, page);
}

// A control change is applied when the tool's own code has taken the value and drawn its next
// frame, as the probe in its frame sees it: through the coordinator (no batching), beside the
// floor of the export's page handing the value to its tool frame in a bare view.
void controlLatency(QQuickWindow &window, QQmlEngine &qml, DrawnProbe &probe,
                    const Measured &poster, sarn::bench::Verdicts &verdicts)
{
    std::printf("\n%d control changes, type poster, until the tool has drawn with the value\n",
                controlChanges);
    double changeP99 = 0;
    double floorP99 = 0;
    for (const bool throughTheCoordinator : {false, true}) {
        std::optional<RendererView> view;
        sarn::bench::BareLoad bare;
        if (throughTheCoordinator) {
            view.emplace(qml, window.contentItem());
            view->setViewerResourceRoot(QStringLiteral(SARN_SOURCE_DIR "/src/runtime"));
            probe.attachAmong(window.contentItem());
            const int before = probe.drawn();
            view->showDocument(poster.payload, QUuid::createUuid());
            if (!waitFor([&] {
                    probe.attachAmong(window.contentItem());
                    return probe.drawn() > before;
                }))
                qFatal("the document was never drawn");
        } else {
            bare =
                sarn::bench::loadBareUntilDrawn(window.contentItem(), qml, probe, poster.floorPage);
        }
        std::vector<double> latencies;
        for (int i = 0; i < controlChanges; ++i) {
            const double value = sarn::bench::typePosterScale(i);
            const int before = probe.applied();
            QElapsedTimer timer;
            timer.start();
            if (throughTheCoordinator)
                view->coordinator().send(
                    SarnControlUpdate({{u"scale"_s, SarnControlValue::fromNumber(value)}}));
            else
                sarn::bench::postControlToBareTool(bare.view.get(), u"scale"_s, value);
            if (!waitFor([&] { return probe.applied() > before; }, 10000))
                qFatal("a control change was never applied");
            latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf(
            "%-34s p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n",
            throughTheCoordinator ? "through the coordinator" : "floor: bare export, value posted",
            percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1));
        (throughTheCoordinator ? changeP99 : floorP99) = percentile(latencies, 0.99);
    }
    std::printf("the pipe's share of p99 (change minus floor): %.2f ms\n", changeP99 - floorP99);
    verdicts.atMost(
        u"a control change straight to the renderer, its share of p99 <= 16 ms"_s,
        changeP99 - floorP99, 16,
        u"%1 ms (p99 %2 ms)"_s.arg(changeP99 - floorP99, 0, 'f', 1).arg(changeP99, 0, 'f', 1),
        u"bare export, value posted: p99 %1 ms"_s.arg(floorP99, 0, 'f', 1));
}

// A tool whose button takes memory outside the script heap, 50 MB a turn, written through so it
// is resident, far past any cap.
QByteArray greedyPayload()
{
    const QString code = uR"(<!DOCTYPE html><html><head><meta charset="utf-8">
<script id="sarn-metadata" type="application/json">{"name": "Greedy", "toolSchema": {"controls":
[{"key": "grow", "type": "button", "label": "Grow", "action": "grow"}]}}</script></head>
<body style="background:#1f4d7a"><script>
window.kept = [];
window.sarn.onAction((key) => {
  if (key !== "grow") return;
  const grow = () => {
    if (window.kept.length >= 200) return;
    const chunk = new Uint8Array(50 * 1024 * 1024);
    chunk.fill(window.kept.length + 1);
    window.kept.push(chunk);
    setTimeout(grow, 0);
  };
  grow();
});
</script></body></html>)"_s;
    const QJsonObject document{
        {u"title"_s, u"Greedy"_s}, {u"contractVersion"_s, 1}, {u"code"_s, code}};
    return SarnDocument::fromData(QJsonDocument(document).toJson(), QUrl(u"file:///greedy.sarn"_s),
                                  SarnDocumentSource::local())
        .rendererPayload();
}

struct GreedyRound
{
    double toEndedMs = -1; // from the crossing to the coordinator's pageEnded (the watch only)
    double toProcessGoneMs = -1; // from the crossing to the engine's report of the end
    double peakMB = 0;
};

// One greedy tool in a fresh view, to its end: by the coordinator's watch, or (floor) by the
// bench itself at the first look past the cap.
GreedyRound greedyRound(QQuickWindow &window, QQmlEngine &qml, const QByteArray &payload,
                        bool byTheWatch)
{
    const qint64 cap = PageMemoryWatch::defaultCap();
    // The floor's watch never ends a page: the bench does.
    PageMemoryWatch::setCapForTests(byTheWatch ? std::nullopt : std::optional<qint64>(cap * 1000));
    RendererView view(qml, window.contentItem());
    view.setViewerResourceRoot(QStringLiteral(SARN_SOURCE_DIR "/src/runtime"));
    RendererCoordinator &coordinator = view.coordinator();
    bool rendered = false;
    bool gone = false;
    GreedyRound round;
    QElapsedTimer sinceCrossing;
    const auto sinceCrossingMs = [&] {
        return sinceCrossing.isValid() ? double(sinceCrossing.nsecsElapsed()) / 1e6 : -1;
    };
    QObject::connect(&coordinator, &RendererCoordinator::documentRendered,
                     [&](const QUuid &) { rendered = true; });
    QObject::connect(&coordinator, &RendererCoordinator::pageEnded,
                     [&](const QUuid &, PageEndReason) { round.toEndedMs = sinceCrossingMs(); });
    view.showDocument(payload, QUuid::createUuid());
    if (!waitFor([&] { return rendered; }))
        qFatal("the greedy tool was never rendered");
    RendererWebEngine *engine = view.engine();
    QObject::connect(engine, &RendererWebEngine::renderProcessEnded, [&] {
        round.toProcessGoneMs = sinceCrossingMs();
        gone = true;
    });
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, [&] {
        const std::optional<qint64> resident = engine->renderProcessResidentBytes();
        if (!resident)
            return;
        round.peakMB = std::max(round.peakMB, double(*resident) / 1e6);
        if (*resident > cap && !sinceCrossing.isValid()) {
            sinceCrossing.start();
            if (!byTheWatch)
                engine->endRenderProcess();
        }
    });
    look.start(2);
    coordinator.send(SarnControlActionUpdate(u"grow"_s, u"grow"_s, u"Grow"_s));
    if (!waitFor([&] { return gone; }, 120000))
        qFatal("the greedy page was never ended");
    look.stop();
    PageMemoryWatch::setCapForTests(std::nullopt);
    sarn::bench::runFor(500);
    return round;
}

void greedyPages(QQuickWindow &window, QQmlEngine &qml, int rounds, sarn::bench::Verdicts &verdicts)
{
    const QByteArray payload = greedyPayload();
    std::printf("a tool taking 50 MB a turn, cap %.0f MB, %d rounds (p50 / max)\n",
                double(PageMemoryWatch::defaultCap()) / 1e6, rounds);
    for (const bool byTheWatch : {true, false}) {
        std::vector<double> ended;
        std::vector<double> gone;
        std::vector<double> peaks;
        for (int i = 0; i < rounds; ++i) {
            const GreedyRound round = greedyRound(window, qml, payload, byTheWatch);
            ended.push_back(round.toEndedMs);
            gone.push_back(round.toProcessGoneMs);
            peaks.push_back(round.peakMB);
        }
        if (byTheWatch) {
            std::printf("by the watch: past the cap to the page ended %4.0f / %4.0f ms, ",
                        percentile(ended, 0.5), percentile(ended, 1));
            verdicts.atMost(
                u"a page past the memory cap ended within one look, 250 ms"_s, percentile(ended, 1),
                250, u"max %1 ms of %2 rounds"_s.arg(percentile(ended, 1), 0, 'f', 0).arg(rounds),
                u"no floor"_s);
        } else
            std::printf("floor, the bench ends it at the crossing: ");
        std::printf("to its process gone %4.0f / %4.0f ms, the most seen %4.0f / %4.0f MB\n",
                    percentile(gone, 0.5), percentile(gone, 1), percentile(peaks, 0.5),
                    percentile(peaks, 1));
        std::fflush(stdout);
    }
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

    // The engine's first page pays for its process start; neither side should carry it.
    const QTemporaryDir folder;
    sarn::bench::bareWarmUp(window.contentItem(), qml, folder);
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));

    sarn::bench::Verdicts verdicts;
    if (argc > 1 && qstrcmp(argv[1], "greedy") == 0) {
        greedyPages(window, qml, argc > 2 ? std::max(1, atoi(argv[2])) : 5, verdicts);
        return verdicts.finish();
    }

    DrawnProbe probe(qml);
    // "controls": only the type poster's control changes, for profiling them.
    if (argc > 1 && qstrcmp(argv[1], "controls") == 0) {
        const QString name = u"type-poster"_s;
        controlLatency(
            window, qml, probe,
            measured(window, qml, folder, name, name, payloadOf(name, sampleBytes(name))),
            verdicts);
        return verdicts.finish();
    }
    std::vector<Measured> documents;
    for (const QString &name : {u"canvas-garden"_s, u"shader-flow"_s, u"type-poster"_s})
        documents.push_back(
            measured(window, qml, folder, name, name, payloadOf(name, sampleBytes(name))));
    documents.push_back(largeDocument(window, qml, folder));

    std::printf("load to drawn, median of %d fresh views (ms)\n", loadRuns);
    std::printf("(next document: the canvas garden is shown, and the document goes into the spare "
                "page)\n");
    std::printf("%-16s %12s %7s %12s %7s %12s %7s %12s\n", "document", "page with it", "ratio",
                "next doc", "ratio", "warm page", "ratio", "bare floor");
    const QByteArray shownBefore = documents.front().payload;
    for (const Measured &document : documents) {
        std::vector<double> viewTimes;
        std::vector<double> spareTimes;
        std::vector<double> warmTimes;
        std::vector<double> bareTimes;
        for (int run = 0; run < loadRuns; ++run) {
            viewTimes.push_back(
                coordinatorLoad(window, qml, probe, document.payload, Page::MadeWithTheDocument));
            spareTimes.push_back(
                coordinatorLoad(window, qml, probe, document.payload, Page::Spare, shownBefore));
            warmTimes.push_back(coordinatorLoad(window, qml, probe, document.payload, Page::Warm));
            bareTimes.push_back(bareLoad(window, qml, probe, document.floorPage));
        }
        const double view = percentile(viewTimes, 0.5);
        const double spare = percentile(spareTimes, 0.5);
        const double warm = percentile(warmTimes, 0.5);
        const double bare = percentile(bareTimes, 0.5);
        std::printf("%-16s %12.1f %6.2fx %12.1f %6.2fx %12.1f %6.2fx %12.1f\n",
                    qPrintable(document.name), view, view / bare, spare, spare / bare, warm,
                    warm / bare, bare);
        std::fflush(stdout);
        verdicts.atMost(document.name + u": into a warm page <= 1.3x the bare view"_s, warm / bare,
                        1.3,
                        u"median %1 ms (%2x)"_s.arg(warm, 0, 'f', 1).arg(warm / bare, 0, 'f', 2),
                        u"bare view of the export %1 ms"_s.arg(bare, 0, 'f', 1));
    }
    controlLatency(window, qml, probe, documents[2], verdicts);
    return verdicts.finish();
}
