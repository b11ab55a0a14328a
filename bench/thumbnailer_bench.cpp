// The thumbnail of the generated 30 MB document, as a file manager asks for it: sarn-thumbnailer
// run as its own process (time to exit and the process's peak memory), and the same work inside
// this process (time, and how far the peak rose). Beside them the floors: the program drawing an
// empty file (its start-up and drawing alone), the document's bytes read whole, and the cover
// decoded alone. Goal: 0.5 s and 150 MB peak for the program; the last line says whether both
// were met (support/verdict.h).
#include "support/largedocument.h"
#include "support/samples.h"
#include "support/verdict.h"

#include <document/activeversion.h>
#include <document/documentpreview.h>
#include <document/jsontext.h>
#include <imaging/imagedecoding.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thumbnailer/thumbnailprovider.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

extern char **environ;

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRounds = 5;

struct Cost
{
    double ms = 0;
    double peakMB = 0;
};

qint64 statusKiB(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        qFatal("no /proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    qFatal("no %s in /proc/self/status", field);
}

// Hands freed memory back to the system and resets the peak to the memory now (Linux 4.0 and
// later), so that what comes next is counted from here.
void resetPeak()
{
    malloc_trim(0);
    QFile clear(u"/proc/self/clear_refs"_s);
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        qFatal("the peak memory cannot be reset");
}

// The work's time and how far this process's peak memory rose above its memory before.
Cost inProcess(const std::function<void()> &work)
{
    resetPeak();
    const qint64 before = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    work();
    Cost cost;
    cost.ms = double(timer.nsecsElapsed()) / 1e6;
    cost.peakMB = double(statusKiB("VmHWM:") - before) * 1024 / 1e6;
    return cost;
}

// The program's time from start to exit and its peak memory. A started program's peak begins
// at the starting process's peak (the kernel carries it over the exec), so this process's own
// peak is first brought down to its memory now, which is printed beside.
Cost program(const QString &input, const QString &output)
{
    resetPeak();
    const QByteArray path = SARN_THUMBNAILER_PROGRAM;
    const QByteArray in = QFile::encodeName(input);
    const QByteArray out = QFile::encodeName(output);
    char *argv[] = {const_cast<char *>(path.constData()),
                    const_cast<char *>("-s"),
                    const_cast<char *>("256"),
                    const_cast<char *>(in.constData()),
                    const_cast<char *>(out.constData()),
                    nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, environ) != 0)
        qFatal("sarn-thumbnailer cannot be started");
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("sarn-thumbnailer failed");
    Cost cost;
    cost.ms = double(timer.nsecsElapsed()) / 1e6;
    cost.peakMB = double(usage.ru_maxrss) * 1024 / 1e6;
    return cost;
}

Cost median(QList<Cost> costs)
{
    const auto middle = [&](auto member) {
        std::sort(costs.begin(), costs.end(),
                  [&](const Cost &a, const Cost &b) { return a.*member < b.*member; });
        return costs.at(costs.size() / 2).*member;
    };
    return {middle(&Cost::ms), middle(&Cost::peakMB)};
}

void report(const char *name, const QList<Cost> &costs, bool withMemory = true)
{
    const Cost m = median(costs);
    if (withMemory)
        std::printf("  %-44s %8.1f ms %8.1f MB\n", name, m.ms, m.peakMB);
    else
        std::printf("  %-44s %8.1f ms\n", name, m.ms);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

int main(int argc, char **argv)
{
    // A fixed threshold: every large buffer is mapped on its own and unmapped when freed, so that
    // the peak counts each one instead of reusing what an earlier one left resident.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder");

    const QString document = folder.filePath(u"large.sarn"_s);
    const QString empty = folder.filePath(u"empty.sarn"_s);
    const QString output = folder.filePath(u"out.png"_s);
    qsizetype documentSize = 0;
    std::optional<QByteArray> coverBytes;
    {
        // Made and dropped before anything is measured.
        const auto large = sarn::bench::largeTypePoster(sarn::bench::samplePath(u"type-poster"_s),
                                                        30 * 1000 * 1000);
        documentSize = large.text.size();
        writeFile(document, large.text);
        // The cover's bytes, found once beforehand, for the floor of decoding it alone.
        const auto coverURL = sarn::embeddedPreviewDataURL(sarn::parseJson(large.text).toObject());
        if (coverURL)
            coverBytes = SarnPreview::dataURLPayload(*coverURL);
    }
    writeFile(empty, QByteArray());
    if (!coverBytes || !sarn::decodeCoverImage(*coverBytes))
        qFatal("the generated document has no cover");

    const SarnThumbnailProvider provider{QString()};
    QList<Cost> programCosts, startCosts, inProcessCosts, readCosts, coverCosts;
    resetPeak();
    const double benchMB = double(statusKiB("VmRSS:")) * 1024 / 1e6;
    for (int round = 0; round < kRounds; ++round) {
        programCosts.append(program(document, output));
        startCosts.append(program(empty, output));
        inProcessCosts.append(inProcess([&] {
            QString error;
            if (!provider.writeThumbnail(document, {256, 256}, output, &error))
                qFatal("the thumbnail was not written: %s", qPrintable(error));
        }));
        readCosts.append(inProcess([&] {
            QFile file(document);
            if (!file.open(QIODevice::ReadOnly) || file.readAll().size() != documentSize)
                qFatal("the document was not read");
        }));
        coverCosts.append(inProcess([&] {
            if (!sarn::decodeCoverImage(*coverBytes))
                qFatal("the cover did not decode");
        }));
    }

    std::printf("thumbnailer_bench: a %.1f MB document at 256 px, medians of %d\n",
                double(documentSize) / 1e6, kRounds);
    std::printf(
        " the program (goal 500 ms, 150 MB peak; peaks count from this process's %.1f MB):\n",
        benchMB);
    report("sarn-thumbnailer on the document", programCosts);
    report("floor: sarn-thumbnailer on an empty file", startCosts);
    std::printf(" inside this process (peak rise):\n");
    report("the thumbnail written", inProcessCosts);
    report("floor: the document's bytes read whole", readCosts);
    report("floor: the cover decoded alone", coverCosts);
    const Cost made = median(programCosts);
    const Cost started = median(startCosts);
    sarn::bench::Verdicts verdicts;
    verdicts.atMost(u"a thumbnail of the 30 MB document <= 500 ms"_s, made.ms, 500,
                    u"p50 %1 ms"_s.arg(made.ms, 0, 'f', 1),
                    u"on an empty file %1 ms"_s.arg(started.ms, 0, 'f', 1));
    verdicts.atMost(u"a thumbnail of the 30 MB document, peak memory <= 150 MB"_s, made.peakMB, 150,
                    u"p50 %1 MB"_s.arg(made.peakMB, 0, 'f', 1),
                    u"on an empty file %1 MB"_s.arg(started.peakMB, 0, 'f', 1));
    return verdicts.finish();
}
