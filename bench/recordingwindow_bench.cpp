// Recordings through the main window, run by hand under an X server
// (xvfb-run -s "-screen 0 1920x1200x24" ./recordingwindow_bench [seconds]): each bundled sample
// recorded for 10 s by the frame recorder (the page's own recorder taken away, as on an engine
// without one) and by canvas capture at 30 and 60 pictures a second, into MP4. For each: the
// pictures in the file against those the engine's rate asks for in the file's time, and the
// difference as pictures dropped.
#include "capture/videoprobe.h"
#include "support/eventloop.h"
#include "support/mainwindow.h"
#include "support/samples.h"

#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/framerecorderengine.h>
#include <app/capture/videorecordingflow.h>
#include <app/capture/windowcapture.h>
#include <app/contentview.h>
#include <app/window/mainwindowstate.h>
#include <runtime/engine/rendererwebengine.h>
#include <runtime/engine/webengineenvironment.h>
#include <runtime/rendererview/rendererview.h>
#include <settings/preferencesstore.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ChromePlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ViewerPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_MirrorPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_AccountPlugin)

using namespace Qt::Literals::StringLiterals;
using sarn::bench::samplePath;
using sarn::bench::waitFor;

namespace {

// Lets the page's recorder record, or answer that it cannot.
void setPageCanRecord(ContentView &content, bool canRecord)
{
    const QString script = canRecord
                               ? u"(self.sarnBenchTypeCheck && (MediaRecorder.isTypeSupported ="
                                 u" self.sarnBenchTypeCheck), true)"_s
                               : u"(self.sarnBenchTypeCheck = self.sarnBenchTypeCheck ||"
                                 u" MediaRecorder.isTypeSupported, MediaRecorder.isTypeSupported ="
                                 u" function () { return false; }, true)"_s;
    bool answered = false;
    content.rendererView()->engine()->evaluate(script,
                                               [&answered](const auto &) { answered = true; });
    waitFor([&] { return answered; }, 10000);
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
    waitFor([&] { return state->recordingElapsed() >= seconds; }, seconds * 1000 + 10000);
    capture->toggleRecording();
    const double recorded = state->recordingElapsed();
    waitFor([&] { return !state->isSavingRecording() && !saved.isEmpty(); }, 120000);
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
    sarn::bench::showMainWindow(engine, content);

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
        setPageCanRecord(content, false);
        print("frame recorder", FrameRecorderEngine::kFrameRate, record(content, seconds));
        setPageCanRecord(content, true);
        preferences.setCaptureEngineRawValue(u"advanced"_s);
        for (const int rate : {30, 60}) {
            preferences.setRecordingFrameRateRawValue(rate);
            print("canvas capture", rate, record(content, seconds));
        }
    }
    return 0;
}
