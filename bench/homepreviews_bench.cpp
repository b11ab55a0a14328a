// Six looping preview videos playing in the home's gallery, in the real window (1280 × 820, the
// scene graph the application chooses), against the service stand-in started as a program of its
// own on 127.0.0.1 with its seeded gallery (three items of four have a preview video), run by
// hand under an X server (xvfb-run build/bench/homepreviews_bench [rounds [seconds]]): the window
// kept drawing frame after frame, as it does while anything animates, for some seconds; the
// intervals between its swapped frames, p50 and p95, and the process's processor time per second.
// Floor: the same window in the same run with its previews off (the panel's cap at 0), measured
// in turn with it, round after round. The last line says whether the goal was met
// (support/verdict.h).
#include "support/eventloop.h"
#include "support/mainwindow.h"
#include "support/processfigures.h"
#include "support/quickitems.h"
#include "support/standinaccount.h"
#include "support/standinprocess.h"
#include "support/verdict.h"
#include "support/windowplugins.h"

#include <app/contentview.h>
#include <home/homenavigationmodel.h>
#include <home/homescreen.h>
#include <settings/preferencesstore.h>

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::percentile;
using sarn::bench::processCpuMs;
using sarn::bench::waitFor;

namespace {

struct Frames
{
    std::vector<double> intervalsMs;
    double cpuPerSecondMs = 0;
    int playing = 0;
};

// The cards whose video shows (its first picture drawn).
int playingCards(QQuickItem *grid)
{
    int playing = 0;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *parent) {
        for (QQuickItem *child : parent->childItems()) {
            if (child->objectName().startsWith(u"galleryCard-"_s))
                playing += child->property("isVideoReady").toBool();
            else
                walk(child);
        }
    };
    walk(grid);
    return playing;
}

// The window asked for a new frame as each one is swapped, for the given time.
Frames drawFor(QQuickWindow *window, QQuickItem *grid, int seconds)
{
    Frames frames;
    QElapsedTimer clock;
    double lastSwap = -1;
    // The swaps still queued when this returns go with their receiver.
    QObject receiver;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &receiver,
        [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (lastSwap >= 0)
                frames.intervalsMs.push_back(now - lastSwap);
            lastSwap = now;
            window->update();
        },
        Qt::QueuedConnection);
    const double cpuBefore = processCpuMs();
    clock.start();
    window->update();
    sarn::bench::runFor(seconds * 1000);
    frames.cpuPerSecondMs = (processCpuMs() - cpuBefore) / (double(clock.nsecsElapsed()) / 1e9);
    frames.playing = playingCards(grid);
    return frames;
}

void print(const char *name, const Frames &frames)
{
    std::printf("%-34s p50 %6.1f ms  p95 %6.1f ms  max %6.1f ms  (%zu frames; %d playing; "
                "processor %.0f ms a second)\n",
                name, percentile(frames.intervalsMs, 0.5), percentile(frames.intervalsMs, 0.95),
                percentile(frames.intervalsMs, 1), frames.intervalsMs.size(), frames.playing,
                frames.cpuPerSecondMs);
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    sarn::bench::WindowBenchApplication application(argc, argv, u"homepreviews-bench"_s);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    sarn::bench::StandInProcess standIn({u"--seeded"_s,
                                         QStringLiteral(SARN_SOURCE_DIR "/resources/samples"),
                                         u"--items"_s, u"240"_s});
    const sarn::bench::StandInAccount account(standIn.url(), u"bench"_s);
    std::printf("the stand-in listens at %s; load %s", qPrintable(standIn.url().toString()),
                qPrintable(sarn::bench::loadAverage()));
    double worst = 0;
    double worstFloor = 0;
    {
        ContentView content(SarnPreferencesStore::shared(), std::nullopt);
        content.home()->selectPage(int(HomeNavigationModel::Page::AllTools));
        QQmlApplicationEngine engine;
        QQuickWindow *window = sarn::bench::showMainWindow(engine, content);
        std::printf("scene graph: %s\n", qPrintable(QQuickWindow::sceneGraphBackend()));
        window->requestActivate();
        QQuickItem *panel = nullptr;
        QQuickItem *grid = nullptr;
        if (!waitFor([&] {
                panel = sarn::test::findItem(window->contentItem(), u"homeGalleryPanel"_s);
                grid = sarn::test::findItem(window->contentItem(), u"galleryGrid"_s);
                return panel && grid && grid->isVisible() && playingCards(grid) >= 6;
            }))
            qFatal("six previews never played: %d", grid ? playingCards(grid) : -1);
        std::printf("\n%d s of frames drawn one after another, each round with the previews and "
                    "without\n",
                    seconds);
        for (int round = 0; round < rounds; ++round) {
            panel->setProperty("maxActivePreviewVideos", 6);
            QMetaObject::invokeMethod(panel, "framesChanged");
            if (!waitFor([&] { return playingCards(grid) >= 6; }))
                qFatal("the previews did not come back");
            const Frames with = drawFor(window, grid, seconds);
            panel->setProperty("maxActivePreviewVideos", 0);
            QMetaObject::invokeMethod(panel, "framesChanged");
            if (!waitFor([&] {
                    return !panel->property("isGalleryScrolling").toBool() &&
                           playingCards(grid) == 0;
                }))
                qFatal("the previews did not stop");
            const Frames without = drawFor(window, grid, seconds);
            std::printf("round %d\n", round + 1);
            print("  six previews playing", with);
            print("  floor: the same window without", without);
            worst = std::max(worst, percentile(with.intervalsMs, 0.95));
            worstFloor = std::max(worstFloor, percentile(without.intervalsMs, 0.95));
        }
    }
    std::printf("goal: p95 33 ms with six previews; load now %s",
                qPrintable(sarn::bench::loadAverage()));
    sarn::bench::Verdicts verdicts;
    verdicts.atMost(u"six previews playing, frame p95 <= 33 ms"_s, worst, 33,
                    u"p95 %1 ms at most in %2 rounds"_s.arg(worst, 0, 'f', 1).arg(rounds),
                    u"the same window without them p95 %1 ms"_s.arg(worstFloor, 0, 'f', 1));
    return verdicts.finish();
}
