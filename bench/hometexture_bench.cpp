// The create panel's moving backdrop in the real window (1280 × 820, the scene graph the
// application chooses), run by hand under an X server (xvfb-run build/bench/hometexture_bench
// [rounds [seconds]]). Each round shows the home's create page twice in the same process, with
// the backdrop at the quality the app picks and then without it (SARN_HOME_TEXTURE=off, the floor:
// the same window doing the same work otherwise), each for the same seconds while the pointer
// sweeps across the panel and a one-pixel item turns, so both windows draw every frame: the
// intervals between swapped frames (p50, p95) and the process's processor time over the wall
// time (user and system, all threads, in per cent of one core). Then one picture of the
// panel's size drawn at half resolution, the worker's share of that, beside the floor of filling
// an image of the same size with one colour.
#include "support/eventloop.h"
#include "support/mainwindow.h"
#include "support/processfigures.h"
#include "support/quickitems.h"
#include "support/verdict.h"
#include "support/windowplugins.h"

#include <app/contentview.h>
#include <home/hometexturebackground.h>
#include <home/hometexturefield.h>
#include <home/hometexturesimulation.h>
#include <settings/preferencesstore.h>

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::percentile;
using sarn::bench::processCpuMs;
using sarn::bench::waitFor;

namespace {

QSizeF panelSize;

struct Figures
{
    std::vector<double> frameMs;
    double cpuShare = 0; // per cent of one core
    QString quality;
    int pictures = 0;
};

Figures measure(bool withBackdrop, int seconds)
{
    if (withBackdrop)
        qunsetenv("SARN_HOME_TEXTURE");
    else
        qputenv("SARN_HOME_TEXTURE", "off");
    ContentView content(SarnPreferencesStore::shared(), std::nullopt);
    QQmlApplicationEngine engine;
    QQuickWindow *window = sarn::bench::showMainWindow(engine, content);
    auto *texture = qobject_cast<HomeTextureBackground *>(
        sarn::test::findItem(window->contentItem(), u"homeTextureBackground"_s));
    if (!texture)
        qFatal("the create page has no backdrop");
    if (withBackdrop && !waitFor([&] { return texture->opacity() == 1; }))
        qFatal("the backdrop never showed");
    panelSize = texture->size();
    // The same turning pixel in both windows keeps them drawing every frame.
    QQmlComponent spinner(&engine);
    spinner.setData("import QtQuick\nRectangle { width: 1; height: 1; color: \"transparent\"\n"
                    "RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: "
                    "Animation.Infinite } }",
                    QUrl());
    std::unique_ptr<QObject> turning(spinner.create());
    if (auto *item = qobject_cast<QQuickItem *>(turning.get()))
        item->setParentItem(window->contentItem());
    sarn::bench::runFor(1000);

    Figures figures;
    const int picturesBefore = texture->framesShown();
    QElapsedTimer clock;
    clock.start();
    qint64 lastSwap = -1;
    const auto swapped = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastSwap >= 0)
            figures.frameMs.push_back(double(now - lastSwap) / 1e6);
        lastSwap = now;
    });
    // The pointer sweeps across the panel once a second, a move every 16 ms.
    QTimer sweep;
    const QPointF panel = texture->mapToScene(QPointF(0, 0));
    QObject::connect(&sweep, &QTimer::timeout, [&] {
        const double phase = double(clock.elapsed() % 1000) / 1000;
        const QPointF at =
            panel + QPointF(texture->width() * (0.1 + 0.8 * phase),
                            texture->height() * (0.5 + 0.3 * std::sin(phase * 6.283)));
        QTest::mouseMove(window, at.toPoint());
    });
    sweep.start(16);
    const double cpuBefore = processCpuMs();
    sarn::bench::runFor(seconds * 1000);
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    figures.cpuShare = 100 * (processCpuMs() - cpuBefore) / wallMs;
    sweep.stop();
    QObject::disconnect(swapped);
    figures.quality = texture->qualityName();
    figures.pictures = texture->framesShown() - picturesBefore;
    return figures;
}

void print(const char *name, const Figures &figures, int seconds)
{
    std::printf("  %-34s %zu frames, p50 %.1f ms, p95 %.1f ms; CPU %.1f %% of a core; backdrop %s, "
                "%.1f pictures/s\n",
                name, figures.frameMs.size(), percentile(figures.frameMs, 0.5),
                percentile(figures.frameMs, 0.95), figures.cpuShare, qPrintable(figures.quality),
                double(figures.pictures) / seconds);
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    sarn::bench::WindowBenchApplication application(argc, argv, u"hometexture-bench"_s);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    std::printf("load %s", qPrintable(sarn::bench::loadAverage()));
    std::printf("scene graph: %s\n", qPrintable(QQuickWindow::sceneGraphBackend()));
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d, %d s each\n", round + 1, seconds);
        print("the create page with its backdrop", measure(true, seconds), seconds);
        print("floor: the same without it", measure(false, seconds), seconds);
    }
    // One picture of the panel at half resolution, on this thread, against filling the same image.
    HomeTextureSimulation simulation(11);
    simulation.resize(panelSize.width(), panelSize.height());
    HomeTextureFrame frame;
    frame.scale = HomeTexture::resolutionOf(HomeTextureQuality::Half);
    frame.pixels = (panelSize * frame.scale).toSize();
    frame.cornerRadius = 16;
    frame.palette = HomeTexturePalette::forTheme(true);
    std::vector<double> drawn;
    std::vector<double> filled;
    for (int i = 0; i < 40; ++i) {
        for (int step = 0; step < 10; ++step)
            simulation.step();
        frame.centres.clear();
        for (int b = 0; b < HomeTexture::shapeCount; ++b)
            frame.centres.emplace_back(simulation.blobs()[std::size_t(b)].x,
                                       simulation.blobs()[std::size_t(b)].y);
        QElapsedTimer clock;
        clock.start();
        const QImage picture = drawHomeTextureField(frame);
        drawn.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        QImage plain(frame.pixels, QImage::Format_ARGB32_Premultiplied);
        plain.fill(frame.palette.background);
        filled.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (picture.size() != plain.size())
            qFatal("the picture has another size");
    }
    std::printf("one picture of %d x %d for a panel of %.0f x %.0f: p50 %.2f ms, p95 %.2f ms; "
                "floor, one colour filled: p50 %.2f ms\n",
                frame.pixels.width(), frame.pixels.height(), panelSize.width(), panelSize.height(),
                percentile(drawn, 0.5), percentile(drawn, 0.95), percentile(filled, 0.5));
    std::printf("load %s", qPrintable(sarn::bench::loadAverage()));
    // Figures only: no goal of its own.
    return sarn::bench::Verdicts().finish();
}
