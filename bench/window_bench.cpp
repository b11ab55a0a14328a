// The main window's timings, run by hand under an X server (xvfb-run ./window_bench), through the
// window the application makes (its content view, file flows, sidebar and renderer):
// - the time from the window shown until its viewer page is ready, then a sample opened into that
//   page (the window's first document), then, for medians of runs, the sample opened into the
//   page a close leaves ready and opened while a document is open (it loads a new page), beside
//   the floor of the same engine loading the tool's own HTML into a bare web view in the same
//   window and run, beside the same engine loading the frame document the viewer page built for
//   the tool (its code with the runtime's shim, its settings and typeface) into a bare web view,
//   and beside a renderer view alone taking the document into its warm page in that window; for
//   each, the GUI thread's own processor time (what the window itself does,
//   apart from the time it waits for the page) and the time until the page had read the
//   document; with the argument "opens", nothing more;
// - the longest stall of the GUI thread's event loop while a generated 30 MB document opens (until
//   it is rendered) and while it is saved in place, seen by a timer due every millisecond, each
//   followed by half a second for the work they leave behind (with the argument "large", only
//   these);
// - control changes made as the sidebar's rows make them, through the 16 ms batching, until the
//   page has applied them (a probe evaluated once the batch is handed to the renderer: the page
//   runs scripts in order), beside the probe alone.
#include "support/barepage.h"
#include "support/eventloop.h"
#include "support/largedocument.h"
#include "support/mainwindow.h"
#include "support/samples.h"
#include "support/stallprobe.h"

#include <app/contentview.h>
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

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ChromePlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ViewerPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_MirrorPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_AccountPlugin)

using namespace Qt::Literals::StringLiterals;
using sarn::bench::bareLoad;
using sarn::bench::percentile;
using sarn::bench::sampleBytes;
using sarn::bench::samplePath;
using sarn::bench::toolHtmlOf;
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
Timed openTimed(ContentView &content, const QString &path)
{
    const SchemaWatch schema(content.rendererView()->coordinator());
    Timed figures = timed([&] {
        content.openSarnFile(QUrl::fromLocalFile(path));
        if (!waitFor([&] { return isShowing(content, path); }, 120000))
            qFatal("%s was never rendered", qPrintable(path));
    });
    figures.pageHasItMs = schema.ms();
    return figures;
}

