// Start-up and memory of the main window beside a bare web view of the same tool, run by hand
// under an X server (xvfb-run ./memory_bench). Each side is a program of its own, this one started
// again: "window FILE" makes the application's main window and opens the document, "bare PAGE
// PLACEMENT" makes a bare web view of the same engine (the same engine settings) loading the
// document's own web export (built by node from the renderer payload the window hands its page,
// support/nodeexport.h, with the document's post effects and overlays, as the window shows them),
// laid out where and as the window laid out its canvas (the render size, the output's pixel
// ratio, the scale: the same pixels). Each says when the tool's first frame is drawn (a probe
// inside the tool's frame, support/drawnprobe.h), then, after two seconds at rest, the
// proportional set size (PSS) of its process and every process under it (the engine's), and of
// its own process alone; the window also says when it is shown, when its page is ready and where
// it drew the tool. The parent times each launch until the first frame drawn, and prints the two
// side by side, for the type poster and for a generated 30 MB document (beside its file's size).
// Before that, each side shows a copy of the document held still and takes a picture of the
// tool's place, and the run stops unless the two are alike (support/samepixels.h). The last line
// says which goals were met (support/verdict.h).
#include "support/barepage.h"
#include "support/drawnprobe.h"
#include "support/eventloop.h"
#include "support/largedocument.h"
#include "support/mainwindow.h"
#include "support/nodeexport.h"
#include "support/samepixels.h"
#include "support/samples.h"
#include "support/verdict.h"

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
#include <optional>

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

// The picture the side is asked for: "picture PATH [REFERENCE]" after its own arguments.
struct PictureAsked
{
    QString path;
    // The other side's picture, which this side's is taken to be like once it has settled.
    QString reference;
};

std::optional<PictureAsked> pictureAsked(int argc, char *argv[], int from)
{
    if (argc >= from + 2 && qstrcmp(argv[from], "picture") == 0)
        return PictureAsked{QString::fromLocal8Bit(argv[from + 1]),
                            argc > from + 2 ? QString::fromLocal8Bit(argv[from + 2]) : QString()};
    return std::nullopt;
}

// Saves the picture of the tool's place (once it holds still, or once it is like the reference)
// and says so.
int reportPicture(QQuickWindow &window, const sarn::bench::CanvasPlacement &placement,
                  const PictureAsked &asked)
{
    const QImage picture =
        asked.reference.isEmpty()
            ? sarn::bench::steadyPictureOf(window, placement)
            : sarn::bench::pictureLike(window, placement, QImage(asked.reference));
    if (!picture.save(asked.path))
        qFatal("cannot save %s", qPrintable(asked.path));
    std::printf("picture\n");
    std::fflush(stdout);
    return 0;
}

int windowSide(int argc, char *argv[], const QString &path,
               const std::optional<PictureAsked> &picture)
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
    QQuickWindow *window = sarn::bench::showMainWindow(engine, content);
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
    const sarn::bench::CanvasPlacement placement = sarn::bench::canvasPlacementOf(content);
    std::printf("placement %s\n", qPrintable(sarn::bench::placementText(placement)));
    std::fflush(stdout);
    if (picture)
        return reportPicture(*window, placement, *picture);
    return reportMemory();
}

int bareSide(int argc, char *argv[], const QString &page,
             const sarn::bench::CanvasPlacement &placement,
             const std::optional<PictureAsked> &picture)
{
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(sarn::bench::windowSizeFor(placement));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never shown");
    QQmlEngine qml;
    sarn::bench::DrawnProbe probe(qml);
    const sarn::bench::BareLoad load = sarn::bench::loadBareUntilDrawn(
        window.contentItem(), qml, probe, QUrl::fromLocalFile(page), placement);
    if (picture)
        return reportPicture(window, placement, *picture);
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
    std::optional<sarn::bench::CanvasPlacement> placement;
};

