// Recordings through the main window, run by hand under an X server
// (xvfb-run -s "-screen 0 1920x1200x24" ./recordingwindow_bench [seconds]): each bundled sample
// recorded for 10 s by the canvas picture's stream (60 a second) and by canvas capture at 30 and
// 60 pictures a second, into MP4. For each: the pictures in the file against those the engine's
// rate asks for in the file's time, and the difference as pictures dropped.
//
// Then the cost of one picture of type-poster at 1280 x 720, the median of 15 each: a still (a
// PNG) and a recorded frame (a picture to encode) taken the window's way (the canvas picture),
// beside the page's own way before it (the page composing its frame's layer, a PNG data URL,
// decoded again for a frame), and beside the floor: the whole window grabbed and the canvas cut
// out and scaled, with no PNG.
#include "capture/videoprobe.h"
#include "support/eventloop.h"
#include "support/mainwindow.h"
#include "support/samples.h"
#include "support/verdict.h"

#include <app/capture/canvaspicture.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/rendererstreamengine.h>
#include <app/capture/videorecordingflow.h>
#include <app/capture/windowcapture.h>
#include <app/contentview.h>
#include <app/mainviewplugins.h>
#include <app/window/editorsidebar.h>
#include <app/window/mainwindowstate.h>
#include <app/window/sidebarratiotypography.h>
#include <capture/captureoutput.h>
#include <imaging/imagedecoding.h>
#include <runtime/engine/rendererwebengine.h>
#include <runtime/engine/webengineenvironment.h>
#include <runtime/renderer/renderercoordinator.h>
#include <runtime/rendererview/rendererview.h>
#include <settings/preferencesstore.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::samplePath;
using sarn::bench::waitFor;

