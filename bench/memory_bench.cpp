// Start-up and memory of the main window beside a bare web view of the same tool, run by hand
// under an X server (xvfb-run ./memory_bench). Each side is a program of its own, this one started
// again: "window FILE" makes the application's main window and opens the document, "bare PAGE"
// makes a bare web view of the same engine (the same engine settings) loading the document's own
// web export (built by node from the runtime's own exporter, support/nodeexport.h, with the
// document's post effects and overlays, as the window shows them). Each says when
// the tool's first frame is drawn (a probe inside the tool's frame, support/drawnprobe.h), then,
// after two seconds at rest, the proportional set size (PSS) of its process and every process
// under it (the engine's), and of its own process alone; the window also says when it is shown
// and when its page is ready. The parent times each launch until the
// first frame drawn, and prints the two side by side, for the type poster and for a generated
// 30 MB document (beside its file's size).
#include "support/barepage.h"
#include "support/drawnprobe.h"
#include "support/eventloop.h"
#include "support/largedocument.h"
#include "support/mainwindow.h"
#include "support/nodeexport.h"
#include "support/samples.h"

#include <app/contentview.h>
#include <app/mainviewplugins.h>
#include <app/shell/openurlqueue.h>
#include <runtime/renderer/renderercoordinator.h>
#include <settings/preferencesstore.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::waitFor;

