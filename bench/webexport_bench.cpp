// The web export through the main window, run by hand under an X server (xvfb-run
// ./webexport_bench): for each bundled sample and a generated 30 MB document, an HTML export from
// the save panel's answer until the file is written (the worker's current-state text, the page
// building the file, its answer and the atomic write), with the GUI thread's longest stall,
// beside the floor of the same work done the plainest way: the open document's text with the
// editor's state and its renderer payload made by the same calls the flow's worker makes, then
// node running the same exporter (the runtime's own files, through the page's own entry) on that
// payload and writing what it builds, with the bare write of the exported bytes beside it; the
// run stops unless the floor wrote the very bytes the window did (the same page, so the same
// pixels). Then the sheet's size estimate of the 30 MB document, from the sheet shown until the
// estimate is in, with the longest stall meanwhile. The last line says which goals were met
// (support/verdict.h).
#include "support/eventloop.h"
#include "support/largedocument.h"
#include "support/mainwindow.h"
#include "support/nodeexport.h"
#include "support/samples.h"
#include "support/stallprobe.h"
#include "support/verdict.h"

#include <app/contentview.h>
#include <app/documents/webexportflow.h>
#include <app/documents/webexportsheet.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowdialogs.h>
#include <document/sarndocument.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorsession.h>
#include <runtime/renderer/renderercoordinator.h>
#include <runtime/rendererview/rendererview.h>
#include <settings/preferencesstore.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ChromePlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ViewerPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_AccountPlugin)

using namespace Qt::Literals::StringLiterals;
using sarn::bench::samplePath;
using sarn::bench::waitFor;
using sarn::test::StallProbe;