namespace {

constexpr int pictureRuns = 15;
const QSize pictureSize(1280, 720);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from the ask to the picture in hand, each run; a run that never answers stops
// the bench.
double timed(const std::function<void(std::function<void()>)> &take)
{
    std::vector<double> runs;
    for (int i = 0; i < pictureRuns; ++i) {
        bool done = false;
        QElapsedTimer timer;
        timer.start();
        take([&done] { done = true; });
        if (!waitFor([&] { return done; }, 20000))
            qFatal("a picture never came");
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(runs);
}

// The page's answer to a picture request, as the window asked for it before.
void askPage(ContentView &content, SarnCaptureRequest::Kind kind, std::function<void()> done,
             bool decodes)
{
    const SarnCaptureRequest request(kind,
                                     SarnRenderSize{pictureSize.width(), pictureSize.height()});
    content.rendererView()->coordinator().requestCapture(
        request, &content, [done = std::move(done), decodes](const SarnCaptureEvent &event) {
            const std::optional<QByteArray> png = sarn::decodePNGDataURL(event.dataURL);
            if (!png)
                qFatal("the page gave no picture");
            if (decodes && !sarn::decodeCapturedPNG(*png))
                qFatal("the page's picture did not decode");
            done();
        });
}

void measurePictures(ContentView &content, QQuickWindow &window)
{
    content.sidebar().ratioTypography().applyCustomRenderResolution(pictureSize.width(),
                                                                    pictureSize.height(), false);
    if (!waitFor([&] {
            return content.state().session().canvas().measuredRenderSize ==
                   SarnRenderSize{pictureSize.width(), pictureSize.height()};
        }))
        qFatal("the canvas never took the picture size");
    sarn::bench::runFor(2000);
    SarnCanvasPicture &picture = content.capture()->canvasPicture();
    const double newStill = timed([&](std::function<void()> done) {
        picture.requestCapture(
            SarnCaptureRequest(SarnCaptureRequest::Kind::Still,
                               SarnRenderSize{pictureSize.width(), pictureSize.height()}),
            &content, [done](const SarnCaptureEvent &) { done(); });
    });
    const double oldStill = timed([&](std::function<void()> done) {
        askPage(content, SarnCaptureRequest::Kind::Still, std::move(done), false);
    });
    const double newFrame = timed([&](std::function<void()> done) {
        picture.takePicture(pictureSize, &content, [done](const QImage &) { done(); });
    });
    const double oldFrame = timed([&](std::function<void()> done) {
        askPage(content, SarnCaptureRequest::Kind::VideoFrame, std::move(done), true);
    });
    const QQuickItem *canvas = picture.canvas();
    const double floor = timed([&](std::function<void()> done) {
        const QImage shot = window.grabWindow();
        const QRectF scene =
            canvas->mapRectToScene(QRectF(0, 0, canvas->width(), canvas->height()));
        const QImage cut = shot.copy(scene.toAlignedRect()).scaled(pictureSize);
        if (cut.isNull())
            qFatal("the window gave no picture");
        done();
    });
    std::printf("One picture of type-poster at 1280 x 720 (median of %d, ms)\n", pictureRuns);
    std::printf("  %-44s %7.1f\n", "still, the canvas picture (grab, PNG)", newStill);
    std::printf("  %-44s %7.1f\n", "still, the page's way before (PNG data URL)", oldStill);
    std::printf("  %-44s %7.1f\n", "frame, the canvas picture (grab)", newFrame);
    std::printf("  %-44s %7.1f\n", "frame, the page's way before (PNG, decoded)", oldFrame);
    std::printf("  %-44s %7.1f\n", "floor: the window grabbed, the canvas cut out", floor);
}

struct Result
{
    VideoProbe probe;
    double recorded = 0;
};

Result record(ContentView &content, int seconds)
{
    WindowCapture *capture = content.capture();
    CaptureRecordingController *state = capture->state();
    QString saved;
    const auto connection =
        QObject::connect(&capture->recordings(), &VideoRecordingFlow::recordingSaved,
                         [&saved](const QString &path) { saved = path; });
    capture->toggleRecording();
    if (!waitFor([&] { return state->isRecordingVideo(); }, 10000))
        qFatal("the recording did not start");
    if (!waitFor([&] { return state->recordingElapsed() >= seconds; }, seconds * 1000 + 10000))
        qFatal("the recording never reached its length");
    capture->toggleRecording();
    const double recorded = state->recordingElapsed();
    if (!waitFor([&] { return !state->isSavingRecording() && !saved.isEmpty(); }, 120000))
        qFatal("the recording was never saved");
    QObject::disconnect(connection);
    if (saved.isEmpty())
        qFatal("nothing was saved");
    return {probeVideo(saved), recorded};
}

void print(const char *engine, int rate, const Result &result)
{
    const double expected = result.probe.durationSeconds * rate;
    const double dropped = std::max(0.0, expected - result.probe.videoFrames);
    std::printf("  %-22s %2d/s  %5.2f s recorded, %5.2f s of video: %4d pictures of %4.0f asked"
                " (%4.0f dropped, %4.1f%%)\n",
                engine, rate, result.recorded, result.probe.durationSeconds,
                result.probe.videoFrames, expected, dropped,
                expected > 0 ? 100 * dropped / expected : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::bench::WindowBenchApplication application(argc, argv, u"recordingwindow-bench"_s);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;

    const QTemporaryDir captures;
    SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
    preferences.setExportSaveLocationRawValue(u"customFolder"_s);
    preferences.setCustomExportFolderPath(captures.path());
    preferences.setVideoExportFormatRawValue(u"mp4"_s);
    preferences.setRecordingCapturesSystemAudio(false);

    ContentView content(preferences, std::nullopt);
    QQmlApplicationEngine engine;
    QQuickWindow *window = sarn::bench::showMainWindow(engine, content);

    std::printf("Recording %d s of each sample into MP4 (1280 x 820 window)\n", seconds);
    for (const QString &sample : {u"shader-flow"_s, u"canvas-garden"_s, u"type-poster"_s}) {
        sarn::bench::openAndWaitUntilRendered(content, samplePath(sample));
        std::printf("%s (canvas %lld x %lld)\n", qPrintable(sample),
                    content.state().session().canvas().measuredRenderSize
                        ? content.state().session().canvas().measuredRenderSize->width
                        : 0LL,
                    content.state().session().canvas().measuredRenderSize
                        ? content.state().session().canvas().measuredRenderSize->height
                        : 0LL);
        preferences.setCaptureEngineRawValue(u"standard"_s);
        print("canvas picture stream", RendererStreamEngine::kFrameRate, record(content, seconds));
        preferences.setCaptureEngineRawValue(u"advanced"_s);
        for (const int rate : {30, 60}) {
            preferences.setRecordingFrameRateRawValue(rate);
            print("canvas capture", rate, record(content, seconds));
        }
    }
    measurePictures(content, *window);
    // Figures only: no goal of its own.
    return sarn::bench::Verdicts().finish();
}
