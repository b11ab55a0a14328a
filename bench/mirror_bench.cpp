// The frame mirror's cost, run by hand under an X server (xvfb-run ./mirror_bench), through the
// window the application makes with its mirror open beside it:
// - a control change made as the sidebar's rows make it, on a copy of type-poster held still
//   (support/samepixels.h: its clock stopped, its random numbers seeded), so that the canvas
//   changes only when a value does. For each change: when the editor's window took the last
//   picture of its canvas without the change (the canvas picture, which the mirror shows, is the
//   window's own rendering of its canvas, so the window cannot have shown the change before
//   then), and when the mirror window has shown a picture with the change (the first of its
//   pictures that differs from the one before the change by more than half of what a change
//   makes, measured before the run, then the mirror's next frame). The gap between the two, p50
//   and p99, is the most the mirror is behind the editor's window; beside it, the gap from the
//   first picture with the change (the least), and each side's change-to-shown time, the editor's
//   as the probe inside its tool frame sees the tool draw the value (support/drawnprobe.h, which
//   waits a frame more and a console message);
// - the editor's frame rate as its page reports it, over a few seconds of an animated sample,
//   without the mirror and with it open, and the pictures the mirror showed meanwhile.
// The goal: the gap's p99 within one frame of the editor's page, its frame time as the page
// reports it with the mirror open, in the same run. The last line says whether it was met
// (support/verdict.h).
#include "support/drawnprobe.h"
#include "support/eventloop.h"
#include "support/mainwindow.h"
#include "support/samepixels.h"
#include "support/samples.h"
#include "support/verdict.h"

#include <app/capture/canvaspicturefeed.h>
#include <app/capture/windowcapture.h>
#include <app/contentview.h>
#include <app/mainviewplugins.h>
#include <app/mirror/framemirrorcontroller.h>
#include <app/mirror/framemirrorwindowcontroller.h>
#include <app/window/mainwindowstate.h>
#include <document/sarndocument.h>
#include <editor/session/controlediting.h>
#include <runtime/editorruntime.h>
#include <runtime/engine/rendererwebengine.h>
#include <runtime/rendererview/rendererview.h>
#include <settings/preferencesstore.h>

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::percentile;
using sarn::bench::samplePath;
using sarn::bench::waitFor;

namespace {

constexpr int controlChanges = 300;
constexpr int frameRateSeconds = 6;
// The two values the changes go between: far apart, so that each change moves most of the
// poster.
constexpr double scaleA = 0.5;
constexpr double scaleB = 0.9;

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

// How far apart two pictures are: the mean difference per channel over a grid of every eighth
// pixel across and down (0 to 255).
double distance(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return 255;
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    qint64 count = 0;
    for (int y = 0; y < first.height(); y += 8) {
        const auto *one = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *two = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); x += 8) {
            sum += std::abs(qRed(one[x]) - qRed(two[x])) +
                   std::abs(qGreen(one[x]) - qGreen(two[x])) +
                   std::abs(qBlue(one[x]) - qBlue(two[x]));
            count += 3;
        }
    }
    return count > 0 ? sum / double(count) : 255;
}

class GapRun
{
public:
    GapRun(ContentView &content, FrameMirrorController &mirror)
        : m_content(content)
        , m_feed(*content.capture()->pictureFeed())
        , m_mirrorWindow(*mirror.windowController()->window())
        , m_editorView(content.rendererView()->engine()->view())
    {
        // The canvas picture is taken as the editor's window syncs its scene for a frame.
        QObject::connect(
            m_editorView->window(), &QQuickWindow::beforeSynchronizing, &m_feed,
            [this] { m_lastSyncAt = now(); }, Qt::DirectConnection);
        const QList<SarnControl> controls = content.state().session().document()->session.controls;
        const auto scale =
            std::find_if(controls.cbegin(), controls.cend(),
                         [](const SarnControl &control) { return control.key == u"scale"; });
        if (scale == controls.cend())
            qFatal("the sample has no scale control");
        m_scale = *scale;
        m_clock.start();
        QObject::connect(&m_feed, &SarnCanvasPictureFeed::pictureChanged, &m_feed,
                         [this] { pictureCame(); });
        QObject::connect(&m_mirrorWindow, &QQuickWindow::frameSwapped, &m_mirrorWindow,
                         [this] { mirrorFrameShown(); });
    }

