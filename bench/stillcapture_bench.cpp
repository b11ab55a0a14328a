// A 4000 x 4000 still saved through the window's still flow, once in each format: the longest
// time the GUI thread's event loop was held up from the page's answer until the file is written,
// beside the bare decode and encode of the same picture (the floor of a save that runs on that
// thread: PNG is written as the page sent it, the others are decoded and encoded again).
// The last line says whether the goal was met (support/verdict.h).
// Run by hand: build/bench/stillcapture_bench
#include "support/eventloopwait.h"
#include "support/stallprobe.h"
#include "support/verdict.h"

#include <app/capture/capturedestination.h>
#include <app/capture/capturefeedbackbadge.h>
#include <app/capture/captureports.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/stillcaptureflow.h>
#include <app/window/errornotice.h>
#include <app/window/livewindowsettings.h>
#include <app/window/mainwindowstate.h>
#include <capture/captureoutput.h>
#include <document/sarndocument.h>
#include <editor/session/currentsession.h>
#include <imaging/imagedecoding.h>
#include <runtime/editorclock.h>
#include <settings/preferencesstore.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int side = 4000;
constexpr int runs = 3;

// A canvas as a tool draws it: gradients, shapes and fine lines, not noise (which no format
// compresses) nor a flat fill (which every format compresses to nothing).
QByteArray canvasPNG()
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient background(0, 0, side, side);
    background.setColorAt(0, QColor(20, 30, 60));
    background.setColorAt(1, QColor(200, 90, 40));
    painter.fillRect(image.rect(), background);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        QRadialGradient blob(QPointF((i * 733) % side, (i * 1291) % side), 150 + (i * 37) % 400);
        blob.setColorAt(0, QColor::fromHsv((i * 29) % 360, 200, 240, 200));
        blob.setColorAt(1, Qt::transparent);
        painter.setBrush(blob);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(blob.center(), blob.radius(), blob.radius());
    }
    painter.setPen(QPen(QColor(255, 255, 255, 90), 2));
    for (int y = 0; y < side; y += 24)
        painter.drawLine(0, y, side, (y * 7) % side);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The window's still flow over a renderer that keeps the requests and their answers.
class RecordingPort final : public CaptureRequestPort
{
public:
    void requestCapture(const SarnCaptureRequest &request, QObject *, Answer answer) override
    {
        requests.push_back(request);
        answers.push_back(std::move(answer));
    }
    void cancelCapture(const QUuid &) override {}
    std::vector<SarnCaptureRequest> requests;
    std::vector<Answer> answers;
};

struct Window
{
    explicit Window(const QString &folder)
        : preferences(folder + u"/preferences.ini"_s)
    {
        preferences.setExportSaveLocationRawValue(u"customFolder"_s);
        preferences.setCustomExportFolderPath(folder + u"/captures"_s);
        state.current().open(
            SarnDocument::fromData(
                R"({"title": "Bench", "ratio": "1:1", "code": "<canvas></canvas>"})",
                QUrl::fromLocalFile(folder + u"/bench.sarn"_s), SarnDocumentSource::local()),
            {});
    }

    SarnPreferencesStore preferences;
    MainWindowState state;
    LiveWindowSettings settings{state, preferences, std::nullopt};
    SarnErrorNotice notice;
    CaptureRecordingController capture;
    struct NoPanels final : CaptureFolderPanels
    {
        void chooseFolder(const QUrl &, const QString &, const QString &,
                          std::function<void(std::optional<QUrl>)> done) override
        {
            done(std::nullopt);
        }
    } panels;
    CaptureDestination destination{preferences, capture, panels, notice, EditorClock::system()};
    CaptureFeedbackBadge badge{capture, EditorClock::system()};
    RecordingPort port;
    QThreadPool work;
    StillCaptureFlow flow{
        state.current(), preferences,           settings, capture, destination, badge,
        notice,          EditorClock::system(), port,     work};
};

struct Figures
{
    double stallMs = 0;
    double saveMs = 0;
};

// One still, from the page's answer until its file is written.
Figures saveOnce(const QString &format, const QString &dataURL)
{
    QTemporaryDir folder;
    Window window(folder.path());
    window.preferences.setImageExportFormatRawValue(format);
    window.flow.requestStillCapture(true);
    const SarnCaptureRequest request = window.port.requests.back();
    const QString target = *window.capture.pendingStillCapturePath();

    sarn::test::StallProbe probe;
    probe.start();
    // The probe's first tick, so the stall measured is the answer's and not the start's.
    sarn::test::waitUntil([&] { return probe.turns() > 2; }, 1000);
    QElapsedTimer save;
    save.start();
    QMetaObject::invokeMethod(
        &window.flow,
        [&] {
            window.port.answers.back()({request.id, request.kind, dataURL, std::nullopt});
        },
        Qt::QueuedConnection);
    if (!sarn::test::waitUntil(
            [&] { return QFile::exists(target) && !window.capture.isStillCapturePending(); },
            60000))
        std::fprintf(stderr, "the still was not written: %s\n",
                     qPrintable(window.notice.message()));
    Figures figures;
    figures.saveMs = double(save.nsecsElapsed()) / 1e6;
    figures.stallMs = probe.stop();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QLoggingCategory::setFilterRules(u"kelm.sarn.viewer.window.debug=false"_s);
    const QByteArray png = canvasPNG();
    const QString dataURL = u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64());
    std::printf("a %d x %d canvas: %.1f MB of PNG, %.1f MB of data URL; medians of %d\n", side,
                side, png.size() / 1e6, dataURL.size() / 1e6, runs);
    std::vector<double> decodes;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer decode;
        decode.start();
        const std::optional<QImage> picture = sarn::decodeCapturedPNG(png);
        decodes.push_back(double(decode.nsecsElapsed()) / 1e6);
        Q_UNUSED(picture);
    }
    std::printf("bare decode of the PNG: %.0f ms\n", median(decodes));
    // The loop's own longest gap over a second with nothing to do: the noise under the stalls.
    sarn::test::StallProbe idle;
    idle.start();
    sarn::test::runEventLoop(1000); // fixed: the idle second measured
    std::printf("longest gap of the idle loop over 1 s: %.0f ms\n", idle.stop());
    std::printf("%-6s %14s %14s %16s\n", "format", "bare encode", "GUI stall", "answer to file");
    sarn::bench::Verdicts verdicts;
    for (const auto &[name, format] : {std::pair{"PNG", SarnImageExportFormat::Png},
                                       std::pair{"JPEG", SarnImageExportFormat::Jpeg},
                                       std::pair{"WebP", SarnImageExportFormat::Webp}}) {
        std::vector<double> encodes, stalls, saves;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer encode;
            encode.start();
            const QByteArray bytes = sarn::encodeStillImage(png, format);
            encodes.push_back(double(encode.nsecsElapsed()) / 1e6);
            Q_UNUSED(bytes);
            const Figures figures = saveOnce(sarn::imageExportFormatRawValue(format), dataURL);
            stalls.push_back(figures.stallMs);
            saves.push_back(figures.saveMs);
        }
        std::printf("%-6s %11.0f ms %11.0f ms %13.0f ms\n", name, median(encodes), median(stalls),
                    median(saves));
        verdicts.atMost(
            QString::fromLatin1(name) + u": a 4000 x 4000 still saved, GUI stall <= 50 ms"_s,
            median(stalls), 50, u"median %1 ms"_s.arg(median(stalls), 0, 'f', 0),
            u"the bare encode %1 ms on the GUI thread"_s.arg(median(encodes), 0, 'f', 0));
    }
    return verdicts.finish();
}
