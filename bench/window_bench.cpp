// The main window's timings, run by hand under an X server (xvfb-run ./window_bench), through the
// window the application makes (its content view, file flows, sidebar and renderer):
// - the time from the window shown until its viewer page is ready, then a sample opened into that
//   page (the window's first document), then, for medians of runs, the sample opened into the
//   page a close leaves ready and opened while a document is open (it loads a new page), each
//   until the tool's first frame is drawn (a probe inside the tool's frame, support/drawnprobe.h),
//   beside the floor of the same engine loading the document's own web export into a bare web
//   view in the same window, laid out where and as the window lays out its canvas (the render
//   size, the output's pixel ratio, the scale), and run until the same probe sees the same
//   frame, and beside a renderer view alone taking the document into its warm page in that
//   window; for each, the GUI thread's own processor time (what the window itself does, apart
//   from the time it waits for the page) and the time until the page had read the document;
//   with the argument "opens", nothing more;
// - the longest stall of the GUI thread's event loop while a generated 30 MB document opens (until
//   it is rendered) and while it is saved in place, seen by a timer due every millisecond, each
//   followed by half a second for the work they leave behind (with the argument "large", only
//   these);
// - control changes made as the sidebar's rows make them, through the 16 ms batching, until the
//   tool's own code has taken the value and drawn its next frame (the probe in the tool's frame),
//   beside the floor of the export's page handing the value to its tool frame in a bare view,
//   with the time until the batch is handed to the renderer and the GUI thread's own time in
//   each (with the argument "controls", only these).
#include "support/barepage.h"
#include "support/drawnprobe.h"
#include "support/eventloop.h"
#include "support/largedocument.h"
#include "support/mainwindow.h"
#include "support/samples.h"
#include "support/stallprobe.h"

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
#include <vector>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::bareLoad;
using sarn::bench::CanvasPlacement;
using sarn::bench::canvasPlacementOf;
using sarn::bench::DrawnProbe;
using sarn::bench::percentile;
using sarn::bench::sampleBytes;
using sarn::bench::samplePath;
using sarn::bench::waitFor;
using sarn::bench::writeFloorPage;
using sarn::test::StallProbe;

