// The renderer view's timings, run by hand under an X server (xvfb-run ./renderer_bench):
// for each bundled sample, the time from handing the document to the view until the runtime
// reports it rendered, beside the floor of the same engine loading the tool's own HTML into a bare
// web view; then the latency of a control change, from the native update until the runtime has
// applied it (a probe evaluated after the update returns: the page runs scripts in order).
#include <document/sarndocument.h>
#include <runtime/engine/webengineenvironment.h>
#include <runtime/rendererview/rendererview.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int loadRuns = 5;
constexpr int controlChanges = 500;

QString samplePath(const QString &name)
{
    return QDir(QStringLiteral(SARN_SOURCE_DIR))
        .filePath(u"resources/samples/"_s + name + u".sarn"_s);
}

QByteArray sampleBytes(const QString &name)
{
    QFile file(samplePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample %s", qPrintable(name));
    return file.readAll();
}

QString payloadOf(const QString &name, const QByteArray &bytes)
{
    return QString::fromLatin1(SarnDocument::fromData(bytes, QUrl::fromLocalFile(samplePath(name)),
                                                      SarnDocumentSource::local())
                                   .rendererPayload());
}

QString toolHtmlOf(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object().value(u"code"_s).toString();
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[index];
}

// Runs the event loop as the application does. QTest::qWaitFor sleeps 10 ms between passes, and
// the engine's browser side runs on this thread: every step of a navigation and every script
// answer would wait for the next pass, which measured the waiting rather than the renderer. The
// heartbeat keeps the deadline checked when nothing else happens.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer heartbeat;
    heartbeat.start(50);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Milliseconds from handing the document to a freshly made view until "document-rendered".
double coordinatorLoad(QQuickWindow &window, QQmlEngine &qml, const QString &payload)
{
    RendererView view(qml, window.contentItem());
    view.setViewerResourceRoot(QStringLiteral(SARN_SOURCE_DIR "/src/runtime"));
    bool rendered = false;
    QObject::connect(&view.coordinator(), &RendererCoordinator::documentRendered,
                     [&](const QUuid &) { rendered = true; });
    QElapsedTimer timer;
    timer.start();
    view.showDocument(payload, QUuid::createUuid());
    if (!waitFor([&] { return rendered; }))
        qFatal("the document was never rendered");
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds for a bare web view of the same engine to load the tool's HTML.
double bareLoad(QQuickWindow &window, QQmlEngine &qml, const QString &html)
{
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nimport QtWebEngine\nWebEngineView {\n"
                      "    property int loads: 0\n"
                      "    onLoadingChanged: info => {\n"
                      "        if (info.status === WebEngineView.LoadSucceededStatus) loads++;\n"
                      "    }\n}\n",
                      QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
    if (!item)
        qFatal("no bare view: %s", qPrintable(component.errorString()));
    item->setParentItem(window.contentItem());
    item->setSize(window.contentItem()->size());
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(item.get(), "loadHtml", Q_ARG(QString, html),
                              Q_ARG(QUrl, QUrl(u"about:blank"_s)));
    if (!waitFor([&] { return item->property("loads").toInt() > 0; }))
        qFatal("the bare view never loaded");
    return double(timer.nsecsElapsed()) / 1e6;
}

void controlLatency(QQuickWindow &window, QQmlEngine &qml, const QString &payload)
{
    RendererView view(qml, window.contentItem());
    view.setViewerResourceRoot(QStringLiteral(SARN_SOURCE_DIR "/src/runtime"));
    bool rendered = false;
    QObject::connect(&view.coordinator(), &RendererCoordinator::documentRendered,
                     [&](const QUuid &) { rendered = true; });
    view.showDocument(payload, QUuid::createUuid());
    if (!waitFor([&] { return rendered; }))
        qFatal("the document was never rendered");
    // The probe alone, for the cost of one evaluation while the tool animates.
    for (const bool withChange : {false, true}) {
        std::vector<double> latencies;
        for (int i = 0; i < controlChanges; ++i) {
            bool applied = false;
            QElapsedTimer timer;
            timer.start();
            if (withChange)
                view.coordinator().sendControlUpdate(SarnControlUpdate(
                    {{u"scale"_s, SarnControlValue::fromNumber(0.5 + 0.4 * double(i % 50) / 50)}}));
            view.engine()->evaluate(
                u"1"_s, [&](const RendererWebEngine::ScriptResult &) { applied = true; });
            if (!waitFor([&] { return applied; }, 10000))
                qFatal("a control change was never applied");
            latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("%s, %d times: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    withChange ? "control change to applied" : "probe evaluation alone",
                    controlChanges, percentile(latencies, 0.5), percentile(latencies, 0.99),
                    percentile(latencies, 1));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never shown");
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/qt/qml"_s);

    // The engine's first page pays for its process start; neither side should carry it.
    bareLoad(window, qml, u"<p>warm up</p>"_s);

    std::printf("load to rendered, median of %d fresh views (ms)\n", loadRuns);
    std::printf("%-16s %12s %12s\n", "sample", "view", "bare floor");
    for (const char *name : {"canvas-garden", "shader-flow", "type-poster"}) {
        const QByteArray bytes = sampleBytes(QString::fromUtf8(name));
        const QString payload = payloadOf(QString::fromUtf8(name), bytes);
        const QString html = toolHtmlOf(bytes);
        std::vector<double> viewTimes;
        std::vector<double> bareTimes;
        for (int run = 0; run < loadRuns; ++run) {
            viewTimes.push_back(coordinatorLoad(window, qml, payload));
            bareTimes.push_back(bareLoad(window, qml, html));
        }
        std::printf("%-16s %12.1f %12.1f\n", name, percentile(viewTimes, 0.5),
                    percentile(bareTimes, 0.5));
    }
    controlLatency(window, qml, payloadOf(u"type-poster"_s, sampleBytes(u"type-poster"_s)));
    return 0;
}
