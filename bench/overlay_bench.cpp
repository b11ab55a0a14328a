// Overlay states can carry tens of megabytes of embedded media. These measure the operations
// that run on every edit and every undo step with one 20 MB image overlay in the state.
#include "support/benchmarkruns.h"
#include "support/largemedia.h"
#include "support/verdict.h"

#include <document/overlaystate.h>
#include <document/posteffects.h>
#include <document/sessionmetadata.h>

#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The product is worked out in int before it becomes a qsizetype: 20 * 1024 * 1024 = 20,971,520
// fits, but 2048 in place of 20 would overflow.
constexpr qsizetype kMediaSize = 20 * 1024 * 1024;

// A document's overlay keys: one large image, a text overlay and two instances.
QJsonObject largeDocument()
{
    const QString dataUrl = sarn::bench::imageDataURL(kMediaSize, 12345);
    // The ids are shared with the benchmarks below: "photo" and "c1" are passed to lockLayer, and
    // moveLayer lists all four, so renaming one here means changing it there too.
    return QJsonObject{
        {u"imageOverlays"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"photo"_s}, {u"dataUrl"_s, dataUrl}}}},
        {u"textOverlays"_s, QJsonArray{QJsonObject{{u"id"_s, u"t"_s}, {u"text"_s, u"hi"_s}}}},
        {u"sarnInstances"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"sarn-layer"_s}}, QJsonObject{{u"id"_s, u"c1"_s}}}},
        {u"overlayLayerOrder"_s, QJsonArray{u"photo"_s, u"t"_s, u"c1"_s}},
    };
}

// Built on the first call and kept until exit. The library may enter a benchmark function several
// times with growing iteration counts, and they all reuse this object.
const QJsonObject &document()
{
    static const QJsonObject object = largeDocument();
    return object;
}

// The first caller pays for the parse, so benchmarks take this reference before their timed loop.
const SarnOverlayState &largeState()
{
    static const SarnOverlayState state = sarn::parseOverlays(document());
    return state;
}

void readDocument(benchmark::State &run)
{
    // Builds the document ahead of the loop; otherwise the first timed pass would include making
    // the image data.
    document();
    for (auto _ : run)
        benchmark::DoNotOptimize(sarn::parseOverlays(document()));
}

void normaliseUnchangedState(benchmark::State &run)
{
    const SarnOverlayState &state = largeState();
    for (auto _ : run) {
        // The getters are called inside the loop, so their cost counts along with the
        // constructor's.
        benchmark::DoNotOptimize(SarnOverlayState(
            state.stageBackground(), state.postEffectsJSON(), state.imageOverlaysJSON(),
            state.textOverlaysJSON(), state.sarnInstancesJSON(), state.overlayLayerOrder()));
    }
}

void setPostEffectValue(benchmark::State &run)
{
    const SarnPostEffectDefinition brightness = SarnPostEffectDefinition::all().at(0);
    const SarnOverlayState &state = largeState();
    double value = 0;
    for (auto _ : run) {
        // Starting from 0 this gives 1, 2 and so on up to 151, then 0 again, so no two passes in a
        // row set the same value.
        value = value > 150 ? 0 : value + 1;
        benchmark::DoNotOptimize(state.settingPostEffect(brightness, value));
    }
}

void lockLayer(benchmark::State &run, const QString &id)
{
    const SarnOverlayState &state = largeState();
    bool locked = false;
    for (auto _ : run) {
        // The result is dropped and the state is const, so locks don't build up: passes alternate
        // between locking and unlocking the same starting state.
        locked = !locked;
        benchmark::DoNotOptimize(state.settingSarnInstanceLocked(id, locked));
    }
}

void lockImageOverlay(benchmark::State &run)
{
    lockLayer(run, u"photo"_s);
}

void lockSarnInstance(benchmark::State &run)
{
    lockLayer(run, u"c1"_s);
}

void moveLayer(benchmark::State &run)
{
    // The two orders differ only in which of "t" and "photo" comes first.
    const QStringList orders[] = {
        {u"t"_s, u"photo"_s, u"post-effects"_s, u"sarn-layer"_s, u"c1"_s},
        {u"photo"_s, u"t"_s, u"post-effects"_s, u"sarn-layer"_s, u"c1"_s},
    };
    const SarnOverlayState &state = largeState();
    int index = 0;
    for (auto _ : run) {
        // Flips 0 to 1 and back, so the first pass uses orders[1].
        index = 1 - index;
        benchmark::DoNotOptimize(state.reorderingLayers(orders[index]));
    }
}

void addTextOverlay(benchmark::State &run)
{
    const SarnOverlayState &state = largeState();
    for (auto _ : run)
        benchmark::DoNotOptimize(state.addingTextOverlay());
}

void compareCopies(benchmark::State &run)
{
    const SarnOverlayState &state = largeState();
    // Copied once, outside the loop, so that only the comparison is timed.
    const SarnOverlayState copy = state;
    for (auto _ : run)
        benchmark::DoNotOptimize(copy == state);
}

void compareSeparatelyReadStates(benchmark::State &run)
{
    const SarnOverlayState &state = largeState();
    // A second parse of the same document, unlike the copy in compareCopies; it too stays outside
    // the timing.
    const SarnOverlayState other = sarn::parseOverlays(document());
    for (auto _ : run)
        benchmark::DoNotOptimize(other == state);
}

void rendererText(benchmark::State &run)
{
    const SarnOverlayState &state = largeState();
    for (auto _ : run)
        benchmark::DoNotOptimize(state.rendererJSON());
}

} // namespace

// These register the functions before main starts; the unit only changes how times are printed.
BENCHMARK(readDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(normaliseUnchangedState)->Unit(benchmark::kMillisecond);
BENCHMARK(setPostEffectValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(lockImageOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(lockSarnInstance)->Unit(benchmark::kMillisecond);
BENCHMARK(moveLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(addTextOverlay)->Unit(benchmark::kMicrosecond);
BENCHMARK(compareCopies)->Unit(benchmark::kNanosecond);
BENCHMARK(compareSeparatelyReadStates)->Unit(benchmark::kMillisecond);
BENCHMARK(rendererText)->Unit(benchmark::kMillisecond);

// Figures only: these have no goal of their own (support/verdict.h says so on the last line).
int main(int argc, char **argv)
{
    sarn::bench::KeptRunsReporter reporter;
    sarn::bench::runBenchmarks(argc, argv, reporter);
    // No goal was added to this Verdicts, and what finish returns becomes the exit code.
    return sarn::bench::Verdicts().finish();
}