namespace {

// Milliseconds to write the bytes atomically, as the export does.
double floorWrite(const QByteArray &bytes, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qFatal("the floor could not write %s", qPrintable(path));
    return double(timer.nsecsElapsed()) / 1e6;
}

// The floor's first step, the flow worker's own calls: the open document's text with the
// editor's state and the renderer payload of it, decoded and written to path (what node reads,
// as the page reads it from its private address); its milliseconds.
double floorPayload(const ContentView &content, const QString &path)
{
    const auto &session = content.state().session();
    QElapsedTimer timer;
    timer.start();
    const SarnDocument &document = *session.document();
    const QByteArray payload =
        document.withWrittenText(document.writingEditorState(session.editorState()))
            .rendererPayload();
    const QByteArray bytes = QByteArray::fromBase64(payload);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the payload");
    file.close();
    return double(timer.nsecsElapsed()) / 1e6;
}

void exportRow(ContentView &content, sarn::bench::Verdicts &verdicts, const QString &label,
               const QString &output)
{
    WebExportFlow &flow = content.webExport();
    flow.presentWebExportSheet(SarnWebExportFormat::Html);
    flow.exportWeb(SarnWebExportDraft(SarnWebExportFormat::Html, false));
    const auto &panel = content.dialogs()->pendingFilePanel();
    if (!panel)
        qFatal("no save panel");
    bool written = false;
    QObject receiver;
    QObject::connect(&flow, &WebExportFlow::webExportWritten, &receiver,
                     [&written] { written = true; });
    StallProbe stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    content.dialogs()->finishSavePanel(panel->id, QUrl::fromLocalFile(QFileInfo(output).path()),
                                       QFileInfo(output).fileName());
    // The flow gives up on the page after its own time-out, which starts once its worker has made
    // the payload, and says so in its notice: the wait outlasts both, so a slow page is told
    // apart from a lost answer.
    constexpr int waitMs =
        int(std::chrono::milliseconds(WebExportFlow::answerTimeout).count()) + 120000;
    if (!waitFor([&] { return written; }, waitMs))
        qFatal("the export of %s never ended: %s", qPrintable(label),
               qPrintable(content.errorNotice()->message()));
    const double exportMs = double(timer.nsecsElapsed()) / 1e6;
    const double longestStall = stalls.stop();
    if (const auto &alert = content.dialogs()->pendingAlert())
        content.dialogs()->finishAlert(alert->id, 1, {});
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no exported file");
    const QByteArray bytes = file.readAll();
    const double writeMs = floorWrite(bytes, output + u".floor"_s);
    const QString payload = output + u".payload.json"_s;
    const double payloadMs = floorPayload(content, payload);
    const QString nodeOutput = output + u".node.html"_s;
    const auto [nodeMs, floorSize] =
        sarn::bench::nodeWebExport(payload, nodeOutput, sarn::bench::NodeExportMode::Basic);
    const double floorMs = payloadMs + nodeMs;
    {
        QFile floorFile(nodeOutput);
        if (!floorFile.open(QIODevice::ReadOnly) || floorFile.readAll() != bytes)
            qFatal("%s: the floor's export is not the window's (%lld bytes against %lld)",
                   qPrintable(label), static_cast<long long>(floorSize),
                   static_cast<long long>(bytes.size()));
    }
    std::printf("%-26s %8.1f MB  export %8.1f ms  floor (payload %.1f ms, node %.1f ms, the same "
                "bytes) %7.1f ms  %5.2fx  (bare write %7.1f ms)  longest GUI stall %6.1f ms  goal "
                "3000 ms\n",
                qPrintable(label), double(bytes.size()) / 1e6, exportMs, payloadMs, nodeMs, floorMs,
                exportMs / floorMs, writeMs, longestStall);
    std::fflush(stdout);
    verdicts.atMost(label + u": the HTML export <= 3000 ms"_s, exportMs, 3000,
                    u"%1 ms (stall %2 ms)"_s.arg(exportMs, 0, 'f', 1).arg(longestStall, 0, 'f', 1),
                    u"payload and node %1 ms (%2x)"_s.arg(floorMs, 0, 'f', 1)
                        .arg(exportMs / floorMs, 0, 'f', 2));
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::bench::WindowBenchApplication application(argc, argv, u"webexport-bench"_s);
    ContentView content(SarnPreferencesStore::shared(), std::nullopt);
    QQmlApplicationEngine engine;
    sarn::bench::showMainWindow(engine, content);
    if (!waitFor([&] { return content.rendererView()->coordinator().isViewerLoaded(); }, 60000))
        qFatal("the window's page was never ready");

    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));
    const QTemporaryDir folder;
    sarn::bench::Verdicts verdicts;
    // "large": only the 30 MB document's export and estimate, for profiling them.
    const bool onlyLarge = QCoreApplication::arguments().contains(u"large"_s);
    for (const QString &name : {u"canvas-garden"_s, u"shader-flow"_s, u"type-poster"_s}) {
        if (onlyLarge)
            break;
        sarn::bench::openAndWaitUntilRendered(content, samplePath(name));
        exportRow(content, verdicts, name, folder.filePath(name + u".html"_s));
    }
    const QString large = folder.filePath(u"large.sarn"_s);
    {
        QFile file(large);
        const QByteArray text =
            sarn::bench::largeTypePoster(samplePath(u"type-poster"_s), 30 * 1000 * 1000).text;
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the large document");
    }
    sarn::bench::openAndWaitUntilRendered(content, large);
    exportRow(content, verdicts, u"generated 30 MB document"_s, folder.filePath(u"large.html"_s));

    // The sheet's estimate of the large document: worked out on a worker.
    WebExportFlow &flow = content.webExport();
    StallProbe stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    flow.presentWebExportSheet(SarnWebExportFormat::Html);
    const QString empty = flow.sheet()->estimateText();
    if (!waitFor([&] { return flow.sheet()->estimateText() != empty; }, 60000))
        qFatal("the estimate never came");
    const double estimateMs = double(timer.nsecsElapsed()) / 1e6;
    const double estimateStall = stalls.stop();
    std::printf("estimate of the 30 MB document: %s after %.1f ms, longest GUI stall %.1f ms "
                "(goal 50 ms)\n",
                qPrintable(flow.sheet()->estimateText()), estimateMs, estimateStall);
    verdicts.atMost(
        u"the 30 MB document's size estimate, GUI stall <= 50 ms"_s, estimateStall, 50,
        u"stall %1 ms (in after %2 ms)"_s.arg(estimateStall, 0, 'f', 1).arg(estimateMs, 0, 'f', 1),
        u"no floor"_s);
    return verdicts.finish();
}
