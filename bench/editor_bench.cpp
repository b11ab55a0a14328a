// Slider ticks on a document holding a 20 MB image overlay, each one an undo step: the control
// value is stored, batched for the renderer, and the editor's whole state is snapshotted. Undo
// keeps 100 snapshots; they must share the media, not copy it.
#include "support/largemedia.h"

#include <document/overlaystate.h>
#include <runtime/controlupdatebatcher.h>
#include <runtime/editorclock.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qsizetype kMediaSize = 20 * 1024 * 1024;

SarnOverlayState overlayWithLargeImage()
{
    const QString dataUrl = sarn::bench::imageDataURL(kMediaSize, 7);
    return SarnOverlayState::fromObject(QJsonObject{
        {u"imageOverlays"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"photo"_s}, {u"dataUrl"_s, dataUrl}}}},
        {u"overlayLayerOrder"_s, QJsonArray{u"photo"_s}},
    });
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

SarnEditorUndoSnapshot snapshotOf(const EditorRuntime &runtime)
{
    SarnEditorUndoSnapshot snapshot;
    snapshot.controlValues = runtime.controlValues();
    snapshot.assetState = runtime.assetState();
    snapshot.typographyState = runtime.typographyState();
    snapshot.overlayState = runtime.overlayState();
    return snapshot;
}

void sliderTicksWithUndo(benchmark::State &state)
{
    ManualEditorClock clock;
    EditorRuntime runtime;
    runtime.setOverlayState(overlayWithLargeImage());
    EditorUndoModel undo(clock);
    ControlUpdateBatcher batcher(runtime, clock);
    const double before = peakResidentMegabytes();
    double value = 0;
    for (auto _ : state) {
        // Far enough apart that no two ticks merge: every tick is an undo step.
        clock.advance(600ms);
        undo.registerSnapshot(snapshotOf(runtime), SarnUndoCoalescingKey::control(u"speed"_s));
        value += 0.01;
        const SarnControlValue next = SarnControlValue::fromNumber(value);
        runtime.editControlValues([&](auto &values) { values.insert(u"speed"_s, next); });
        batcher.enqueue(u"speed"_s, next);
    }
    state.counters["undoSteps"] = double(undo.undoStack().size());
    state.counters["peakMB"] = peakResidentMegabytes();
    state.counters["growthMB"] = peakResidentMegabytes() - before;
    state.counters["documentMB"] = double(kMediaSize) * 2 / 1e6; // UTF-16 in memory
}

} // namespace

BENCHMARK(sliderTicksWithUndo)->Iterations(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