    // Sets the value, waits until the editor has drawn with it and the mirror has settled on its
    // picture; the picture then.
    QImage settleAt(double value)
    {
        const int before = sarn::bench::DrawnProbe::appliedIn(m_editorView);
        set(value);
        if (!waitFor([&] { return sarn::bench::DrawnProbe::appliedIn(m_editorView) > before; },
                     30000))
            qFatal("the editor never drew the value %.2f", value);
        sarn::bench::runFor(1500);
        return m_feed.picture();
    }

    // The change a value makes in the mirror's picture against a picture's own change over a
    // second with none; stops the run when the two cannot be told apart.
    void calibrate()
    {
        settleAt(scaleB);
        const QImage a = settleAt(scaleA);
        sarn::bench::runFor(1000);
        const QImage still = m_feed.picture();
        const QImage b = settleAt(scaleB);
        m_stillDistance = distance(a, still);
        m_changeDistance = distance(a, b);
        std::printf("a change moves the mirror's picture %.2f per channel; a second with none "
                    "%.2f\n",
                    m_changeDistance, m_stillDistance);
        if (m_changeDistance < 4 * m_stillDistance + 2)
            qFatal("the mirror's picture moves by itself as much as a change moves it");
    }

    // One change: the editor's time to its drawn frame and the mirror's to its shown picture.
    void change(int i)
    {
        const double value = i % 2 == 0 ? scaleA : scaleB;
        m_before = m_feed.picture();
        m_pictureChanged = false;
        m_mirrorAt = -1;
        m_lastWithoutAt = -1;
        m_firstWithAt = -1;
        const int editorBefore = sarn::bench::DrawnProbe::appliedIn(m_editorView);
        double editorAt = -1;
        const double changedAt = now();
        m_waiting = true;
        set(value);
        m_lastWithoutAt = changedAt;
        const bool shown = waitFor(
            [&] {
                if (editorAt < 0 && sarn::bench::DrawnProbe::appliedIn(m_editorView) > editorBefore)
                    editorAt = now();
                return editorAt >= 0 && m_mirrorAt >= 0;
            },
            20000);
        m_waiting = false;
        if (!shown)
            qFatal("change %d was never shown (the editor %s, the mirror %s)", i,
                   editorAt >= 0 ? "drew it" : "did not draw it",
                   m_mirrorAt >= 0 ? "showed it" : "did not show it");
        gaps.push_back(m_mirrorAt - m_lastWithoutAt);
        leastGaps.push_back(m_mirrorAt - m_firstWithAt);
        probeGaps.push_back(m_mirrorAt - editorAt);
        editorLatencies.push_back(editorAt - changedAt);
        mirrorLatencies.push_back(m_mirrorAt - changedAt);
    }

    // The mirror's shown time less the editor window's last picture without the change.
    std::vector<double> gaps;
    // Less its first picture with the change.
    std::vector<double> leastGaps;
    // Less the probe's drawn time.
    std::vector<double> probeGaps;
    std::vector<double> editorLatencies;
    std::vector<double> mirrorLatencies;

private:
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    void set(double value)
    {
        m_content.state().session().editing().setControlValue(m_scale,
                                                              SarnControlValue::fromNumber(value));
    }

    void pictureCame()
    {
        if (!m_waiting || m_pictureChanged)
            return;
        const double takenAt = m_lastSyncAt;
        m_pictureChanged = distance(m_before, m_feed.picture()) > m_changeDistance / 2;
        if (m_pictureChanged)
            m_firstWithAt = takenAt;
        else
            m_lastWithoutAt = std::max(m_lastWithoutAt, takenAt);
    }

    // The picture with the change is on the mirror's screen once its next frame is out.
    void mirrorFrameShown()
    {
        if (m_waiting && m_pictureChanged && m_mirrorAt < 0)
            m_mirrorAt = now();
    }

    ContentView &m_content;
    SarnCanvasPictureFeed &m_feed;
    QQuickWindow &m_mirrorWindow;
    QQuickItem *m_editorView;
    SarnControl m_scale;
    QElapsedTimer m_clock;
    double m_changeDistance = 0;
    double m_stillDistance = 0;
    QImage m_before;
    bool m_waiting = false;
    bool m_pictureChanged = false;
    double m_mirrorAt = -1;
    std::atomic<double> m_lastSyncAt{0};
    double m_lastWithoutAt = -1;
    double m_firstWithAt = -1;
};

