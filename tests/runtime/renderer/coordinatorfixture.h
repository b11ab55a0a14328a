// A coordinator with a fake host and a manual clock, the render log captured, and every signal
// recorded, for the tests that drive the bridge as the web view would.
#pragma once

#include "fakescripthost.h"
#include "support/eventloopwait.h"

#include <runtime/editorclock.h>
#include <runtime/renderer/renderercoordinator.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

// Queued deliveries need an application object; one per test program.
inline QCoreApplication &testApplication()
{
    static int argc = 1;
    static char name[] = "renderer_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// The render log's lines, while one exists.
class RenderLogCapture
{
public:
    RenderLogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("kelm.sarn.viewer.render.debug=true"));
        s_current = this;
        m_previous = qInstallMessageHandler(&RenderLogCapture::handle);
    }
    ~RenderLogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }

    QStringList lines;

    qsizetype count(const QString &line) const { return lines.count(line); }
    bool containsPrefix(const QString &prefix) const
    {
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                return true;
        }
        return false;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (s_current && QByteArrayView(context.category) == "kelm.sarn.viewer.render")
            s_current->lines.append(message);
    }

    static inline RenderLogCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

class CoordinatorTest : public ::testing::Test
{
protected:
    CoordinatorTest()
    {
        testApplication();
        inputs.reloadID = QUuid::createUuid();
        inputs.previewLoadID = QUuid::createUuid();
        QObject::connect(&coordinator, &RendererCoordinator::documentRendered,
                         [this](const QUuid &id) { rendered.push_back(id); });
        QObject::connect(&coordinator, &RendererCoordinator::documentLoadFailed,
                         [this](const QUuid &id, const QString &message) {
                             failed.push_back({id, message});
                         });
        QObject::connect(&coordinator, &RendererCoordinator::controlSchemaEvent,
                         [this](const SarnControlSchemaEvent &event) { schemas.push_back(event); });
        QObject::connect(&coordinator, &RendererCoordinator::renderMetrics,
                         [this](const SarnRenderMetricsEvent &event) { metrics.push_back(event); });
        QObject::connect(&coordinator, &RendererCoordinator::overlayUIEvent,
                         [this](const SarnOverlayUIRuntimeEvent &) { ++overlayUIEvents; });
        QObject::connect(&coordinator, &RendererCoordinator::overlayGuidesEvent,
                         [this](const std::optional<SarnOverlayGuides> &guides) {
                             overlayGuides.push_back(guides);
                         });
        QObject::connect(&coordinator, &RendererCoordinator::overlayEvent,
                         [this](const SarnOverlayRuntimeEvent &event, const QUuid &loadID) {
                             overlayEvents.push_back({event, loadID});
                         });
    }

    // The view is made, reaches a window, and its page loads.
    void loadPage()
    {
        coordinator.attachHost(&host, inputs.reloadID);
        coordinator.update(inputs);
        coordinator.windowAttached();
        clock.advance(std::chrono::milliseconds(50));
        coordinator.navigationFinished();
    }
    // The page loads and answers the first probe.
    void makeViewerReady()
    {
        loadPage();
        host.settle();
        ASSERT_TRUE(coordinator.isViewerLoaded());
    }
    // The document of the load is transferred and the runtime reports it rendered.
    void renderDocument(const QByteArray &text, const QUuid &loadID)
    {
        inputs.documentBase64 = text;
        inputs.previewLoadID = loadID;
        coordinator.update(inputs);
        host.settle();
        post({{QStringLiteral("type"), QStringLiteral("document-rendered")},
              {QStringLiteral("nativeLoadID"), loadID.toString(QUuid::WithoutBraces).toUpper()}});
        deliver();
    }
    void post(const QJsonObject &body)
    {
        coordinator.receiveScriptMessage(
            QStringLiteral("sarnLog"),
            QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }
    // Runs the queued signal deliveries, once a control-schema report being read on its worker
    // (and what the page posted after it) has come back.
    void deliver()
    {
        EXPECT_TRUE(sarn::test::waitUntil([this] { return !coordinator.isReadingReport(); }, 30000))
            << "a control-schema report was never read";
        QCoreApplication::sendPostedEvents();
    }

    struct Failure
    {
        QUuid loadID;
        QString message;
    };

    ManualEditorClock clock;
    FakeScriptHost host;
    RendererCoordinator coordinator{clock};
    RendererInputs inputs;
    RenderLogCapture log;

    std::vector<QUuid> rendered;
    std::vector<Failure> failed;
    std::vector<SarnControlSchemaEvent> schemas;
    std::vector<SarnRenderMetricsEvent> metrics;
    int overlayUIEvents = 0;
    std::vector<std::optional<SarnOverlayGuides>> overlayGuides;
    std::vector<std::pair<SarnOverlayRuntimeEvent, QUuid>> overlayEvents;
};

inline QString identifierText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}
