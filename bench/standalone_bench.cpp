// The standalone export through the main window, run by hand under an X server (xvfb-run
// ./standalone_bench): a generated 30 MB document exported as a ZIP and as an xz tarball, from
// the save panel's answer until the archive is written, with the GUI thread's longest stall;
// beside the floor of the plain command making the same archive of the same files (the export
// unpacked, then `zip -9` or `tar | xz -6` with one thread, as the export compresses) and the
// idle window's own longest stall; then how much the archive holds beyond
// the document and the player: its size beside the floor of an archive of the same format holding
// only the prepared document and the player program.
#include "support/eventloop.h"
#include "support/largedocument.h"
#include "support/mainwindow.h"
#include "support/samples.h"
#include "support/stallprobe.h"
#include "support/verdict.h"

#include <app/contentview.h>
#include <app/documents/standaloneexportflow.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowdialogs.h>
#include <export/standalonearchive.h>
#include <export/standaloneexporter.h>
#include <runtime/renderer/renderercoordinator.h>
#include <runtime/rendererview/rendererview.h>
#include <settings/preferencesstore.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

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

// The archive of only the document (as the export prepares it) and the player program.
qint64 floorArchiveSize(SarnStandaloneDistributionFormat format, const QByteArray &document,
                        const QString &output)
{
    QTemporaryDir staging;
    QFile::copy(StandaloneExportFlow::locatedPlayerFiles().executable,
                staging.filePath(u"sarn-player"_s));
    QFile file(staging.filePath(u"Embedded.sarn"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
        qFatal("cannot write the floor's document");
    file.close();
    SarnStandaloneArchive::createArchive(format, staging.path(), output);
    return QFileInfo(output).size();
}

// Runs the shell command, or the benchmark stops.
void run(const QString &command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(u"/bin/sh"_s, {u"-c"_s, command});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("the command failed: %s", qPrintable(command));
}

QString quoted(const QString &path)
{
    return u"'"_s + QString(path).replace(u"'"_s, u"'\\''"_s) + u"'"_s;
}

// Milliseconds for the plain command to make an archive of the format from the files the export
// wrote (unpacked first, not timed).
double floorArchiveMs(SarnStandaloneDistributionFormat format, const QString &archive)
{
    QTemporaryDir unpacked;
    const bool zip = format == SarnStandaloneDistributionFormat::Zip;
    run(zip ? u"unzip -q %1 -d %2"_s.arg(quoted(archive), quoted(unpacked.path()))
            : u"tar -xJf %1 -C %2"_s.arg(quoted(archive), quoted(unpacked.path())));
    const QString output = unpacked.path() + (zip ? u".floor.zip"_s : u".floor.tar.xz"_s);
    QElapsedTimer timer;
    timer.start();
    run(zip ? u"cd %1 && zip -q -r -9 %2 ."_s.arg(quoted(unpacked.path()), quoted(output))
            : u"tar -cf - -C %1 . | xz -6 -T1 > %2"_s.arg(quoted(unpacked.path()), quoted(output)));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QFile::remove(output);
    return ms;
}

void exportRow(ContentView &content, SarnStandaloneDistributionFormat format, const QString &folder,
               const QByteArray &documentText, sarn::bench::Verdicts &verdicts)
{
    StandaloneExportFlow &flow = content.standaloneExport();
    flow.presentStandaloneExportSheet();
    SarnStandaloneExportDraft draft = flow.sheet()->draft();
    draft.distributionFormat = format;
    flow.exportStandaloneApp(draft);
    const auto &panel = content.dialogs()->pendingFilePanel();
    if (!panel)
        qFatal("no save panel");
    QString written;
    QObject receiver;
    QObject::connect(&flow, &StandaloneExportFlow::standaloneExportWritten, &receiver,
                     [&written](const QUrl &url) { written = url.toLocalFile(); });
    StallProbe stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    content.dialogs()->finishSavePanel(panel->id, QUrl::fromLocalFile(folder), u"large"_s);
    if (!waitFor([&] { return !written.isEmpty(); }, 300000))
        qFatal("the export never ended: %s", qPrintable(content.errorNotice()->message()));
    const double exportMs = double(timer.nsecsElapsed()) / 1e6;
    const double longestStall = stalls.stop();
    if (const auto &alert = content.dialogs()->pendingAlert())
        content.dialogs()->finishAlert(alert->id, 1, {});
    const QString title = sarn::standaloneDistributionFormatTitle(format);
    const qint64 size = QFileInfo(written).size();
    const QByteArray prepared = SarnStandaloneExporter::preparedDocumentText(
        documentText, SarnStandaloneExporter::exportConfiguration(draft.configuration));
    const qint64 floor = floorArchiveSize(
        format, prepared,
        folder + u"/floor."_s + sarn::standaloneDistributionFormatFileExtension(format));
    const double commandMs = floorArchiveMs(format, written);
    std::printf("%-7s export %8.1f ms  floor (the command on the same files) %8.1f ms  %5.2fx  "
                "longest GUI stall %6.1f ms (goal 50 ms)  archive %7.2f MB, floor (document + "
                "player) %7.2f MB, beyond it %6.3f MB (goal 1 MB)\n",
                qPrintable(title), exportMs, commandMs, exportMs / commandMs, longestStall,
                double(size) / 1e6, double(floor) / 1e6, double(size - floor) / 1e6);
    std::fflush(stdout);
    verdicts.atMost(title + u": the 30 MB export, GUI stall <= 50 ms"_s, longestStall, 50,
                    u"stall %1 ms (export %2 ms, %3x)"_s.arg(longestStall, 0, 'f', 1)
                        .arg(exportMs, 0, 'f', 1)
                        .arg(exportMs / commandMs, 0, 'f', 2),
                    u"the command on the same files %1 ms"_s.arg(commandMs, 0, 'f', 1));
    verdicts.atMost(title + u": the archive beyond the document and the player <= 1 MB"_s,
                    double(size - floor) / 1e6, 1,
                    u"%1 MB beyond"_s.arg(double(size - floor) / 1e6, 0, 'f', 3),
                    u"document and player %1 MB"_s.arg(double(floor) / 1e6, 0, 'f', 2));
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::bench::WindowBenchApplication application(argc, argv, u"standalone-bench"_s);
    ContentView content(SarnPreferencesStore::shared(), std::nullopt);
    QQmlApplicationEngine engine;
    sarn::bench::showMainWindow(engine, content);
    if (!waitFor([&] { return content.rendererView()->coordinator().isViewerLoaded(); }, 60000))
        qFatal("the window's page was never ready");

    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));
    const QTemporaryDir folder;
    const QString large = folder.filePath(u"large.sarn"_s);
    const QByteArray text =
        sarn::bench::largeTypePoster(samplePath(u"type-poster"_s), 30 * 1000 * 1000).text;
    {
        QFile file(large);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the large document");
    }
    sarn::bench::openAndWaitUntilRendered(content, large);
    // The floor: the window showing the document for 3 s with nothing to do.
    {
        StallProbe idle;
        idle.start();
        // Proving the window does nothing for 3 s: there is no effect to wait for.
        waitFor([] { return false; }, 3000);
        std::printf("generated document: %.1f MB; longest GUI stall of the idle window over 3 s "
                    "%.1f ms\n",
                    double(text.size()) / 1e6, idle.stop());
    }
    sarn::bench::Verdicts verdicts;
    for (const auto format : sarn::standaloneDistributionFormats()) {
        const QString out =
            folder.filePath(sarn::standaloneDistributionFormatFileExtension(format));
        QDir().mkpath(out);
        exportRow(content, format, out, text, verdicts);
    }
    return verdicts.finish();
}
