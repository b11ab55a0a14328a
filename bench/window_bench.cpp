// The main window's timings, run by hand under an X server (xvfb-run ./window_bench), through the
// window the application makes (its content view, file flows, sidebar and renderer):
// - the time from the window shown until its viewer page is ready, then a sample opened into that
//   page (the window's first document), then, for medians of runs, the sample opened into the
//   page a close leaves ready and opened while a document is open (it loads a new page), each
//   until the tool's first frame is drawn (a probe inside the tool's frame, support/drawnprobe.h),
//   beside the floor of the same engine loading the document's own web export into a bare web
//   view in a process of its own (support/floorprocess.h; the application's window hidden
//   meanwhile, so nothing else draws), laid out where and as the window lays out its canvas (the
//   render size, the output's pixel ratio, the scale), and run until the same probe sees the
//   same frame, and beside a renderer view alone taking the document into its warm page in the
//   window; for each, the GUI thread's own processor time (what the window itself does, apart
//   from the time it waits for the page) and the time until the page had read the document;
//   with the argument "opens", nothing more;
// - the longest stall of the GUI thread's event loop while a generated 30 MB document opens (until
//   it is rendered) and while it is saved in place, seen by a timer due every millisecond, each
//   followed by half a second for the work they leave behind (with the argument "large", only
//   these);
// - control changes made as the sidebar's rows make them, through the 16 ms batching, until the
//   tool's own code has taken the value and drawn its next frame (the probe in the tool's frame),
//   interleaved in blocks with the same changes on the floor, the export's page handing the
//   value to its tool frame in the floor process's bare view (each side shown alone in its
//   turn), with the time until the batch is handed to the renderer and the GUI thread's own
//   time in each; the app's share of p99 with its spread over the blocks (with the argument
//   "controls", only these).
// Each mode ends by holding the type poster still and taking a picture of the window's canvas
// and of the floor's page: the run stops unless the two are alike (support/samepixels.h). The
// last line says which goals were met (support/verdict.h).
#include "support/barepage.h"
#include "support/drawnprobe.h"
#include "support/eventloop.h"
#include "support/floorprocess.h"
#include "support/largedocument.h"
#include "support/mainwindow.h"
#include "support/samepixels.h"
#include "support/samples.h"
#include "support/stallprobe.h"
#include "support/verdict.h"

#include <app/contentview.h>
#include <app/mainviewplugins.h>
#include <app/shell/viewerresources.h>
#include <app/window/editorsidebar.h>
#include <app/window/mainwindowstate.h>
#include <document/sarndocument.h>
#include <editor/session/controlediting.h>
#include <runtime/editorruntime.h>
#include <runtime/engine/rendererwebengine.h>
#include <runtime/engine/webengineenvironment.h>
#include <runtime/rendererview/rendererview.h>
#include <settings/preferencesstore.h>
#include <support/recordedcommands.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::CanvasPlacement;
using sarn::bench::canvasPlacementOf;
using sarn::bench::DrawnProbe;
using sarn::bench::FloorProcess;
using sarn::bench::percentile;
using sarn::bench::sampleBytes;
using sarn::bench::samplePath;
using sarn::bench::waitFor;
using sarn::bench::writeFloorPage;
using sarn::test::StallProbe;

namespace {

constexpr int controlChanges = 500;
// Changes on one side before the other side's turn.
constexpr int controlBlock = 25;
constexpr int openRuns = 5;
constexpr int settleMs = 500;

bool isShowing(const ContentView &content, const QString &path)
{
    const std::optional<SarnDocument> &document = content.state().session().document();
    return document && document->url == QUrl::fromLocalFile(path) && content.isDocumentRendered();
}

// The probe, and the container of the window's renderer pages it looks among.
struct Probed
{
    DrawnProbe &probe;
    QQuickItem *root;

