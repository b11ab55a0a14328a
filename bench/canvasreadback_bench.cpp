// Filming a window from inside, run by hand under an X server (xvfb-run ./canvasreadback_bench):
// a 1280 x 720 Qt Quick window, filmed whole at 1280 x 720 at 30 and 60 pictures a second, once
// with a scene that moves (the window renders as fast as it can) and once with a still one (frames
// only when the source asks for them). Prints the pictures delivered a second, the frames dropped,
// and the cost per picture of the read-back on the rendering thread and of making the picture on
// the worker; beside it, how fast the moving scene renders unfilmed and what grabWindow() costs
// per picture on the GUI thread. Under Mesa's software OpenGL the read-back's time includes
// finishing the frame's own drawing, which the swap would otherwise wait for.
#include "support/eventloopwait.h"
#include "support/verdict.h"
#include "support/windowframes.h"

#include <app/capture/windowcanvasframesource.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

const QByteArray sceneQml = R"(
import QtQuick
Window {
    width: 1280; height: 720
    color: "#202030"
    property bool moving: true
    Rectangle {
        x: 320; y: 160; width: 640; height: 400; color: "#e05030"
        NumberAnimation on rotation {
            from: 0; to: 360; duration: 4000; loops: Animation.Infinite; running: moving
        }
    }
    Text { x: 40; y: 40; text: "Read-back bench"; color: "white"; font.pixelSize: 48 }
}
)";

const int filmingMs = 4000;

void film(QQuickWindow *window, int framesPerSecond, const char *scene)
{
    SarnWindowCanvasFrameSource source(window);
    std::atomic<int> pictures = 0;
    QObject::connect(
        &source, &SarnCaptureFrameSource::frameCaptured, &source,
        [&pictures](const QImage &, qint64) { ++pictures; }, Qt::DirectConnection);
    int rendered = 0;
    const auto counting =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&rendered] { ++rendered; });
    QElapsedTimer elapsed;
    elapsed.start();
    source.start(QRectF(), QSize(1280, 720), framesPerSecond, false);
    sarn::test::runEventLoop(filmingMs); // fixed: the filming's length
    source.stop();
    const double seconds = elapsed.nsecsElapsed() / 1e9;
    QObject::disconnect(counting);

    const SarnCanvasFrameStatistics statistics = source.statistics();
    const double delivered = std::max<qint64>(1, statistics.delivered);
    std::printf("%-6s scene, %2d fps: %5.1f pictures/s (window rendered %5.1f frames/s), "
                "%lld dropped, read-back %.2f ms, picture %.2f ms per picture\n",
                scene, framesPerSecond, pictures / seconds, rendered / seconds,
                static_cast<long long>(statistics.dropped),
                statistics.readBackNanoseconds / delivered / 1e6,
                statistics.finishingNanoseconds / delivered / 1e6);
}

// How fast the window renders the moving scene with nobody filming it.
void renderUnfilmed(QQuickWindow *window)
{
    int rendered = 0;
    const auto counting =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&rendered] { ++rendered; });
    QElapsedTimer elapsed;
    elapsed.start();
    sarn::test::runEventLoop(filmingMs); // fixed: the length of the measure
    QObject::disconnect(counting);
    std::printf("moving scene, not filmed: window rendered %5.1f frames/s\n",
                rendered / (elapsed.nsecsElapsed() / 1e9));
}

void grabForComparison(QQuickWindow *window)
{
    const int grabs = 30;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < grabs; ++i)
        window->grabWindow();
    std::printf("grabWindow() for comparison: %.2f ms per picture\n",
                elapsed.nsecsElapsed() / 1e6 / grabs);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(sceneQml, QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    window->show();
    bool shown = false;
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(),
                     [&shown] { shown = true; });
    if (!sarn::test::waitUntil([&] { return shown; }, 10000))
        return 1;
    const QSGRendererInterface *renderer = window->rendererInterface();
    std::printf("scene graph: %s\n",
                renderer && renderer->graphicsApi() == QSGRendererInterface::OpenGL
                    ? "OpenGL"
                    : "not OpenGL (filmed by grabbing)");

    renderUnfilmed(window.get());
    for (const int framesPerSecond : {30, 60})
        film(window.get(), framesPerSecond, "moving");
    window->setProperty("moving", false);
    sarn::test::waitForFreshFrames(window.get(), 5000);
    grabForComparison(window.get());
    for (const int framesPerSecond : {30, 60})
        film(window.get(), framesPerSecond, "still");
    // Figures only: no goal of its own.
    return sarn::bench::Verdicts().finish();
}
