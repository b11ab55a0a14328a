// The create page's reference image and prompt. A 4K PNG pasted into the prompt until its tile
// shows it (read, decoded by the imaging rule, scaled to 2048 pixels, written anew and previewed
// off the GUI thread), with the GUI thread's longest stall meanwhile and the bytes a request then
// sends; beside it the floor, the same decode and scale alone on one thread. Then typing into
// the prompt box of the real view, its longest stall beside a bare TextArea's.
// The last line says whether the goals were met (support/verdict.h).
//
//     QT_QPA_PLATFORM=offscreen build/bench/create_bench [rounds]
#include "support/verdict.h"

#include <home/create/homecreateflowmodel.h>
#include <home/create/homecreatereference.h>
#include <imaging/imagedecoding.h>
#include <support/referenceimages.h>
#include <support/stallprobe.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Sarn_ChromePlugin)
Q_IMPORT_QML_PLUGIN(Sarn_CreatePlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

void pasteRounds(int rounds, const QByteArray &png, sarn::bench::Verdicts &verdicts)
{
    QList<double> pipeline, stalls, floors;
    qint64 sentBytes = 0;
    qint64 bodyBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        HomeCreateFlowModel flow;
        QObject::connect(&flow, &HomeCreateFlowModel::referenceApplied,
                         [&](qint64 bytes) { sentBytes = bytes; });
        QMimeData data;
        data.setData(u"image/png"_s, png);
        sarn::test::StallProbe probe;
        QElapsedTimer clock;
        probe.start();
        clock.start();
        flow.paste(data);
        while (!flow.hasReference() && clock.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        pipeline.append(clock.nsecsElapsed() / 1e6);
        stalls.append(probe.stop());
        flow.setCanSubmit(true);
        bodyBytes =
            SarnDesktopCreateGenerationJobRequest{flow.draft().generateValue(3)}.body().size();

        // The floor: the same decode and scale, nothing else, on this thread.
        SarnImageDecodeRule rule;
        rule.autoTransform = true;
        rule.scaledSize = [](const QSize &declared) {
            return declared.scaled(sarn::kReferenceMaximumSide, sarn::kReferenceMaximumSide,
                                   Qt::KeepAspectRatio);
        };
        clock.restart();
        const std::optional<QImage> image = sarn::decodeImage(png, rule);
        floors.append(clock.nsecsElapsed() / 1e6);
        if (!image || image->width() != sarn::kReferenceMaximumSide)
            std::printf("the floor's decode failed\n");
    }
    std::printf(
        "paste of a photo-like 3840x2160 PNG (%lld bytes) to its tile: median %.1f ms (max %.1f), "
        "GUI stall median %.1f ms (max %.1f)\n",
        qlonglong(png.size()), median(pipeline),
        *std::max_element(pipeline.begin(), pipeline.end()), median(stalls),
        *std::max_element(stalls.begin(), stalls.end()));
    std::printf("  floor, decode and scale to 2048 alone: median %.1f ms\n", median(floors));
    std::printf("  sent: %lld bytes of JPEG at 2048x1152; the request body %lld bytes\n",
                qlonglong(sentBytes), qlonglong(bodyBytes));
    verdicts.atMost(u"a 4K reference image pasted to its tile <= 300 ms"_s, median(pipeline), 300,
                    u"median %1 ms of %2"_s.arg(median(pipeline), 0, 'f', 1).arg(rounds),
                    u"decode and scale alone %1 ms"_s.arg(median(floors), 0, 'f', 1));
}

// Types the text into the window's focused editor; the longest stall meanwhile.
double typeInto(QQuickWindow &window, QQuickItem *editor, const QString &text)
{
    editor->forceActiveFocus();
    // The first keys of a view make its cursor and glyphs: both views get them before the probe.
    for (const char c : QByteArrayLiteral("  "))
        QTest::keyClick(&window, c);
    QCoreApplication::processEvents();
    sarn::test::StallProbe probe;
    probe.start();
    for (const QChar c : text) {
        QTest::keyClick(&window, c.toLatin1());
        QCoreApplication::processEvents();
    }
    return probe.stop();
}

void typingRounds(sarn::bench::Verdicts &verdicts)
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    HomeCreateFlowModel flow;
    // A long prompt already there, as after a pasted description.
    QString longPrompt;
    while (longPrompt.size() < 4000)
        longPrompt += u"A dial that turns the hue, with three knobs and a slider. "_s;
    flow.setPrompt(longPrompt);
    const QString typed = u"and a second row of buttons that reset it"_s;

    const auto run = [&](const QByteArray &qml, bool bound) {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(u"bench.qml"_s));
        QScopedPointer<QObject> object(component.createWithInitialProperties(
            bound ? QVariantMap{{u"flow"_s, QVariant::fromValue(&flow)}}
                  : QVariantMap{{u"startText"_s, longPrompt}}));
        auto *window = qobject_cast<QQuickWindow *>(object.data());
        if (!window) {
            std::printf("the bench window did not load: %s\n", qPrintable(component.errorString()));
            return 0.0;
        }
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            std::printf("the bench window was never shown\n");
        QQuickItem *editor = window->findChild<QQuickItem *>(u"editor"_s);
        if (!editor)
            editor = window->findChild<QQuickItem *>(u"homeCreatePromptEditor"_s);
        return typeInto(*window, editor, typed);
    };
    const double box = run(R"(
        import QtQuick
        import Sarn.Create
        Window {
            id: window
            required property HomeCreateFlowModel flow
            width: 620; height: 260
            HomeCreatePromptBox { flow: window.flow; width: 425; height: 220 }
        })",
                           true);
    const double floor = run(R"(
        import QtQuick
        import QtQuick.Controls
        Window {
            id: window
            required property string startText
            width: 620; height: 260
            ScrollView {
                width: 350; height: 180
                TextArea { objectName: "editor"; text: window.startText; wrapMode: TextEdit.Wrap }
            }
        })",
                             false);
    std::printf("typing %lld characters after a %lld-character prompt: longest GUI stall %.1f ms "
                "in the prompt box (floor, a bare TextArea: %.1f ms)\n",
                qlonglong(typed.size()), qlonglong(longPrompt.size()), box, floor);
    verdicts.atMost(u"typing after a long prompt, GUI stall <= 16 ms"_s, box, 16,
                    sarn::bench::figureText(box, " ms"),
                    u"a bare TextArea %1 ms"_s.arg(floor, 0, 'f', 1));
}

// A photo-like 4K picture: gradients with a little noise, as a camera or a render gives.
QByteArray photoLikePNG()
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 29) - 4;
            line[x] = qRgb(std::clamp(x * 255 / 3840 + noise, 0, 255),
                           std::clamp(y * 255 / 2160 + noise, 0, 255),
                           std::clamp(128 + (x - y) * 64 / 3840 + noise, 0, 255));
        }
    }
    return sarn::test::encodedPicture(image, "png");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    sarn::bench::Verdicts verdicts;
    pasteRounds(rounds, photoLikePNG(), verdicts);
    typingRounds(verdicts);
    return verdicts.finish();
}