namespace {

constexpr int controlChanges = 500;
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
    if (!waitFor([&] { return !content.hasDocument(); }, 10000))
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

Timed bareTimed(QQuickItem *container, QQmlEngine &qml, const Probed &probed, const QUrl &page,
                const CanvasPlacement &placement)
{
    double loaded = 0;
    Timed figures =
        timed([&] { loaded = bareLoad(container, qml, probed.probe, page, placement); });
    figures.ms = loaded;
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
void measureOpens(ContentView &content, QQuickItem *container, QQmlEngine &qml,
                  const Probed &probed, const QString &first, const QString &second,
                  const QUrl &floorPage, const CanvasPlacement &placement)
{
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
        const Timed bare = bareTimed(container, qml, probed, floorPage, placement);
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
}

void measureLargeDocument(ContentView &content, const Probed &probed, const QString &path)
{
    StallProbe probe;
    probe.start();
    const double opened = openAndWait(content, probed, path);
    sarn::bench::runFor(settleMs);
    const double openStall = probe.stop();
    std::printf("open to drawn     %8.1f ms   longest stall %8.1f ms\n", opened, openStall);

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
}

// The floor of a control change: the export's page hands each value to its tool frame in a bare
// view, until the tool has drawn with it; the window shows no document meanwhile.
double controlFloorP99(QQuickItem *container, QQmlEngine &qml, const Probed &probed,
                       const QUrl &floorPage, const CanvasPlacement &placement)
{
    const sarn::bench::BareLoad bare =
        sarn::bench::loadBareUntilDrawn(container, qml, probed.probe, floorPage, placement);
    std::vector<double> latencies;
    for (int i = 0; i < controlChanges; ++i) {
        const int before = probed.probe.applied();
        QElapsedTimer timer;
        timer.start();
        sarn::bench::postControlToBareTool(bare.view.get(), u"scale"_s,
                                           sarn::bench::typePosterScale(i));
        if (!waitFor([&] { return probed.probe.applied() > before; }, 10000))
            qFatal("a control change was never applied in the bare view");
        latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("%-34s p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n",
                "floor: bare export, value posted", percentile(latencies, 0.5),
                percentile(latencies, 0.99), percentile(latencies, 1));
    return percentile(latencies, 0.99);
}

void measureControlChanges(ContentView &content, const Probed &probed, double floorP99)
{
    const QList<SarnControl> controls = content.state().session().document()->session.controls;
    const auto scale =
        std::find_if(controls.cbegin(), controls.cend(),
                     [](const SarnControl &control) { return control.key == u"scale"; });
    if (scale == controls.cend())
        qFatal("the sample has no scale control");
    ControlEditing &editing = content.state().session().editing();
    probed.drawn();
    // Where a change is when: the batch handed to the renderer (the window's own share before
    // the page), then the tool's frame drawn with it.
    QElapsedTimer timer;
    double handedOverMs = -1;
    const QMetaObject::Connection connection = sarn::test::onRecord<SarnControlUpdate>(
        content.state().runtime(), &content.state().runtime(), [&](const SarnControlUpdate &) {
            if (handedOverMs < 0)
                handedOverMs = double(timer.nsecsElapsed()) / 1e6;
        });
    std::vector<double> latencies;
    std::vector<double> handedOver;
    std::vector<double> guiMs;
    for (int i = 0; i < controlChanges; ++i) {
        const int before = probed.probe.applied();
        handedOverMs = -1;
        const double cpuBefore = sarn::bench::threadCpuMs();
        timer.start();
        editing.setControlValue(*scale,
                                SarnControlValue::fromNumber(sarn::bench::typePosterScale(i)));
        if (!waitFor([&] { return probed.probe.applied() > before; }, 10000))
            qFatal("a control change was never applied");
        latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (handedOverMs < 0)
            qFatal("a control change was applied without a batch");
        handedOver.push_back(handedOverMs);
        guiMs.push_back(sarn::bench::threadCpuMs() - cpuBefore);
    }
    QObject::disconnect(connection);
    std::printf("%-34s p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", "through the window",
                percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1));
    std::printf("%-34s p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n",
                "  of it, to the batch handed over", percentile(handedOver, 0.5),
                percentile(handedOver, 0.99), percentile(handedOver, 1));
    std::printf("%-34s p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", "  the GUI thread's own time",
                percentile(guiMs, 0.5), percentile(guiMs, 0.99), percentile(guiMs, 1));
    std::printf("the app's share of p99 (change minus floor): %.2f ms  goal 32 ms\n",
                percentile(latencies, 0.99) - floorP99);
}

} // namespace

int main(int argc, char *argv[])
{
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

    // "large": only the 30 MB document's open and save, for profiling them.
    if (QCoreApplication::arguments().contains(u"large"_s)) {
        openAndWait(content, probed, poster);
        std::printf("\n30 MB document through the window\n");
        measureLargeDocument(content, probed, large);
        return 0;
    }

    const bool onlyControls = QCoreApplication::arguments().contains(u"controls"_s);
    // The engine's first page pays for its process start: the window's page has, the floor's view
    // pays it here. The floor's page is the document's web export, built by a renderer view of
    // its own in the same window (the window's page stays as it started, for its first document).
    sarn::bench::bareWarmUp(container, engine, folder);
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
        closeAndWait(content);
        const double floorP99 = controlFloorP99(container, engine, probed, floorPage, placement);
        openAndWait(content, probed, poster);
        measureControlChanges(content, probed, floorP99);
        return 0;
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
    const Timed bare = bareTimed(container, engine, probed, floorPage, placement);
    firstFloor.add(bare, bare);
    firstOpen.add(first, bare);
    std::printf("\ntype poster, the window's first document, open to drawn (its page ready "
                "%.1f ms after it showed)\n",
                pageReady);
    printOpenHeader();
    firstFloor.print();
    firstOpen.print();
    measureOpens(content, container, engine, probed, poster, posterAgain, floorPage, placement);
    // "opens": only the sample's opens, for profiling them.
    if (QCoreApplication::arguments().contains(u"opens"_s))
        return 0;

    std::printf("\n30 MB document through the window (stalls: the longest gap between turns of "
                "the GUI thread's event loop, until drawn or saved and %d ms after)\n",
                settleMs);
    measureLargeDocument(content, probed, large);

    std::printf("\n%d control changes through the sidebar's editing and its 16 ms batching, "
                "type poster, until the tool has drawn with the value\n",
                controlChanges);
    closeAndWait(content);
    const double floorP99 = controlFloorP99(container, engine, probed, floorPage, placement);
    openAndWait(content, probed, poster);
    measureControlChanges(content, probed, floorP99);
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));
    return 0;
}
