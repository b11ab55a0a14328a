// The previewer's timings, run by hand under an X server (xvfb-run ./preview_bench): for each
// bundled sample and a generated 30 MB document, the time from opening the file until the
// preview has settled (the runtime confirmed its render, or the static views took its place),
// in process with a new preview window each run (and, once it rendered, until the tool's first
// frame is drawn, as a probe inside the tool's frame sees it), and for the sarn-preview program
// from its launch until it logs the render; beside the floor of renderer_bench: the same engine
// showing the document's own web export in a new bare web view until the same probe sees the
// tool's first frame drawn. Then the previewer's own share of the large document
// (read, summary, payload), and the tool whose page never answers, against the 9 s limit of the
// fallback.
#include "support/barepage.h"
#include "support/drawnprobe.h"
#include "support/eventloop.h"
#include "support/largedocument.h"
#include "support/samples.h"
#include "support/verdict.h"

#include <preview/previewwindow.h>
#include <runtime/engine/webengineenvironment.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_PreviewPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_PreviewWindowPlugin)

using namespace Qt::Literals::StringLiterals;
using sarn::bench::percentile;
using sarn::bench::waitFor;

namespace {

constexpr int runs = 3;

struct Measured
{
    QString name;
    QString path;
    QUrl floorPage;
};

bool hasSettled(const PreviewController &controller)
{
    const auto state = controller.state();
    return state == PreviewController::State::Rendered ||
           state == PreviewController::State::Static ||
           state == PreviewController::State::ReadError;
}

// Milliseconds from opening the file in a new preview window until it settled.
// A preview that rendered counts once its tool's first frame is drawn; its own engine holds the
// probe's views.
double inProcess(const QString &path, PreviewController::State *ended)
{
    PreviewWindow preview(QStringLiteral(SARN_SOURCE_DIR "/src/runtime"));
    if (!preview.create())
        qFatal("no preview window");
    sarn::bench::DrawnProbe probe(*qmlEngine(preview.window()));
    const auto drawn = [&] {
        if (QQuickItem *live = preview.liveItem())
            probe.attach(live);
        return probe.drawn() > 0;
    };
    drawn();
    QElapsedTimer timer;
    timer.start();
    preview.open(path);
    if (!waitFor(
            [&] {
                // Into the live page as soon as it is made: the page gets a small document
                // with its load, so its tool frame comes long before the preview settles.
                const bool isDrawn = drawn();
                return hasSettled(preview.controller()) &&
                       (preview.controller().state() != PreviewController::State::Rendered ||
                        isDrawn);
            },
            30000))
        qFatal("the preview never settled");
    *ended = preview.controller().state();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds from launching sarn-preview until it logs the render or its fallback.
double program(const QString &path)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(SARN_PREVIEW_PROGRAM), {path});
    QByteArray log;
    const bool settled = waitFor(
        [&] {
            log += process.readAll();
            return log.contains("document rendered") || log.contains("fallback") ||
                   process.state() == QProcess::NotRunning;
        },
        30000);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    if (!settled || !log.contains("document rendered"))
        std::printf("(the program did not render %s: %s)\n", qPrintable(path), log.constData());
    return elapsed;
}

const char *stateName(PreviewController::State state)
{
    return state == PreviewController::State::Rendered ? "rendered" : "fell back";
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    QQuickWindow floorWindow;
    floorWindow.resize(1056, 694); // the live card of an 1100 x 820 preview
    floorWindow.show();
    if (!QTest::qWaitForWindowExposed(&floorWindow))
        qFatal("the window was never shown");
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/qt/qml"_s);

    const QTemporaryDir folder;
    sarn::bench::bareWarmUp(floorWindow.contentItem(), qml, folder);
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));
    sarn::bench::DrawnProbe probe(qml);
    // The floor's page is the document's web export, as the previewer's payload gives it.
    const auto floorPage = [&](const QString &name, const QString &path) {
        const QByteArray payload = SarnPreviewFile::read(path).rendererPayload();
        return sarn::bench::writeFloorPage(
            folder, name,
            sarn::bench::webExportOf(floorWindow.contentItem(), qml,
                                     QStringLiteral(SARN_SOURCE_DIR "/src/runtime"), payload));
    };

    std::vector<Measured> documents;
    for (const QString &name : {u"canvas-garden"_s, u"shader-flow"_s, u"type-poster"_s}) {
        const QString path = sarn::bench::samplePath(name);
        documents.push_back({name, path, floorPage(name, path)});
    }
    {
        const sarn::bench::LargeDocument large = sarn::bench::largeTypePoster(
            sarn::bench::samplePath(u"type-poster"_s), 30 * 1000 * 1000);
        const QString path = folder.filePath(u"large.sarn"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(large.text) != large.text.size())
            qFatal("cannot write the large document");
        file.close();
        std::printf("(the generated document holds %.1f MB)\n", double(large.text.size()) / 1e6);
        documents.push_back({u"30 MB poster"_s, path, floorPage(u"large"_s, path)});
    }

    std::printf("open to settled, median of %d (ms); the fallback's limit is 9000 ms\n", runs);
    std::printf("%-16s %10s %10s %7s %14s %12s\n", "document", "state", "in process", "ratio",
                "program start", "bare floor");
    for (const Measured &document : documents) {
        std::vector<double> inProcessTimes;
        std::vector<double> programTimes;
        std::vector<double> bareTimes;
        PreviewController::State ended = PreviewController::State::Empty;
        for (int run = 0; run < runs; ++run) {
            inProcessTimes.push_back(inProcess(document.path, &ended));
            programTimes.push_back(program(document.path));
            bareTimes.push_back(
                sarn::bench::bareLoad(floorWindow.contentItem(), qml, probe, document.floorPage));
        }
        const double shown = percentile(inProcessTimes, 0.5);
        const double bare = percentile(bareTimes, 0.5);
        std::printf("%-16s %10s %10.1f %6.2fx %14.1f %12.1f\n", qPrintable(document.name),
                    stateName(ended), shown, shown / bare, percentile(programTimes, 0.5), bare);
        std::fflush(stdout);
    }

    // The share of the large document's time that is the previewer's own: the file read once,
    // summarised, and made into the renderer's payload.
    std::vector<double> readTimes;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const SarnPreviewFile file = SarnPreviewFile::read(documents.back().path);
        const QByteArray payload = file.rendererPayload();
        readTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("the 30 MB file read, summarised and made into the payload: %.1f ms\n",
                percentile(readTimes, 0.5));

    PreviewController::State ended = PreviewController::State::Empty;
    const double hung = inProcess(
        QStringLiteral(SARN_SOURCE_DIR "/tests/fixtures/preview/never-rendered.sarn"), &ended);
    std::printf("\na tool that holds its page's thread: %s after %.1f ms (limit 9000 ms)\n",
                stateName(ended), hung);
    // Figures only: no goal of its own.
    return sarn::bench::Verdicts().finish();
}
