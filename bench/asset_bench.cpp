// Reading picked files into asset items: a 60 MB video (the video limit) and a full image set
// of twenty 4 MB images, read whole and encoded as data URLs. The loader runs off the GUI
// thread; this is how long the user waits for the progress to finish.
#include <editor/sidebar/assetloader.h>

#include <QFile>
#include <QRandomGenerator>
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

void readsOneLargeVideo(benchmark::State &state)
{
    const QTemporaryDir folder;
    SarnAssetLoadRequest request;
    request.urls = {writeRandomFile(folder, u"clip.mp4"_s, 60 * 1000 * 1000)};
    request.mode = SarnAssetMode::Video;
    for (auto _ : state) {
        const SarnAssetLoadResult result = sarn::readAssetItems(request);
        if (!result.succeeded())
            state.SkipWithError("the video was refused");
        benchmark::DoNotOptimize(result.items.constFirst().dataUrl.size());
    }
    state.SetBytesProcessed(state.iterations() * 60 * 1000 * 1000);
}
BENCHMARK(readsOneLargeVideo)->Unit(benchmark::kMillisecond);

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