void measureGap(ContentView &content, FrameMirrorController &mirror,
                sarn::bench::Verdicts &verdicts)
{
    // One frame of the editor's page as it draws with the mirror open.
    const double editorFps = reportedFrameRate(content.rendererView()->coordinator());
    if (editorFps <= 0)
        qFatal("the editor's page reported no frame rate");
    const double frameMs = 1000.0 / editorFps;
    GapRun run(content, mirror);
    run.calibrate();
    for (int i = 0; i < controlChanges; ++i)
        run.change(i);
    std::printf("%-36s p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", "editor: change to drawn",
                percentile(run.editorLatencies, 0.5), percentile(run.editorLatencies, 0.99),
                percentile(run.editorLatencies, 1));
    std::printf("%-36s p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", "mirror: change to shown",
                percentile(run.mirrorLatencies, 0.5), percentile(run.mirrorLatencies, 0.99),
                percentile(run.mirrorLatencies, 1));
    std::printf("%-36s p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms  (goal p99 <= one frame of the "
                "editor's page, %.1f ms at %.1f fps)\n",
                "gap: after the last picture without", percentile(run.gaps, 0.5),
                percentile(run.gaps, 0.99), percentile(run.gaps, 1), frameMs, editorFps);
    std::printf("%-36s p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n",
                "gap: after the first picture with", percentile(run.leastGaps, 0.5),
                percentile(run.leastGaps, 0.99), percentile(run.leastGaps, 1));
    std::printf("%-36s p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n",
                "gap: after the probe's drawn time", percentile(run.probeGaps, 0.5),
                percentile(run.probeGaps, 0.99), percentile(run.probeGaps, 1));
    verdicts.atMost(u"the mirror's page within one frame of the editor's, gap p99"_s,
                    percentile(run.gaps, 0.99), frameMs,
                    u"p99 %1 ms (p50 %2 ms)"_s.arg(percentile(run.gaps, 0.99), 0, 'f', 1)
                        .arg(percentile(run.gaps, 0.5), 0, 'f', 1),
                    u"the editor's frame %1 ms"_s.arg(frameMs, 0, 'f', 1));
}

void waitUntilShowing(FrameMirrorController &mirror)
{
    if (!waitFor([&] { return mirror.isShowingCanvas(); }, 120000))
        qFatal("the mirror never showed the canvas");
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
    std::printf("%d control changes, the mirror open beside the editor (type-poster held "
                "still):\n",
                controlChanges);
    QTemporaryDir folder;
    const QString still = sarn::bench::heldStillCopy(samplePath(u"type-poster"_s),
                                                     folder.filePath(u"type-poster.sarn"_s));
    // The probe goes in before the page makes its tool frame.
    sarn::bench::DrawnProbe probe(engine);
    probe.attachAmong(sarn::bench::rendererContainer(content));
    const int drawnBefore = probe.drawn();
    content.openSarnFile(QUrl::fromLocalFile(still));
    if (!waitFor(
            [&] {
                probe.attachAmong(sarn::bench::rendererContainer(content));
                return content.isDocumentRendered() && probe.drawn() > drawnBefore;
            },
            120000))
        qFatal("the editor's page never drew the sample");
    mirror.showFrameMirrorWindow();
    waitUntilShowing(mirror);
    sarn::bench::Verdicts verdicts;
    measureGap(content, mirror, verdicts);
    mirror.closeFrameMirrorWindow();

    std::printf("the editor's frame rate over %d s (shader-flow):\n", frameRateSeconds);
    sarn::bench::openAndWaitUntilRendered(content, samplePath(u"shader-flow"_s));
    sarn::bench::runFor(1000);
    const RendererCoordinator &coordinator = content.rendererView()->coordinator();
    const double alone = reportedFrameRate(coordinator);
    mirror.showFrameMirrorWindow();
    waitUntilShowing(mirror);
    sarn::bench::runFor(1000);
    int pictures = 0;
    const QMetaObject::Connection counting =
        QObject::connect(content.capture()->pictureFeed(), &SarnCanvasPictureFeed::pictureChanged,
                         [&] { ++pictures; });
    const double mirrored = reportedFrameRate(coordinator);
    QObject::disconnect(counting);
    std::printf("%-36s %5.1f fps\n", "editor without the mirror", alone);
    std::printf("%-36s %5.1f fps (the mirror showed %.1f pictures a second)\n",
                "editor with the mirror open", mirrored, double(pictures) / frameRateSeconds);
    mirror.closeFrameMirrorWindow();
    std::printf("load average %s", qPrintable(sarn::bench::loadAverage()));
    return verdicts.finish();
}