namespace {

constexpr int restMs = 2000;

// A field of /proc/PID/smaps_rollup in kilobytes ("Pss:", "Rss:"); 0 for a process gone.
qint64 rollupKiB(qint64 pid, const QByteArray &field)
{
    QFile file(u"/proc/%1/smaps_rollup"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

qint64 parentOf(qint64 pid)
{
    QFile file(u"/proc/%1/stat"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The name in brackets may hold spaces: the fields after it are counted from its end.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

// This process and every process under it.
QList<qint64> processTree()
{
    QList<qint64> tree{qint64(getpid())};
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs);
    bool grew = true;
    while (grew) {
        grew = false;
        for (const QString &entry : entries) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (number && !tree.contains(pid) && tree.contains(parentOf(pid))) {
                tree.append(pid);
                grew = true;
            }
        }
    }
    return tree;
}

// Says it has drawn, rests, and says its memory: the lines the parent reads.
int reportMemory()
{
    std::printf("drawn\n");
    std::fflush(stdout);
    sarn::bench::runFor(restMs);
    qint64 total = 0;
    const QList<qint64> tree = processTree();
    for (const qint64 pid : tree)
        total += rollupKiB(pid, "Pss:");
    std::printf("memory %lld %lld %lld %lld\n", static_cast<long long>(total),
                static_cast<long long>(rollupKiB(getpid(), "Pss:")),
                static_cast<long long>(rollupKiB(getpid(), "Rss:")),
                static_cast<long long>(tree.size()));
    std::fflush(stdout);
    return 0;
}

int windowSide(int argc, char *argv[], const QString &path)
{
    sarn::bench::WindowBenchApplication application(argc, argv, u"memory-bench"_s);
    ContentView content(SarnPreferencesStore::shared(), std::nullopt);
    QQmlApplicationEngine engine;
    // The probe goes into the page before the page loads, which it does while the window is made.
    engine.addImportPath(u"qrc:/qt/qml"_s);
    content.prepareCanvas(engine);
    sarn::bench::DrawnProbe probe(engine);
    if (!content.rendererView())
        qFatal("the window's renderer has no page");
    probe.attach(content.rendererView()->item());
    // As the application opens a file it was started with: queued for its first window, and
    // read while that window is made.
    SarnViewerOpenURLQueue::enqueue(QUrl::fromLocalFile(path));
    content.openLaunchFiles();
    sarn::bench::showMainWindow(engine, content);
    // The steps of the start, each said as it happens for the parent to time.
    std::printf("shown\n");
    std::fflush(stdout);
    if (!waitFor([&] { return content.rendererView()->coordinator().isViewerLoaded(); }, 120000))
        qFatal("the window's page was never ready");
    std::printf("ready\n");
    std::fflush(stdout);
    if (!waitFor(
            [&] {
                probe.attachAmong(sarn::bench::rendererContainer(content));
                return probe.drawn() > 0 && content.isDocumentRendered();
            },
            180000))
        qFatal("the window never drew %s", qPrintable(path));
    return reportMemory();
}

int bareSide(int argc, char *argv[], const QString &page)
{
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(1280, 820);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never shown");
    QQmlEngine qml;
    sarn::bench::DrawnProbe probe(qml);
    const sarn::bench::BareLoad load = sarn::bench::loadBareUntilDrawn(
        window.contentItem(), qml, probe, QUrl::fromLocalFile(page));
    return reportMemory();
}

struct Side
{
    double shownMs = 0;
    double readyMs = 0;
    double drawnMs = 0;
    double totalMiB = 0;
    double ownMiB = 0;
    double ownRssMiB = 0;
    int processes = 0;
};

// Launches this program for one side and reads its lines.
Side runSide(const QString &mode, const QString &argument)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Side side;
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {mode, argument});
    const bool done = waitFor(
        [&] {
            out += child.readAllStandardOutput();
            const double now = double(timer.nsecsElapsed()) / 1e6;
            if (side.shownMs == 0 && out.contains("shown\n"))
                side.shownMs = now;
            if (side.readyMs == 0 && out.contains("ready\n"))
                side.readyMs = now;
            if (side.drawnMs == 0 && out.contains("drawn\n"))
                side.drawnMs = now;
            return out.contains("memory ") && out.endsWith('\n');
        },
        300000);
    child.waitForFinished(30000);
    if (!done)
        qFatal("the %s side never reported: %s", qPrintable(mode), out.constData());
    const QList<QByteArray> fields = out.mid(out.indexOf("memory ")).trimmed().split(' ');
    side.totalMiB = fields.value(1).toDouble() / 1024;
    side.ownMiB = fields.value(2).toDouble() / 1024;
    side.ownRssMiB = fields.value(3).toDouble() / 1024;
    side.processes = fields.value(4).toInt();
    return side;
}

void row(const QString &document, const QString &file, const QString &page, qint64 fileBytes)
{
    const Side window = runSide(u"window"_s, file);
    const Side bare = runSide(u"bare"_s, page);
    const double fileMiB = double(fileBytes) / 1024 / 1024;
    std::printf("%s (file %.1f MiB)\n", qPrintable(document), fileMiB);
    for (const auto &[label, side] : {std::pair{"window", window}, std::pair{"bare view", bare}})
        std::printf("  %-10s start to drawn %8.1f ms  PSS all %7.1f MiB (%d processes)  own "
                    "process PSS %7.1f MiB, RSS %7.1f MiB (%.2fx the file)\n",
                    label, side.drawnMs, side.totalMiB, side.processes, side.ownMiB, side.ownRssMiB,
                    side.ownMiB / fileMiB);
    std::printf("  the window's start: shown after %.1f ms, its page ready after %.1f ms, the tool "
                "drawn after %.1f ms\n",
                window.shownMs, window.readyMs, window.drawnMs);
    std::printf("  window over bare view: start to drawn %.2fx (goal 2x), PSS all %.2fx (goal "
                "1.5x)\n",
                window.drawnMs / bare.drawnMs, window.totalMiB / bare.totalMiB);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "window") == 0)
        return windowSide(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "bare") == 0)
        return bareSide(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));
    const QTemporaryDir folder;
    const QString poster = sarn::bench::samplePath(u"type-poster"_s);
    const QString posterPage = folder.filePath(u"type-poster.html"_s);
    // Advanced: the document's post effects and overlays, as the window shows them.
    sarn::bench::nodeWebExport(poster, posterPage, sarn::bench::NodeExportMode::Advanced);
    const QString large = folder.filePath(u"large.sarn"_s);
    {
        QFile file(large);
        const QByteArray text = sarn::bench::largeTypePoster(poster, 30 * 1000 * 1000).text;
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the large document");
    }
    const QString largePage = folder.filePath(u"large.html"_s);
    sarn::bench::nodeWebExport(large, largePage, sarn::bench::NodeExportMode::Advanced);
    row(u"type poster"_s, poster, posterPage, QFileInfo(poster).size());
    row(u"generated 30 MB document"_s, large, largePage, QFileInfo(large).size());
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));
    return 0;
}