    int drawn() const
    {
        probe.attachAmong(root);
        return probe.drawn();
    }
};

// Milliseconds from start to end, and the GUI thread's own processor time in them; for an open,
// also the milliseconds until the page had read the document (it reports the document's controls
// before it makes the tool's frame).
struct Timed
{
    double ms = 0;
    double guiMs = 0;
    double pageHasItMs = 0;
};

// Notes when the page reports the controls of a document after the watch starts.
class SchemaWatch
{
public:
    explicit SchemaWatch(const RendererCoordinator &coordinator)
    {
        m_timer.start();
        m_connection = QObject::connect(&coordinator, &RendererCoordinator::controlSchemaEvent,
                                        [this](const SarnControlSchemaEvent &) {
                                            if (m_ms == 0)
                                                m_ms = double(m_timer.nsecsElapsed()) / 1e6;
                                        });
    }
    ~SchemaWatch() { QObject::disconnect(m_connection); }
    SchemaWatch(const SchemaWatch &) = delete;
    SchemaWatch &operator=(const SchemaWatch &) = delete;

    double ms() const { return m_ms; }

private:
    QElapsedTimer m_timer;
    QMetaObject::Connection m_connection;
    double m_ms = 0;
};

Timed timed(const std::function<void()> &work)
{
    const double cpuBefore = sarn::bench::threadCpuMs();
    QElapsedTimer timer;
    timer.start();
    work();
    return {double(timer.nsecsElapsed()) / 1e6, sarn::bench::threadCpuMs() - cpuBefore};
}

// Opens the file on the next turn, as a file handed to the window does, and waits until the
// canvas shows it.
Timed openTimed(ContentView &content, const Probed &probed, const QString &path)
{
    const SchemaWatch schema(content.rendererView()->coordinator());
    const int before = probed.drawn();
    Timed figures = timed([&] {
        content.openSarnFile(QUrl::fromLocalFile(path));
        if (!waitFor([&] { return probed.drawn() > before && isShowing(content, path); }, 120000))
            qFatal("%s was never drawn", qPrintable(path));
    });
    figures.pageHasItMs = schema.ms();
    return figures;
}

double openAndWait(ContentView &content, const Probed &probed, const QString &path)
{
    return openTimed(content, probed, path).ms;
}

// Back to the home screen, and the page the close leaves ready for the next document.
void closeAndWait(ContentView &content)
{
    content.sidebar().sidebarLogoReturn();
    // The control changes leave edits: they are dropped when the save question comes.
    const bool closed = waitFor(
        [&] {
            if (const auto &alert = content.dialogs()->pendingAlert()) {
                const int dontSave = int(alert->buttons.indexOf(u"Don't Save"_s));
                if (dontSave >= 0)
                    content.dialogs()->finishAlert(alert->id, dontSave, {});
            }
            return !content.hasDocument();
        },
        10000);
    if (!closed)
        qFatal("the document never closed");
    // The close's new page goes out on the pump's next turn.
    sarn::bench::runFor(100);
    const RendererCoordinator &coordinator = content.rendererView()->coordinator();
    if (!waitFor([&] { return coordinator.isViewerLoaded(); }, 60000))
        qFatal("the page after the close was never ready");
}

// The renderer view alone in the same window, its page loaded before the document as the
// window's is after a close: what the window adds to it is the window's own.
Timed rendererAlone(QQuickItem *container, QQmlEngine &qml, const Probed &probed,
                    const QByteArray &payload)
{
    RendererView view(qml, container);
    view.setViewerResourceRoot(sarn::viewerResourceRoot());
    probed.probe.attach(view.item());
    RendererCoordinator &coordinator = view.coordinator();
    coordinator.setReusesFreshPage(true);
    if (!waitFor([&] { return coordinator.isViewerLoaded(); }))
        qFatal("the renderer's own page was never ready");
    sarn::bench::runFor(settleMs);
    bool rendered = false;
    QObject::connect(&coordinator, &RendererCoordinator::documentRendered,
                     [&](const QUuid &) { rendered = true; });
    const SchemaWatch schema(coordinator);
    const int before = probed.drawn();
    Timed figures = timed([&] {
        RendererInputs inputs = view.inputs();
        inputs.documentBase64 = payload;
        inputs.previewLoadID = QUuid::createUuid();
        inputs.reloadID = inputs.previewLoadID;
        view.update(inputs);
        if (!waitFor([&] { return rendered && probed.drawn() > before; }))
            qFatal("the renderer alone never drew the document");
    });
    figures.pageHasItMs = schema.ms();
    return figures;
}

// The application's window hidden, so nothing of it draws while the floor runs, and shown again.
void hideWindow(QQuickWindow &window)
{
    window.hide();
    sarn::bench::runFor(100);
}

void showWindow(QQuickWindow &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the main window was never shown again");
    sarn::bench::runFor(settleMs);
}

// The floor's open: in its own process, the application's window hidden meanwhile.
Timed bareTimed(QQuickWindow &window, FloorProcess &floor, const QUrl &page,
                const CanvasPlacement &placement)
{
    hideWindow(window);
    floor.request(u"show"_s, "shown");
    const auto [ms, cpuMs] = floor.load(page, placement);
    floor.request(u"drop"_s, "dropped");
    floor.request(u"hide"_s, "hidden");
    showWindow(window);
    Timed figures;
    figures.ms = ms;
    figures.guiMs = cpuMs;
    return figures;
}

// One measured way of opening: each run's figures, and its ratio to the floor of the same run
// (the machine's load drifts between runs more than within one).
struct OpenRow
{
    const char *label;
    std::vector<Timed> runs;
    std::vector<double> ratios;

