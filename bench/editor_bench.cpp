// Slider ticks on a document holding a 20 MB image overlay, each one an undo step: the control
// value is stored, batched for the renderer, and the editor's whole state is snapshotted. Undo
// keeps 100 snapshots; they must share the media, not copy it. The peak memory is reset after the
// set-up (the picture made and put in the state), so the growth is the ticks' own; beside it the
// floor, the same ticks on the same state without the picture: a copy of the media per tick
// would grow past the floor by 40 MB a step. The last line says whether the media was shared: the
// growth with it within half a copy of it of the floor's (support/verdict.h).
#include "support/benchmarkruns.h"
#include "support/largemedia.h"
#include "support/verdict.h"

#include <document/overlaystate.h>
#include <runtime/controlupdatebatcher.h>
#include <runtime/editorclock.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>

#include <QCoreApplication>
#include <QFile>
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

// A line of /proc/self/status in megabytes ("VmHWM:", "VmRSS:").
double statusMegabytes(const QByteArray &field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        qFatal("no /proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() * 1024 / 1e6;
    qFatal("no %s in /proc/self/status", field.constData());
}

// The peak from now on: the set-up's own peak is forgotten.
void resetPeak()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        qFatal("the peak memory cannot be reset");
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

// state.range(0): 1 with the 20 MB picture, 0 without it (the floor).
void sliderTicksWithUndo(benchmark::State &state)
{
    ManualEditorClock clock;
    EditorRuntime runtime;
    if (state.range(0) == 1)
        runtime.setOverlayState(overlayWithLargeImage());
    EditorUndoModel undo(clock);
    ControlUpdateBatcher batcher(runtime, clock);
    resetPeak();
    const double before = statusMegabytes("VmRSS:");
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
    state.counters["peakMB"] = statusMegabytes("VmHWM:");
    state.counters["growthMB"] = statusMegabytes("VmHWM:") - before;
    state.counters["mediaMB"] = state.range(0) == 1 ? double(kMediaSize) * 2 / 1e6 : 0; // UTF-16
}

} // namespace

BENCHMARK(sliderTicksWithUndo)
    ->ArgName("media")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    sarn::bench::KeptRunsReporter reporter;
    sarn::bench::runBenchmarks(argc, argv, reporter);
    sarn::bench::Verdicts verdicts;
    const std::string media = "sliderTicksWithUndo/media:1/iterations:1000";
    const std::string floor = "sliderTicksWithUndo/media:0/iterations:1000";
    if (reporter.has(media) && reporter.has(floor)) {
        const auto counter = [&](const std::string &name, const char *key) {
            return double(reporter.run(name).counters.at(key));
        };
        const double growth = counter(media, "growthMB");
        const double floorGrowth = counter(floor, "growthMB");
        const double mediaMB = counter(media, "mediaMB");
        verdicts.atMost(
            u"100 undo steps of slider ticks share the 20 MB picture"_s, growth,
            floorGrowth + mediaMB / 2, u"growth %1 MB with the picture"_s.arg(growth, 0, 'f', 2),
            u"without it %1 MB (a copy of the picture %2 MB)"_s.arg(floorGrowth, 0, 'f', 2)
                .arg(mediaMB, 0, 'f', 1));
    }
    return verdicts.finish();
}