// Launches this program for one side and reads its lines until the one it ends with.
Side runSide(const QStringList &arguments, const QByteArray &lastLine = "memory ")
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Side side;
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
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
            return out.contains(lastLine) && out.endsWith('\n');
        },
        300000);
    child.waitForFinished(30000);
    if (!done)
        qFatal("the %s side never reported: %s", qPrintable(arguments.value(0)), out.constData());
    if (const qsizetype at = out.indexOf("placement "); at >= 0)
        side.placement = sarn::bench::placementFromText(
            QString::fromLatin1(out.mid(at + 10, out.indexOf('\n', at) - at - 10))
                .split(u' ', Qt::SkipEmptyParts));
    if (const qsizetype at = out.indexOf("memory "); at >= 0) {
        const QList<QByteArray> fields = out.mid(at).trimmed().split(' ');
        side.totalMiB = fields.value(1).toDouble() / 1024;
        side.ownMiB = fields.value(2).toDouble() / 1024;
        side.ownRssMiB = fields.value(3).toDouble() / 1024;
        side.processes = fields.value(4).toInt();
    }
    return side;
}

QStringList bareArguments(const QString &page, const sarn::bench::CanvasPlacement &placement)
{
    return QStringList{u"bare"_s, page} + sarn::bench::placementText(placement).split(u' ');
}

// A document, its held-still copy and each one's export as the floor loads it.
struct Floored
{
    QString label;
    QString file;
    QString page;
    QString stillFile;
    QString stillPage;
};

// The renderer payload of the file exported by node into page, as the window's page would.
void exportPage(const QString &file, const QString &page)
{
    const QString payload = page + u".payload.json"_s;
    sarn::bench::writeRendererPayload(file, payload);
    // Advanced: the document's post effects and overlays, as the window shows them.
    sarn::bench::nodeWebExport(payload, page, sarn::bench::NodeExportMode::Advanced);
}

Floored floored(const QTemporaryDir &folder, const QString &label, const QString &name,
                const QString &file)
{
    Floored made{label, file, folder.filePath(name + u".html"_s),
                 folder.filePath(name + u"-still.sarn"_s),
                 folder.filePath(name + u"-still.html"_s)};
    // Both documents are the type poster's tool.
    sarn::bench::heldStillCopy(file, made.stillFile, sarn::bench::posterHeldStill());
    exportPage(file, made.page);
    exportPage(made.stillFile, made.stillPage);
    return made;
}

// The floor's page shows the window's pixels: both sides held still, a picture of each.
void requireSamePixels(const QTemporaryDir &folder, const Floored &document)
{
    const QString windowPicture = folder.filePath(u"window.png"_s);
    const QString barePicture = folder.filePath(u"bare.png"_s);
    const Side window =
        runSide({u"window"_s, document.stillFile, u"picture"_s, windowPicture}, "picture\n");
    if (!window.placement)
        qFatal("the window did not say where it drew the tool");
    runSide(bareArguments(document.stillPage, *window.placement) +
                QStringList{u"picture"_s, barePicture, windowPicture},
            "picture\n");
    sarn::bench::requireSamePixels(windowPicture, barePicture, u"memory_bench "_s + document.label);
}

struct Row
{
    Side window;
    Side bare;
    double fileMiB = 0;
};

Row row(const Floored &document)
{
    const Side window = runSide({u"window"_s, document.file});
    if (!window.placement)
        qFatal("the window did not say where it drew the tool");
    const Side bare = runSide(bareArguments(document.page, *window.placement));
    const double fileMiB = double(QFileInfo(document.file).size()) / 1024 / 1024;
    std::printf("%s (file %.1f MiB)\n", qPrintable(document.label), fileMiB);
    for (const auto &[label, side] : {std::pair{"window", window}, std::pair{"bare view", bare}})
        std::printf("  %-10s start to drawn %8.1f ms  PSS all %7.1f MiB (%d processes)  own "
                    "process PSS %7.1f MiB, RSS %7.1f MiB (%.2fx the file)\n",
                    label, side.drawnMs, side.totalMiB, side.processes, side.ownMiB, side.ownRssMiB,
                    side.ownMiB / fileMiB);
    std::printf("  the window's start: shown after %.1f ms, its page ready after %.1f ms, the tool "
                "drawn after %.1f ms\n",
                window.shownMs, window.readyMs, window.drawnMs);
    std::printf("  window over bare view: start to drawn %.2fx, PSS all %.2fx, own process %.2fx\n",
                window.drawnMs / bare.drawnMs, window.totalMiB / bare.totalMiB,
                window.ownMiB / bare.ownMiB);
    std::fflush(stdout);
    return {window, bare, fileMiB};
}

