// The cost of post effects, run by hand under an X server (xvfb-run ./posteffects_bench): a
// sample in a renderer view of 1280 x 720, its own effects taken out, with no effect, one effect
// and five effects on. The frame time is the tool frame's own count of drawn frames, reported
// twice a second, over a stretch of several seconds after the pass has settled. Goal: one effect
// costs at most 1.25 times the frame time of the tool alone; the last line says whether it did
// (support/verdict.h).
#include "support/eventloop.h"
#include "support/samples.h"
#include "support/verdict.h"

#include <document/overlaymessages.h>
#include <document/posteffects.h>
#include <document/sarndocument.h>
#include <runtime/engine/webengineenvironment.h>
#include <runtime/rendererview/rendererview.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)

using namespace Qt::Literals::StringLiterals;
using sarn::bench::sampleBytes;
using sarn::bench::samplePath;
using sarn::bench::waitFor;

namespace {

constexpr int settleMs = 3000;
constexpr int measureMs = 10000;

// The sample with its own post effects taken out, as the renderer receives it.
QByteArray payloadWithoutEffects(const QString &name)
{
    QJsonObject root = QJsonDocument::fromJson(sampleBytes(name)).object();
    root.remove(u"postEffects"_s);
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
    return SarnDocument::fromData(bytes, QUrl::fromLocalFile(samplePath(name)),
                                  SarnDocumentSource::local())
        .rendererPayload();
}

SarnOverlayState withEffects(const QList<std::pair<QString, double>> &effects)
{
    SarnOverlayState state = SarnOverlayState::defaultState();
    for (const auto &[key, value] : effects)
        state = state.settingPostEffect(*SarnPostEffectDefinition::fromKey(key), value);
    return state;
}

// Milliseconds per frame as the tool frame counts them.
double frameTime(RendererView &view, const SarnOverlayState &state)
{
    RendererCoordinator &coordinator = view.coordinator();
    coordinator.send(SarnOverlayUpdate(state));
    sarn::bench::runFor(settleMs);
    std::vector<double> rates;
    const QMetaObject::Connection connection = QObject::connect(
        &coordinator, &RendererCoordinator::renderMetrics, [&](const SarnRenderMetricsEvent &e) {
            if (e.framesPerSecond && *e.framesPerSecond > 0)
                rates.push_back(double(*e.framesPerSecond));
        });
    // The page reports only changes; it is asked for a report twice a second.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < measureMs) {
        view.engine()->evaluate(u"window.__sarnPostRenderMetrics(true)"_s,
                                [](const RendererWebEngine::ScriptResult &) {});
        sarn::bench::runFor(500);
    }
    QObject::disconnect(connection);
    if (rates.empty())
        qFatal("the tool reported no frame rate");
    double sum = 0;
    for (const double rate : rates)
        sum += rate;
    return 1000.0 / (sum / double(rates.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(1280, 720);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never shown");
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/qt/qml"_s);

    const SarnOverlayState none = SarnOverlayState::defaultState();
    const SarnOverlayState one = withEffects({{u"vignette"_s, 45}});
    const SarnOverlayState five = withEffects({{u"contrast"_s, 120},
                                               {u"saturation"_s, 130},
                                               {u"grain"_s, 20},
                                               {u"vignette"_s, 45},
                                               {u"bloom"_s, 30}});

    std::printf("frame time at 1280 x 720, mean over %d s (ms); one effect: vignette; five: "
                "contrast, saturation, grain, vignette, bloom\n",
                measureMs / 1000);
    std::printf("%-16s %10s %10s %8s %10s %8s\n", "sample", "no effect", "one", "ratio", "five",
                "ratio");
    sarn::bench::Verdicts verdicts;
    for (const QString &name : {u"shader-flow"_s, u"canvas-garden"_s}) {
        RendererView view(qml, window.contentItem());
        view.setViewerResourceRoot(QStringLiteral(SARN_SOURCE_DIR "/src/runtime"));
        bool rendered = false;
        QObject::connect(&view.coordinator(), &RendererCoordinator::documentRendered,
                         [&](const QUuid &) { rendered = true; });
        view.showDocument(payloadWithoutEffects(name), QUuid::createUuid());
        if (!waitFor([&] { return rendered; }))
            qFatal("the sample was never rendered");
        const double alone = frameTime(view, none);
        const double withOne = frameTime(view, one);
        const double withFive = frameTime(view, five);
        std::printf("%-16s %10.2f %10.2f %7.2fx %10.2f %7.2fx\n", qPrintable(name), alone, withOne,
                    withOne / alone, withFive, withFive / alone);
        std::fflush(stdout);
        verdicts.atMost(name + u": one post effect <= 1.25x the tool's frame time"_s,
                        withOne / alone, 1.25,
                        u"%1 ms (%2x)"_s.arg(withOne, 0, 'f', 2).arg(withOne / alone, 0, 'f', 2),
                        u"no effect %1 ms"_s.arg(alone, 0, 'f', 2));
    }
    return verdicts.finish();
}