double openAndWait(ContentView &content, const QString &path)
{
    return openTimed(content, path).ms;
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
Timed rendererAlone(QQuickItem *container, QQmlEngine &qml, const QByteArray &payload)
{
    RendererView view(qml, container);
    view.setViewerResourceRoot(sarn::viewerResourceRoot());
    RendererCoordinator &coordinator = view.coordinator();
    coordinator.setReusesFreshPage(true);
    if (!waitFor([&] { return coordinator.isViewerLoaded(); }))
        qFatal("the renderer's own page was never ready");
    sarn::bench::runFor(settleMs);
    bool rendered = false;
    QObject::connect(&coordinator, &RendererCoordinator::documentRendered,
                     [&](const QUuid &) { rendered = true; });
    const SchemaWatch schema(coordinator);
    Timed figures = timed([&] {
        RendererInputs inputs = view.inputs();
        inputs.documentBase64 = payload;
        inputs.previewLoadID = QUuid::createUuid();
        inputs.reloadID = inputs.previewLoadID;
        view.update(inputs);
        if (!waitFor([&] { return rendered; }))
            qFatal("the renderer alone never rendered the document");
    });
    figures.pageHasItMs = schema.ms();
    return figures;
}

Timed bareTimed(QQuickItem *container, QQmlEngine &qml, const QUrl &page)
{
    double loaded = 0;
    Timed figures = timed([&] { loaded = bareLoad(container, qml, page); });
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
    // Over the bare load of the frame document the page built, where one was measured.
    std::vector<double> frameRatios;

    void add(const Timed &figures, const Timed &floor, std::optional<Timed> frameFloor = {})
    {
        runs.push_back(figures);
        ratios.push_back(figures.ms / floor.ms);
        if (frameFloor)
            frameRatios.push_back(figures.ms / frameFloor->ms);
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
        if (!frameRatios.empty())
            std::printf(" %10.2fx", percentile(frameRatios, 0.5));
        std::printf("\n");
    }
};

void printOpenHeader()
{
    std::printf("%-40s %8s %8s %9s %11s %11s\n", "", "ms", "floor", "GUI own", "page has it",
                "frame doc");
}

// Each run, in the same window while it shows no document: the floor's bare view loads the
// tool, the renderer view alone takes the document into its warm page, then the window opens
// the sample into the page a close left ready, and the other copy of it into a new page.
void measureOpens(ContentView &content, QQuickItem *container, QQmlEngine &qml,
                  const QString &first, const QString &second, const QUrl &floorPage,
                  const QUrl &framePage)
{
    const QByteArray payload =
        SarnDocument::fromData(sampleBytes(u"type-poster"_s), QUrl::fromLocalFile(first),
                               SarnDocumentSource::local())
            .rendererPayload();
    OpenRow floor{"bare web view (the floor)", {}, {}, {}};
    OpenRow frame{"bare web view, the page's frame document", {}, {}, {}};
    OpenRow renderer{"renderer view alone, warm page", {}, {}, {}};
    OpenRow warm{"window, into the page after a close", {}, {}, {}};
    OpenRow newPage{"window, into a new page (one was open)", {}, {}, {}};
    for (int run = 0; run < openRuns; ++run) {
        closeAndWait(content);
        const Timed bare = bareTimed(container, qml, floorPage);
        floor.add(bare, bare);
        sarn::bench::runFor(settleMs);
        const Timed frameBare = bareTimed(container, qml, framePage);
        frame.add(frameBare, bare, frameBare);
        sarn::bench::runFor(settleMs);
        renderer.add(rendererAlone(container, qml, payload), bare, frameBare);
        closeAndWait(content);
        sarn::bench::runFor(settleMs);
        warm.add(openTimed(content, first), bare, frameBare);
        sarn::bench::runFor(settleMs);
        newPage.add(openTimed(content, second), bare, frameBare);
        sarn::bench::runFor(settleMs);
    }
    std::printf("\ntype poster, open to rendered, medians of %d runs (floor: the run's time over "
                "its floor's; GUI own: the GUI thread's processor time meanwhile; page has it: "
                "until the page had read the document; frame doc: the run's time over the bare "
                "load of the page's frame document; ms)\n",
                openRuns);
    printOpenHeader();
    for (const OpenRow *row : {&floor, &frame, &renderer, &warm, &newPage})
        row->print();
    std::fflush(stdout);
}

void measureLargeDocument(ContentView &content, const QString &path)
{
    StallProbe probe;
    probe.start();
    const double opened = openAndWait(content, path);
    sarn::bench::runFor(settleMs);
    const double openStall = probe.stop();
    std::printf("open to rendered  %8.1f ms   longest stall %8.1f ms\n", opened, openStall);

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

void measureControlChanges(ContentView &content)
{
    const QList<SarnControl> controls = content.state().session().document()->session.controls;
    const auto scale =
        std::find_if(controls.cbegin(), controls.cend(),
                     [](const SarnControl &control) { return control.key == u"scale"; });
    if (scale == controls.cend())
        qFatal("the sample has no scale control");
    RendererWebEngine *engine = content.rendererView()->engine();
    ControlEditing &editing = content.state().session().editing();

    // The probe goes out right behind the batch: the window's pump hands the batch to the
    // renderer in its own (earlier) connection to the same signal.
    bool applied = false;
    bool awaiting = false;
    const auto probe = [&] {
        engine->evaluate(u"1"_s, [&](const RendererWebEngine::ScriptResult &) { applied = true; });
    };
    const QMetaObject::Connection connection = sarn::test::onRecord<SarnControlUpdate>(
        content.state().runtime(), &content.state().runtime(), [&](const SarnControlUpdate &) {
            if (awaiting) {
                awaiting = false;
                probe();
            }
        });

    double changeP99 = 0;
    double probeP99 = 0;
    for (const bool withChange : {false, true}) {
        std::vector<double> latencies;
        for (int i = 0; i < controlChanges; ++i) {
            applied = false;
            QElapsedTimer timer;
            timer.start();
            if (withChange) {
                awaiting = true;
                editing.setControlValue(
                    *scale, SarnControlValue::fromNumber(sarn::bench::typePosterScale(i)));
            } else {
                probe();
            }
            if (!waitFor([&] { return applied; }, 10000))
                qFatal("a control change was never applied");
            latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("%-26s p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n",
                    withChange ? "control change to applied" : "probe evaluation alone",
                    percentile(latencies, 0.5), percentile(latencies, 0.99),
                    percentile(latencies, 1));
        (withChange ? changeP99 : probeP99) = percentile(latencies, 0.99);
    }
    QObject::disconnect(connection);
    std::printf("the app's share of p99 (change minus probe): %.2f ms\n", changeP99 - probeP99);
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
        openAndWait(content, poster);
        std::printf("\n30 MB document through the window\n");
        measureLargeDocument(content, large);
        return 0;
    }

    // The engine's first page pays for its process start: the window's page has, the floor's view
    // pays it here.
    QQuickItem *container = window->contentItem();
    bareLoad(container, engine, writeFloorPage(folder, u"warm-up"_s, u"<p>warm up</p>"_s));
    const QUrl floorPage =
        writeFloorPage(folder, u"type-poster"_s, toolHtmlOf(sampleBytes(u"type-poster"_s)));

    // The window's page starts with it; its first document goes into that page, a later one
    // into a new page.
    const QString posterAgain = folder.filePath(u"poster-again.sarn"_s);
    if (!QFile::copy(poster, posterAgain))
        qFatal("cannot copy the sample");
    OpenRow firstFloor{"bare web view (the floor)", {}, {}, {}};
    OpenRow firstOpen{"window, into the page it started with", {}, {}, {}};
    const Timed bare = bareTimed(container, engine, floorPage);
    firstFloor.add(bare, bare);
    sarn::bench::runFor(settleMs);
    firstOpen.add(openTimed(content, poster), bare);
    std::printf("\ntype poster, the window's first document (its page ready %.1f ms after it "
                "showed)\n",
                pageReady);
    printOpenHeader();
    firstFloor.print();
    firstOpen.print();
    // The frame document the viewer page built for the tool, as the page holds it.
    QString frameDocument;
    bool frameRead = false;
    content.rendererView()->engine()->evaluate(
        u"(function () { var f = document.querySelector('iframe.sarn-frame');"
        u" return f ? f.srcdoc : ''; })()"_s,
        [&](const RendererWebEngine::ScriptResult &result) {
            frameDocument = result.value.toString();
            frameRead = true;
        });
    if (!waitFor([&] { return frameRead; }) || frameDocument.isEmpty())
        qFatal("the viewer page holds no frame document");
    const QUrl framePage = writeFloorPage(folder, u"type-poster-frame"_s, frameDocument);
    std::printf(
        "\nthe page's frame document for type poster: %.1f KB (the tool's own HTML %.1f KB)\n",
        double(frameDocument.toUtf8().size()) / 1e3,
        double(toolHtmlOf(sampleBytes(u"type-poster"_s)).toUtf8().size()) / 1e3);
    measureOpens(content, container, engine, poster, posterAgain, floorPage, framePage);
    // "opens": only the sample's opens, for profiling them.
    if (QCoreApplication::arguments().contains(u"opens"_s))
        return 0;

    std::printf("\n30 MB document through the window (stalls: the longest gap between turns of "
                "the GUI thread's event loop, until rendered or saved and %d ms after)\n",
                settleMs);
    measureLargeDocument(content, large);

    std::printf("\n%d control changes through the sidebar's editing and its 16 ms batching, "
                "type poster\n",
                controlChanges);
    openAndWait(content, poster);
    measureControlChanges(content);
    return 0;
}