QString msAgainst(const Side &window, const Side &bare)
{
    return u"%1 ms (%2x)"_s.arg(window.drawnMs, 0, 'f', 1)
        .arg(window.drawnMs / bare.drawnMs, 0, 'f', 2);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "window") == 0)
        return windowSide(argc, argv, QString::fromLocal8Bit(argv[2]), pictureAsked(argc, argv, 3));
    if (argc >= 9 && qstrcmp(argv[1], "bare") == 0) {
        QStringList fields;
        for (int i = 3; i < 9; ++i)
            fields.append(QString::fromLocal8Bit(argv[i]));
        const auto placement = sarn::bench::placementFromText(fields);
        if (!placement)
            qFatal("the bare side's placement is not readable");
        return bareSide(argc, argv, QString::fromLocal8Bit(argv[2]), *placement,
                        pictureAsked(argc, argv, 9));
    }

    QCoreApplication app(argc, argv);
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));
    const QTemporaryDir folder;
    const QString poster = sarn::bench::samplePath(u"type-poster"_s);
    const QString large = folder.filePath(u"large.sarn"_s);
    {
        QFile file(large);
        const QByteArray text = sarn::bench::largeTypePoster(poster, 30 * 1000 * 1000).text;
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the large document");
    }
    const Floored posterDocument = floored(folder, u"type poster"_s, u"type-poster"_s, poster);
    const Floored largeDocument = floored(folder, u"generated 30 MB document"_s, u"large"_s, large);
    requireSamePixels(folder, posterDocument);
    requireSamePixels(folder, largeDocument);

    const Row small = row(posterDocument);
    const Row big = row(largeDocument);
    // What the 30 MB document costs the window's own process beyond the sample's.
    const double documentMiB = big.window.ownMiB - small.window.ownMiB;
    std::printf("the 30 MB document in the window's process: %.1f MiB beyond the sample's "
                "(%.2fx the file)\n",
                documentMiB, documentMiB / big.fileMiB);
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));

    sarn::bench::Verdicts verdicts;
    verdicts.atMost(u"start-up to the first drawn frame <= 1.5x, type poster"_s,
                    small.window.drawnMs / small.bare.drawnMs, 1.5,
                    msAgainst(small.window, small.bare),
                    u"bare view %1 ms"_s.arg(small.bare.drawnMs, 0, 'f', 1));
    verdicts.atMost(u"start-up to the first drawn frame <= 1.5x, 30 MB document"_s,
                    big.window.drawnMs / big.bare.drawnMs, 1.5, msAgainst(big.window, big.bare),
                    u"bare view %1 ms"_s.arg(big.bare.drawnMs, 0, 'f', 1));
    verdicts.atMost(u"memory with one sample open, PSS of all processes, <= 1.35x"_s,
                    small.window.totalMiB / small.bare.totalMiB, 1.35,
                    u"%1 MiB (%2x)"_s.arg(small.window.totalMiB, 0, 'f', 1)
                        .arg(small.window.totalMiB / small.bare.totalMiB, 0, 'f', 2),
                    u"bare view %1 MiB"_s.arg(small.bare.totalMiB, 0, 'f', 1));
    verdicts.atMost(u"the viewer process with the 30 MB document <= 1.3x the bare view's"_s,
                    big.window.ownMiB / big.bare.ownMiB, 1.3,
                    u"%1 MiB (%2x)"_s.arg(big.window.ownMiB, 0, 'f', 1)
                        .arg(big.window.ownMiB / big.bare.ownMiB, 0, 'f', 2),
                    u"the bare view's process %1 MiB"_s.arg(big.bare.ownMiB, 0, 'f', 1));
    verdicts.atMost(u"the 30 MB document's own copies in the window's process <= 2x the file"_s,
                    documentMiB / big.fileMiB, 2,
                    u"%1 MiB beyond the sample's (%2x)"_s.arg(documentMiB, 0, 'f', 1)
                        .arg(documentMiB / big.fileMiB, 0, 'f', 2),
                    u"the file %1 MiB"_s.arg(big.fileMiB, 0, 'f', 1));
    return verdicts.finish();
}