    void add(const Timed &figures, const Timed &floor)
    {
        runs.push_back(figures);
        ratios.push_back(figures.ms / floor.ms);
    }
    double medianRatio() const { return percentile(ratios, 0.5); }
    double medianMs() const
    {
        std::vector<double> ms;
        for (const Timed &run : runs)
            ms.push_back(run.ms);
        return percentile(ms, 0.5);
    }
    void print() const
    {
        std::vector<double> ms;
        std::vector<double> guiMs;
        std::vector<double> pageHasItMs;
        for (const Timed &run : runs) {
            ms.push_back(run.ms);
            guiMs.push_back(run.guiMs);
            pageHasItMs.push_back(run.pageHasItMs);
        }
        std::printf("%-40s %8.1f %7.2fx %9.1f", label, percentile(ms, 0.5), percentile(ratios, 0.5),
                    percentile(guiMs, 0.5));
        std::printf(" %11s", percentile(pageHasItMs, 0.5) > 0
                                 ? qPrintable(QString::number(percentile(pageHasItMs, 0.5), 'f', 1))
                                 : "");
        std::printf("\n");
    }
};

void printOpenHeader()
{
    std::printf("%-40s %8s %8s %9s %11s\n", "", "ms", "floor", "GUI own", "page has it");
}

// Each run, in the same window while it shows no document: the floor's bare view loads the
// tool, the renderer view alone takes the document into its warm page, then the window opens
// the sample into the page a close left ready, and the other copy of it into a new page.
void measureOpens(ContentView &content, QQuickWindow &window, FloorProcess &floorProcess,
                  QQmlEngine &qml, const Probed &probed, const QString &first,
                  const QString &second, const QUrl &floorPage, const CanvasPlacement &placement,
                  sarn::bench::Verdicts &verdicts)
{
    QQuickItem *container = window.contentItem();
    const QByteArray payload =
        SarnDocument::fromData(sampleBytes(u"type-poster"_s), QUrl::fromLocalFile(first),
                               SarnDocumentSource::local())
            .rendererPayload();
    OpenRow floor{"bare web view (the floor)", {}, {}};
    OpenRow renderer{"renderer view alone, warm page", {}, {}};
    OpenRow warm{"window, into the page after a close", {}, {}};
    OpenRow newPage{"window, into a new page (one was open)", {}, {}};
    for (int run = 0; run < openRuns; ++run) {
        closeAndWait(content);
        const Timed bare = bareTimed(window, floorProcess, floorPage, placement);
        floor.add(bare, bare);
        sarn::bench::runFor(settleMs);
        renderer.add(rendererAlone(container, qml, probed, payload), bare);
        closeAndWait(content);
        sarn::bench::runFor(settleMs);
        warm.add(openTimed(content, probed, first), bare);
        sarn::bench::runFor(settleMs);
        newPage.add(openTimed(content, probed, second), bare);
        sarn::bench::runFor(settleMs);
    }
    std::printf("\ntype poster, open to drawn, medians of %d runs (floor: the run's time over "
                "its floor's; GUI own: the GUI thread's processor time meanwhile; page has it: "
                "until the page had read the document; ms)\n",
                openRuns);
    printOpenHeader();
    for (const OpenRow *row : {&floor, &renderer, &warm, &newPage})
        row->print();
    std::fflush(stdout);
    const auto ratioText = [](const OpenRow &row) {
        return u"median %1 ms (%2x)"_s.arg(row.medianMs(), 0, 'f', 1)
            .arg(row.medianRatio(), 0, 'f', 2);
    };
    const QString floorText =
        u"bare view in its own process, median %1 ms"_s.arg(floor.medianMs(), 0, 'f', 1);
    verdicts.atMost(u"open into the page a close left <= 1.5x"_s, warm.medianRatio(), 1.5,
                    ratioText(warm), floorText);
    verdicts.atMost(u"a second document, into a new page, <= 1.1x"_s, newPage.medianRatio(), 1.1,
                    ratioText(newPage), floorText);
}

void measureLargeDocument(ContentView &content, const Probed &probed, const QString &path,
                          sarn::bench::Verdicts &verdicts)
{
    StallProbe probe;
    probe.start();
    const double opened = openAndWait(content, probed, path);
    sarn::bench::runFor(settleMs);
    const double openStall = probe.stop();
    std::printf("open to drawn     %8.1f ms   longest stall %8.1f ms\n", opened, openStall);
    verdicts.atMost(
        u"a 30 MB open, the GUI thread's longest stall <= 50 ms"_s, openStall, 50,
        u"stall %1 ms (open to drawn %2 ms)"_s.arg(openStall, 0, 'f', 1).arg(opened, 0, 'f', 1),
        u"no floor"_s);

    const QDateTime before = QFileInfo(path).lastModified();
    probe.start();
    QElapsedTimer timer;
    // On a turn of the loop of its own, as the menu command runs; the write finishes on a worker.
    QTimer::singleShot(0, &content, [&] {
        timer.start();
        content.commands()->perform(WindowCommand::Save);
    });
    if (!waitFor([&] {
            return timer.isValid() && QFileInfo(path).lastModified() != before &&
                   !content.hasUnsavedEdits();
        }))
        qFatal("the document was not saved");
    const double saved = double(timer.nsecsElapsed()) / 1e6;
    sarn::bench::runFor(settleMs);
    const double saveStall = probe.stop();
    std::printf("save in place     %8.1f ms   longest stall %8.1f ms\n", saved, saveStall);
    verdicts.atMost(
        u"a 30 MB save, the GUI thread's longest stall <= 50 ms"_s, saveStall, 50,
        u"stall %1 ms (saved in %2 ms)"_s.arg(saveStall, 0, 'f', 1).arg(saved, 0, 'f', 1),
        u"no floor"_s);
}

// A statistic of both sides' latencies and its spread over the blocks: the blocks resampled
// with their pairs (the application's block and the floor's after it) many times, the
// statistic's 5th and 95th percentiles over the resamples.
struct Spread
{
    double value = 0;
    double low = 0;
    double high = 0;
};

Spread shareOf(const std::vector<std::vector<double>> &application,
               const std::vector<std::vector<double>> &floor, double share)
{
    const auto statistic = [share](const std::vector<std::vector<double>> &appBlocks,
                                   const std::vector<std::vector<double>> &floorBlocks) {
        std::vector<double> app;
        std::vector<double> bare;
        for (const auto &block : appBlocks)
            app.insert(app.end(), block.begin(), block.end());
        for (const auto &block : floorBlocks)
            bare.insert(bare.end(), block.begin(), block.end());
        return percentile(app, share) - percentile(bare, share);
    };
    Spread spread;
    spread.value = statistic(application, floor);
    std::mt19937 random(77);
    std::uniform_int_distribution<size_t> pick(0, application.size() - 1);
    std::vector<double> resampled;
    for (int resample = 0; resample < 2000; ++resample) {
        std::vector<std::vector<double>> app;
        std::vector<std::vector<double>> bare;
        for (size_t i = 0; i < application.size(); ++i) {
            const size_t at = pick(random);
            app.push_back(application[at]);
            bare.push_back(floor[at]);
        }
        resampled.push_back(statistic(app, bare));
    }
    spread.low = percentile(resampled, 0.05);
    spread.high = percentile(resampled, 0.95);
    return spread;
}

void printLatencies(const char *label, const std::vector<double> &values)
{
    std::printf("%-34s p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", label, percentile(values, 0.5),
                percentile(values, 0.99), percentile(values, 1));
}

std::vector<double> joined(const std::vector<std::vector<double>> &blocks)
{
    std::vector<double> all;
    for (const auto &block : blocks)
        all.insert(all.end(), block.begin(), block.end());
    return all;
}

// The same changes on both sides, interleaved in blocks of controlBlock: the window's, through
// the sidebar's editing and its batching, then the floor's, the export's page handing each value
// to its tool frame in the floor process; each side shown alone in its turn, and its first change
// after being shown not counted (the page's first frame after it was hidden).
void measureControlChanges(ContentView &content, QQuickWindow &window, FloorProcess &floor,
                           const Probed &probed, const QUrl &floorPage,
                           const CanvasPlacement &placement, sarn::bench::Verdicts &verdicts)
{
    const QList<SarnControl> controls = content.state().session().document()->session.controls;
    const auto scale =
        std::find_if(controls.cbegin(), controls.cend(),
                     [](const SarnControl &control) { return control.key == u"scale"; });
    if (scale == controls.cend())
        qFatal("the sample has no scale control");
    ControlEditing &editing = content.state().session().editing();
    probed.drawn();
    hideWindow(window);
    floor.request(u"show"_s, "shown");
    floor.load(floorPage, placement);
    floor.request(u"hide"_s, "hidden");
    showWindow(window);
    // Where a change is when: the batch handed to the renderer (the window's own share before
    // the page), then the tool's frame drawn with it.
    QElapsedTimer timer;
    double handedOverMs = -1;
    const QMetaObject::Connection connection = sarn::test::onRecord<SarnControlUpdate>(
        content.state().runtime(), &content.state().runtime(), [&](const SarnControlUpdate &) {
            if (handedOverMs < 0)
                handedOverMs = double(timer.nsecsElapsed()) / 1e6;
        });
    const auto change = [&](double value) {
        const int before = probed.probe.applied();
        handedOverMs = -1;
        timer.start();
        editing.setControlValue(*scale, SarnControlValue::fromNumber(value));
        if (!waitFor([&] { return probed.probe.applied() > before; }, 10000))
            qFatal("a control change was never applied");
        return double(timer.nsecsElapsed()) / 1e6;
    };
    std::vector<std::vector<double>> application;
    std::vector<std::vector<double>> bare;
    std::vector<double> handedOver;
    std::vector<double> guiMs;
    for (int from = 0; from < controlChanges; from += controlBlock) {
        // A value away from the block's first and from the last one before it.
        const double warmUp = sarn::bench::typePosterScale(from + 20);
        change(warmUp);
        std::vector<double> block;
        for (int i = from; i < from + controlBlock; ++i) {
            const double cpuBefore = sarn::bench::threadCpuMs();
            block.push_back(change(sarn::bench::typePosterScale(i)));
            if (handedOverMs < 0)
                qFatal("a control change was applied without a batch");
            handedOver.push_back(handedOverMs);
            guiMs.push_back(sarn::bench::threadCpuMs() - cpuBefore);
        }
        application.push_back(block);
        hideWindow(window);
        floor.request(u"show"_s, "shown");
        floor.control(u"scale"_s, warmUp);
        block.clear();
        for (int i = from; i < from + controlBlock; ++i)
            block.push_back(floor.control(u"scale"_s, sarn::bench::typePosterScale(i)));
        bare.push_back(block);
        floor.request(u"hide"_s, "hidden");
        showWindow(window);
    }
    QObject::disconnect(connection);
    floor.request(u"drop"_s, "dropped");
    printLatencies("floor: bare export, value posted", joined(bare));
    printLatencies("through the window", joined(application));
    printLatencies("  of it, to the batch handed over", handedOver);
    printLatencies("  the GUI thread's own time", guiMs);
    const Spread p99 = shareOf(application, bare, 0.99);
    const Spread p50 = shareOf(application, bare, 0.5);
    std::printf("the app's share (window minus floor, %zu blocks of %d interleaved; 90 %% of 2000 "
                "resamples of the blocks): p99 %.2f ms (%.2f to %.2f), p50 %.2f ms (%.2f to "
                "%.2f)  goal p99 32 ms\n",
                application.size(), controlBlock, p99.value, p99.low, p99.high, p50.value, p50.low,
                p50.high);
    // Met only when the spread, too, stays under the goal: a share the run cannot resolve is
    // not shown to be met.
    verdicts.add(
        u"a control change, the app's share of p99 <= 32 ms"_s,
        u"%1 ms (90 % of resamples %2 to %3 ms; window p99 %4 ms)"_s.arg(p99.value, 0, 'f', 1)
            .arg(p99.low, 0, 'f', 1)
            .arg(p99.high, 0, 'f', 1)
            .arg(percentile(joined(application), 0.99), 0, 'f', 1),
        u"floor p99 %1 ms"_s.arg(percentile(joined(bare), 0.99), 0, 'f', 1), p99.high <= 32);
}

// The type poster held still in the window and on the floor's page: the same pixels, or the run
// stops.
void checkSamePixels(ContentView &content, QQuickWindow &window, QQmlEngine &engine,
                     FloorProcess &floor, const Probed &probed, const QTemporaryDir &folder)
{
    const QString still =
        sarn::bench::heldStillCopy(samplePath(u"type-poster"_s), folder.filePath(u"still.sarn"_s),
                                   sarn::bench::posterHeldStill());
    QFile file(still);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the held copy");
    const QByteArray payload = SarnDocument::fromData(file.readAll(), QUrl::fromLocalFile(still),
                                                      SarnDocumentSource::local())
                                   .rendererPayload();
    const QUrl page = writeFloorPage(folder, u"still"_s,
                                     sarn::bench::webExportOf(window.contentItem(), engine,
                                                              sarn::viewerResourceRoot(), payload));
    openAndWait(content, probed, still);
    const CanvasPlacement placement = canvasPlacementOf(content);
    const QImage application = sarn::bench::steadyPictureOf(window, placement);
    closeAndWait(content);
    hideWindow(window);
    floor.request(u"show"_s, "shown");
    floor.load(page, placement);
    const QString picture = folder.filePath(u"floor.png"_s);
    const QString reference = folder.filePath(u"window.png"_s);
    if (!application.save(reference))
        qFatal("cannot save the window's picture");
    floor.request(u"grab "_s + picture + u' ' + reference, "grabbed");
    floor.request(u"drop"_s, "dropped");
    floor.request(u"hide"_s, "hidden");
    showWindow(window);
    sarn::bench::requireSamePixels(application, QImage(picture), u"window_bench type poster"_s);
}

} // namespace

