// The frame mirror's cost, run by hand under an X server (xvfb-run ./mirror_bench), through the
// window the application makes with its mirror open beside it:
// - a control change made as the sidebar's rows make it reaches the editor's page and the
//   mirror's page in the same batch: for each change, the time at which each page's tool has
//   taken the value and drawn its next frame (a probe inside each tool frame,
//   support/drawnprobe.h), and the gap between the two ("applied"), p50 and p99, beside each
//   page's own change-to-applied time;
// - the editor's frame rate as its page reports it, over a few seconds of an animated sample,
//   without the mirror and with it open (a second page drawing the same tool).
// The goal: the gap's p99 within one frame of the editor's page, its frame time as the page
// reports it with the mirror open, in the same run. The last line says whether it was met
// (support/verdict.h).
#include "support/drawnprobe.h"
#include "support/eventloop.h"
#include "support/mainwindow.h"
#include "support/samples.h"
#include "support/verdict.h"

#include <app/contentview.h>
#include <app/mainviewplugins.h>
#include <app/mirror/framemirrorcontroller.h>
#include <app/mirror/framemirrorwindowcontroller.h>
#include <app/window/mainwindowstate.h>
#include <app/window/rendererpump.h>
#include <app/window/windowdialogs.h>
#include <document/sarndocument.h>
#include <editor/session/controlediting.h>
#include <runtime/editorruntime.h>
#include <runtime/engine/rendererwebengine.h>
#include <runtime/rendererview/rendererview.h>
#include <settings/preferencesstore.h>

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::percentile;
using sarn::bench::samplePath;
using sarn::bench::waitFor;

