// Reading picked files into asset items: a 60 MB video (the video limit) and a full image set
// of twenty 4 MB images, read whole and encoded as data URLs. The loader runs off the GUI
// thread; this is how long the user waits for the progress to finish. Beside the video, the
// system's base64 tool encodes the same file, the floor the loader's read is measured against. The
// last line says whether the goal was met (support/verdict.h).
#include "support/benchmarkruns.h"
#include "support/verdict.h"

#include <editor/sidebar/assetloader.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QUrl writeRandomFile(const QTemporaryDir &folder, const QString &name, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
        qFatal("could not write the benchmark file");
    return QUrl::fromLocalFile(file.fileName());
}

constexpr qsizetype videoSize = 60 * 1000 * 1000;

// One video file for both of its benchmarks, so the loader and the floor read the same bytes.
QUrl sharedVideo()
{
    static const QTemporaryDir folder;
    static const QUrl url = writeRandomFile(folder, u"clip.mp4"_s, videoSize);
    return url;
}

void readsOneLargeVideo(benchmark::State &state)
{
    SarnAssetLoadRequest request;
    request.urls = {sharedVideo()};
    request.mode = SarnAssetMode::Video;
    for (auto _ : state) {
        const SarnAssetLoadResult result = sarn::readAssetItems(request);
        if (!result.succeeded())
            state.SkipWithError("the video was refused");
        benchmark::DoNotOptimize(result.items.constFirst().dataUrl.size());
    }
    state.SetBytesProcessed(state.iterations() * videoSize);
}
BENCHMARK(readsOneLargeVideo)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the base64 tool reading the same file and writing its text to nowhere, timed on the
// wall clock around the whole process, as the loader's run is.
void base64ToolOverTheSameVideo(benchmark::State &state)
{
    const QString tool = QStandardPaths::findExecutable(u"base64"_s);
    if (tool.isEmpty()) {
        state.SkipWithError("no base64 tool on this machine");
        return;
    }
    const QString path = sharedVideo().toLocalFile();
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(tool, {u"--wrap=0"_s, path});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            state.SkipWithError("the base64 tool failed");
    }
    state.SetBytesProcessed(state.iterations() * videoSize);
}
BENCHMARK(base64ToolOverTheSameVideo)->Unit(benchmark::kMillisecond)->UseRealTime();

void readsAFullImageSet(benchmark::State &state)
{
    const QTemporaryDir folder;
    SarnAssetLoadRequest request;
    request.mode = SarnAssetMode::MultiImage;
    for (int index = 0; index < 20; ++index)
        request.urls.append(writeRandomFile(folder, u"image-%1.png"_s.arg(index), 4 * 1000 * 1000));
    for (auto _ : state) {
        const SarnAssetLoadResult result = sarn::readAssetItems(request);
        if (!result.succeeded())
            state.SkipWithError("the set was refused");
        benchmark::DoNotOptimize(result.items.size());
    }
    state.SetBytesProcessed(state.iterations() * 20 * 4 * 1000 * 1000);
}
BENCHMARK(readsAFullImageSet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    sarn::bench::KeptRunsReporter reporter;
    sarn::bench::runBenchmarks(argc, argv, reporter);
    sarn::bench::Verdicts verdicts;
    const std::string read = "readsOneLargeVideo/real_time";
    const std::string floor = "base64ToolOverTheSameVideo/real_time";
    if (reporter.has(read) && reporter.has(floor)) {
        const double ratio = reporter.realMs(read) / reporter.realMs(floor);
        verdicts.atMost(
            u"a 60 MB asset read <= 2x base64"_s, ratio, 2,
            u"%1 ms (%2x)"_s.arg(reporter.realMs(read), 0, 'f', 1).arg(ratio, 0, 'f', 2),
            u"base64 %1 ms"_s.arg(reporter.realMs(floor), 0, 'f', 1));
    }
    return verdicts.finish();
}