int main(int argc, char *argv[])
{
    // The floor's own process (support/floorprocess.h).
    if (argc == 2 && qstrcmp(argv[1], "floor") == 0)
        return sarn::bench::runFloorProcess(argc, argv);
    sarn::bench::WindowBenchApplication application(argc, argv, u"window-bench"_s);

    ContentView content(SarnPreferencesStore::shared(), std::nullopt);
    QQmlApplicationEngine engine;
    QQuickWindow *window = sarn::bench::showMainWindow(engine, content);
    QElapsedTimer sinceShown;
    sinceShown.start();
    const RendererCoordinator &coordinator = content.rendererView()->coordinator();
    if (!waitFor([&] { return coordinator.isViewerLoaded(); }, 60000))
        qFatal("the window's page was never ready");
    const double pageReady = double(sinceShown.nsecsElapsed()) / 1e6;
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));
    QQuickItem *container = window->contentItem();
    DrawnProbe probe(engine);
    const Probed probed{probe, sarn::bench::rendererContainer(content)};
    probed.drawn();

    const QTemporaryDir folder;
    const QString poster = folder.filePath(u"poster.sarn"_s);
    const QString large = folder.filePath(u"large.sarn"_s);
    if (!QFile::copy(samplePath(u"type-poster"_s), poster))
        qFatal("cannot copy the sample");
    {
        QFile file(large);
        const QByteArray text =
            sarn::bench::largeTypePoster(samplePath(u"type-poster"_s), 30 * 1000 * 1000).text;
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the large document");
        std::printf("the generated document holds %.1f MB\n", double(text.size()) / 1e6);
    }
    sarn::bench::Verdicts verdicts;

    // "large": only the 30 MB document's open and save, for profiling them.
    if (QCoreApplication::arguments().contains(u"large"_s)) {
        openAndWait(content, probed, poster);
        std::printf("\n30 MB document through the window\n");
        measureLargeDocument(content, probed, large, verdicts);
        return verdicts.finish();
    }

    const bool onlyControls = QCoreApplication::arguments().contains(u"controls"_s);
    // The floor's page is the document's web export, built by a renderer view of its own in the
    // same window (the window's page stays as it started, for its first document); the floor
    // loads it in its own process, whose engine's first page has paid for its process start.
    FloorProcess floor;
    const QByteArray posterPayload =
        SarnDocument::fromData(sampleBytes(u"type-poster"_s), QUrl::fromLocalFile(poster),
                               SarnDocumentSource::local())
            .rendererPayload();
    const QUrl floorPage = writeFloorPage(
        folder, u"type-poster"_s,
        sarn::bench::webExportOf(container, engine, sarn::viewerResourceRoot(), posterPayload));

    // "controls": only the control changes, for profiling them.
    if (onlyControls) {
        openAndWait(content, probed, poster);
        const CanvasPlacement placement = canvasPlacementOf(content);
        measureControlChanges(content, *window, floor, probed, floorPage, placement, verdicts);
        closeAndWait(content);
        checkSamePixels(content, *window, engine, floor, probed, folder);
        return verdicts.finish();
    }

    // The window's page starts with it; its first document goes into that page, a later one
    // into a new page.
    const QString posterAgain = folder.filePath(u"poster-again.sarn"_s);
    if (!QFile::copy(poster, posterAgain))
        qFatal("cannot copy the sample");
    OpenRow firstFloor{"bare web view (the floor)", {}, {}};
    OpenRow firstOpen{"window, into the page it started with", {}, {}};
    // The floor is laid out as the window draws the document, so it runs after the window's
    // first open has shown where.
    const Timed first = openTimed(content, probed, poster);
    const CanvasPlacement placement = canvasPlacementOf(content);
    closeAndWait(content);
    sarn::bench::runFor(settleMs);
    const Timed bare = bareTimed(*window, floor, floorPage, placement);
    firstFloor.add(bare, bare);
    firstOpen.add(first, bare);
    std::printf("\ntype poster, the window's first document, open to drawn (its page ready "
                "%.1f ms after it showed)\n",
                pageReady);
    printOpenHeader();
    firstFloor.print();
    firstOpen.print();
    verdicts.atMost(u"open through the window, its first document, <= 1.2x"_s,
                    firstOpen.medianRatio(), 1.2,
                    u"%1 ms (%2x)"_s.arg(first.ms, 0, 'f', 1).arg(first.ms / bare.ms, 0, 'f', 2),
                    u"bare view in its own process %1 ms"_s.arg(bare.ms, 0, 'f', 1));
    measureOpens(content, *window, floor, engine, probed, poster, posterAgain, floorPage, placement,
                 verdicts);
    // "opens": only the sample's opens, for profiling them.
    if (QCoreApplication::arguments().contains(u"opens"_s)) {
        closeAndWait(content);
        checkSamePixels(content, *window, engine, floor, probed, folder);
        return verdicts.finish();
    }

    std::printf("\n30 MB document through the window (stalls: the longest gap between turns of "
                "the GUI thread's event loop, until drawn or saved and %d ms after)\n",
                settleMs);
    measureLargeDocument(content, probed, large, verdicts);

    std::printf("\n%d control changes through the sidebar's editing and its 16 ms batching, "
                "type poster, until the tool has drawn with the value, interleaved in blocks of "
                "%d with the floor's\n",
                controlChanges, controlBlock);
    openAndWait(content, probed, poster);
    measureControlChanges(content, *window, floor, probed, floorPage, placement, verdicts);
    closeAndWait(content);
    checkSamePixels(content, *window, engine, floor, probed, folder);
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));
    return verdicts.finish();
}