namespace {

constexpr int controlChanges = 300;
constexpr int frameRateSeconds = 6;

// The frames per second a page reported over the seconds given, averaged.
double reportedFrameRate(const RendererCoordinator &coordinator)
{
    std::vector<double> rates;
    const QMetaObject::Connection connection = QObject::connect(
        &coordinator, &RendererCoordinator::renderMetrics, [&](const SarnRenderMetricsEvent &e) {
            if (e.framesPerSecond && *e.framesPerSecond > 0)
                rates.push_back(double(*e.framesPerSecond));
        });
    sarn::bench::runFor(frameRateSeconds * 1000);
    QObject::disconnect(connection);
    if (rates.empty())
        return 0;
    double sum = 0;
    for (const double rate : rates)
        sum += rate;
    return sum / double(rates.size());
}

void measureGap(ContentView &content, QQuickItem *editorView, QQuickItem *mirrorView,
                sarn::bench::Verdicts &verdicts)
{
    // One frame of the editor's page as it draws beside the mirror.
    const double editorFps = reportedFrameRate(content.rendererView()->coordinator());
    if (editorFps <= 0)
        qFatal("the editor's page reported no frame rate");
    const double frameMs = 1000.0 / editorFps;
    const QList<SarnControl> controls = content.state().session().document()->session.controls;
    const auto scale =
        std::find_if(controls.cbegin(), controls.cend(),
                     [](const SarnControl &control) { return control.key == u"scale"; });
    if (scale == controls.cend())
        qFatal("the sample has no scale control");
    ControlEditing &editing = content.state().session().editing();
    using sarn::bench::DrawnProbe;

    QElapsedTimer clock;
    clock.start();
    std::vector<double> gaps;
    std::vector<double> editorLatencies;
    std::vector<double> mirrorLatencies;
    for (int i = 0; i < controlChanges; ++i) {
        const int editorBefore = DrawnProbe::appliedIn(editorView);
        const int mirrorBefore = DrawnProbe::appliedIn(mirrorView);
        double editorAt = -1;
        double mirrorAt = -1;
        const double changedAt = double(clock.nsecsElapsed()) / 1e6;
        editing.setControlValue(*scale,
                                SarnControlValue::fromNumber(sarn::bench::typePosterScale(i)));
        const bool applied = waitFor(
            [&] {
                const double now = double(clock.nsecsElapsed()) / 1e6;
                if (editorAt < 0 && DrawnProbe::appliedIn(editorView) > editorBefore)
                    editorAt = now;
                if (mirrorAt < 0 && DrawnProbe::appliedIn(mirrorView) > mirrorBefore)
                    mirrorAt = now;
                return editorAt >= 0 && mirrorAt >= 0;
            },
            10000);
        if (!applied)
            qFatal("a control change was never applied in both pages");
        gaps.push_back(std::abs(editorAt - mirrorAt));
        editorLatencies.push_back(editorAt - changedAt);
        mirrorLatencies.push_back(mirrorAt - changedAt);
    }
    std::printf("%-34s p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", "editor: change to applied",
                percentile(editorLatencies, 0.5), percentile(editorLatencies, 0.99),
                percentile(editorLatencies, 1));
    std::printf("%-34s p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", "mirror: change to applied",
                percentile(mirrorLatencies, 0.5), percentile(mirrorLatencies, 0.99),
                percentile(mirrorLatencies, 1));
    std::printf("%-34s p50 %6.2f ms  p99 %6.2f ms  (goal p99 <= one frame of the editor's page, "
                "%.1f ms at %.1f fps)\n",
                "gap between the two applied times", percentile(gaps, 0.5), percentile(gaps, 0.99),
                frameMs, editorFps);
    verdicts.atMost(u"the mirror's page within one frame of the editor's, gap p99"_s,
                    percentile(gaps, 0.99), frameMs,
                    u"p99 %1 ms (p50 %2 ms)"_s.arg(percentile(gaps, 0.99), 0, 'f', 1)
                        .arg(percentile(gaps, 0.5), 0, 'f', 1),
                    u"the editor's frame %1 ms"_s.arg(frameMs, 0, 'f', 1));
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    sarn::bench::WindowBenchApplication application(argc, argv, u"mirror-bench"_s);
    ContentView content(SarnPreferencesStore::shared(), std::nullopt);
    QQmlApplicationEngine engine;
    sarn::bench::showMainWindow(engine, content);
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));

    FrameMirrorController &mirror = content.frameMirror();
    std::printf("%d control changes, the mirror open beside the editor (type-poster):\n",
                controlChanges);
    // Each page's probe goes in before the page makes its tool frame.
    sarn::bench::DrawnProbe probe(engine);
    probe.attachAmong(sarn::bench::rendererContainer(content));
    const int drawnBefore = probe.drawn();
    content.openSarnFile(QUrl::fromLocalFile(samplePath(u"type-poster"_s)));
    if (!waitFor(
            [&] {
                probe.attachAmong(sarn::bench::rendererContainer(content));
                return content.isDocumentRendered() && probe.drawn() > drawnBefore;
            },
            120000))
        qFatal("the editor's page never drew the sample");
    mirror.showFrameMirrorWindow();
    const auto mirrorView = [&]() -> QQuickItem * {
        return mirror.rendererView() ? mirror.rendererView()->engine()->view() : nullptr;
    };
    if (!waitFor(
            [&] {
                if (QQuickItem *view = mirrorView())
                    probe.attach(view);
                return mirror.pump() && mirror.pump()->isDocumentRendered() &&
                       probe.drawn() > drawnBefore + 1;
            },
            120000))
        qFatal("the mirror's page never drew the sample");
    sarn::bench::Verdicts verdicts;
    measureGap(content, content.rendererView()->engine()->view(), mirrorView(), verdicts);
    mirror.closeFrameMirrorWindow();

    std::printf("the editor's frame rate over %d s (shader-flow):\n", frameRateSeconds);
    sarn::bench::openAndWaitUntilRendered(content, samplePath(u"shader-flow"_s));
    sarn::bench::runFor(1000);
    const RendererCoordinator &coordinator = content.rendererView()->coordinator();
    const double alone = reportedFrameRate(coordinator);
    mirror.showFrameMirrorWindow();
    if (!mirror.pump() || !waitFor([&] { return mirror.pump()->isDocumentRendered(); }, 120000))
        qFatal("the mirror's page never rendered the sample");
    sarn::bench::runFor(1000);
    double mirrored = 0;
    const RendererCoordinator &mirrorCoordinator = mirror.rendererView()->coordinator();
    std::vector<double> mirrorRates;
    const QMetaObject::Connection mirrorMetrics =
        QObject::connect(&mirrorCoordinator, &RendererCoordinator::renderMetrics,
                         [&](const SarnRenderMetricsEvent &e) {
                             if (e.framesPerSecond && *e.framesPerSecond > 0)
                                 mirrorRates.push_back(double(*e.framesPerSecond));
                         });
    mirrored = reportedFrameRate(coordinator);
    QObject::disconnect(mirrorMetrics);
    double mirrorRate = 0;
    for (const double rate : mirrorRates)
        mirrorRate += rate / double(mirrorRates.size());
    std::printf("%-34s %5.1f fps\n", "editor without the mirror", alone);
    std::printf("%-34s %5.1f fps (the mirror's page %.1f fps)\n", "editor with the mirror open",
                mirrored, mirrorRate);
    mirror.closeFrameMirrorWindow();
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));
    return verdicts.finish();
}
