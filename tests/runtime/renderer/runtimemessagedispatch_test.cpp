#include "coordinatorfixture.h"

#include <runtime/renderer/runtimemessage.h>

#include <QJsonArray>

#include <memory>

// Named after the file, so files compiled together keep their helpers apart.
namespace runtimemessagedispatch_test {

using namespace Qt::Literals::StringLiterals;

const QString bufferMarker = u"window.sarnBridge.beginLoad("_s;

QJsonObject controlSchema(const QString &loadID)
{
    return {{u"type"_s, u"control-schema"_s},
            {u"nativeLoadID"_s, loadID},
            {u"cfg"_s, QJsonObject{{u"speed"_s, QJsonObject{{u"value"_s, 1}}}}}};
}

struct StaleCase
{
    const char *name;
    QJsonObject body; // "<active>" and "<active-lower>" stand for the active identifier
    bool accepted;
    QString logLine;
};

void PrintTo(const StaleCase &row, std::ostream *out)
{
    *out << row.name;
}

class LoadIdentifiers : public CoordinatorTest, public ::testing::WithParamInterface<StaleCase>
{};

const QString otherLoad = u"0D9B3C7E-2F7A-4C1B-9E8F-6A5D4C3B2A10"_s;

TEST_P(LoadIdentifiers, messagesOfAnotherDocumentLoadAreDropped)
{
    const StaleCase &row = GetParam();
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    host.settle();
    const QString active = identifierText(inputs.previewLoadID);
    QJsonObject body = row.body;
    for (const QString &key : body.keys()) {
        if (body.value(key) == u"<active>"_s)
            body.insert(key, active);
        else if (body.value(key) == u"<active-lower>"_s)
            body.insert(key, active.toLower());
    }
    post(body);
    deliver();
    const bool delivered = !rendered.empty() || !schemas.empty() || !failed.empty() ||
                           overlayUIEvents > 0 || !metrics.empty() || !overlayEvents.empty() ||
                           !overlayGuides.empty();
    EXPECT_EQ(delivered, row.accepted);
    if (!row.logLine.isEmpty()) {
        EXPECT_EQ(log.count(row.logLine), 1) << log.lines.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, LoadIdentifiers,
    ::testing::Values(
        StaleCase{"rendered, current",
                  {{u"type"_s, u"document-rendered"_s}, {u"nativeLoadID"_s, u"<active>"_s}},
                  true,
                  {}},
        StaleCase{"rendered, in lower case",
                  {{u"type"_s, u"document-rendered"_s}, {u"nativeLoadID"_s, u"<active-lower>"_s}},
                  true,
                  {}},
        StaleCase{"rendered, loadID only",
                  {{u"type"_s, u"document-rendered"_s}, {u"loadID"_s, u"<active>"_s}},
                  true,
                  {}},
        StaleCase{"rendered, another load",
                  {{u"type"_s, u"document-rendered"_s}, {u"nativeLoadID"_s, otherLoad}},
                  false,
                  u"ignored stale document-rendered loadID="_s + otherLoad},
        StaleCase{"rendered, no load",
                  {{u"type"_s, u"document-rendered"_s}},
                  false,
                  u"ignored stale document-rendered loadID="_s},
        StaleCase{"schema, current", controlSchema(u"<active>"_s), true, {}},
        StaleCase{"schema, another load", controlSchema(otherLoad.toLower()), false,
                  u"ignored stale control-schema loadID="_s + otherLoad},
        StaleCase{"load error, another load",
                  {{u"type"_s, u"native-load-error"_s}, {u"nativeLoadID"_s, otherLoad}},
                  false,
                  {}},
        StaleCase{"load error, loadID only",
                  {{u"type"_s, u"native-load-error"_s}, {u"loadID"_s, u"<active>"_s}},
                  false,
                  {}},
        StaleCase{"overlay interface state, current",
                  {{u"type"_s, u"overlay-ui-state"_s}, {u"loadID"_s, u"<active>"_s}},
                  true,
                  {}},
        StaleCase{"overlay interface state, another load",
                  {{u"type"_s, u"overlay-ui-state"_s}, {u"loadID"_s, otherLoad}},
                  false,
                  u"ignored stale overlay-ui-state loadID="_s + otherLoad},
        // A canvas edit must name the load it was made on.
        StaleCase{"overlay state, current",
                  {{u"type"_s, u"overlay-state"_s},
                   {u"state"_s, QJsonObject()},
                   {u"nativeLoadID"_s, u"<active>"_s}},
                  true,
                  {}},
        StaleCase{"overlay state, no load",
                  {{u"type"_s, u"overlay-state"_s}, {u"state"_s, QJsonObject()}},
                  false,
                  u"ignored stale overlay-state loadID="_s},
        StaleCase{"overlay state, another load",
                  {{u"type"_s, u"overlay-state"_s},
                   {u"state"_s, QJsonObject()},
                   {u"loadID"_s, otherLoad}},
                  false,
                  u"ignored stale overlay-state loadID="_s + otherLoad},
        // Guides are drawn over the canvas of their own load only.
        StaleCase{"overlay guides, current",
                  {{u"type"_s, u"overlay-guides"_s},
                   {u"guides"_s, QJsonValue::Null},
                   {u"nativeLoadID"_s, u"<active>"_s}},
                  true,
                  {}},
        StaleCase{"overlay guides, no load",
                  {{u"type"_s, u"overlay-guides"_s}, {u"guides"_s, QJsonValue::Null}},
                  false,
                  {}},
        StaleCase{"overlay guides, another load",
                  {{u"type"_s, u"overlay-guides"_s},
                   {u"guides"_s, QJsonValue::Null},
                   {u"nativeLoadID"_s, otherLoad}},
                  false,
                  u"ignored stale overlay-guides loadID="_s + otherLoad},
        StaleCase{"metrics, malformed load",
                  {{u"type"_s, u"render-metrics"_s}, {u"nativeLoadID"_s, 7}},
                  false,
                  u"ignored stale render-metrics loadID="_s},
        StaleCase{"metrics without a load",
                  {{u"type"_s, u"render-metrics"_s}, {u"width"_s, 10}},
                  true,
                  {}}));

TEST_F(CoordinatorTest, aCanvasEditReachesItsOwnerWithTheLoadItWasMadeOn)
{
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    host.settle();
    const QString active = identifierText(inputs.previewLoadID);
    const QJsonObject state{
        {u"textOverlays"_s, QJsonArray{QJsonObject{{u"id"_s, u"t"_s}, {u"text"_s, u"Hi"_s}}}},
        {u"overlayLayerOrder"_s, QJsonArray{u"post-effects"_s, u"sarn-layer"_s, u"t"_s}}};
    post({{u"type"_s, u"overlay-state"_s},
          {u"state"_s, state},
          {u"reason"_s, u"sync"_s},
          {u"nativeLoadID"_s, active}});
    // Without a state object there is nothing to apply.
    post(
        {{u"type"_s, u"overlay-state"_s}, {u"reason"_s, u"update"_s}, {u"nativeLoadID"_s, active}});
    EXPECT_TRUE(overlayEvents.empty()) << "delivered only from the event loop";
    deliver();
    ASSERT_EQ(overlayEvents.size(), 1u);
    EXPECT_EQ(overlayEvents.front().second, inputs.previewLoadID);
    EXPECT_EQ(overlayEvents.front().first.reason, u"sync"_s);
    EXPECT_EQ(overlayEvents.front().first.state, SarnOverlayState::fromObject(state));
}

TEST_F(CoordinatorTest, aRenderedDocumentReleasesHeldUpdatesBeforeItsOwnerHearsOfIt)
{
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    coordinator.send(SarnControlUpdate({{u"a"_s, SarnControlValue::fromBool(true)}}));
    host.settle();
    EXPECT_FALSE(coordinator.isDocumentRendered());

    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    EXPECT_TRUE(coordinator.isDocumentRendered());
    EXPECT_EQ(host.count(u"[\"a\",true]"_s), 1);
    EXPECT_TRUE(rendered.empty());
    deliver();
    EXPECT_EQ(rendered, std::vector<QUuid>{inputs.previewLoadID});
}

TEST_F(CoordinatorTest, aDocumentThePageCouldNotTakeIsReportedAsFailedAndSentAgain)
{
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    host.settle();
    post({{u"type"_s, u"native-load-error"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)},
          {u"message"_s, u"The preview was not ready."_s}});
    deliver();
    EXPECT_TRUE(rendered.empty());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].loadID, inputs.previewLoadID);
    EXPECT_EQ(failed[0].message, u"The preview was not ready."_s);
    EXPECT_FALSE(coordinator.isDocumentRendered());

    // The runtime announcing itself again is enough to send it once more, and so is an update.
    post({{u"type"_s, u"viewer-ready"_s}});
    host.settle();
    EXPECT_EQ(host.count(bufferMarker), 2);
}

TEST_F(CoordinatorTest, aDocumentThatDidNotRenderIsReportedWithItsStatusAndNothingIsFlushed)
{
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    coordinator.send(SarnControlUpdate({{u"a"_s, SarnControlValue::fromBool(true)}}));
    host.settle();
    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)},
          {u"status"_s, u"invalid-json"_s}});
    deliver();
    EXPECT_TRUE(rendered.empty());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].message,
              u"The preview could not render the document (status \"invalid-json\")."_s);
    EXPECT_EQ(host.count(u"[\"a\","_s), 0);

    coordinator.update(inputs);
    host.settle();
    EXPECT_EQ(host.count(bufferMarker), 2);
}

TEST_F(CoordinatorTest, messagesThatAreNotAcceptedAreOnlyLogged)
{
    makeViewerReady();
    log.lines.clear();
    post({{u"type"_s, u"Document-Rendered"_s}});
    post({{u"type"_s, u"render-metrics"_s}, {u"padding"_s, QString(1 << 20, u'x')}});
    coordinator.receiveScriptMessage(u"sarnLog"_s, u"not json"_s);
    coordinator.receiveScriptMessage(u"otherHandler"_s, u"{\"type\":\"viewer-ready\"}"_s);
    deliver();
    EXPECT_TRUE(metrics.empty());
    EXPECT_EQ(log.lines,
              (QStringList{u"JS: dropped a message of unknown type \"Document-Rendered\""_s,
                           u"JS: dropped a render-metrics message of 1048614 characters"_s,
                           u"JS: not json"_s}));
}

TEST_F(CoordinatorTest, aBodyTheEngineReadGoesToDispatchUnderTheCapsOfItsText)
{
    makeViewerReady();
    log.lines.clear();
    const QJsonObject metricsBody{
        {u"type"_s, u"render-metrics"_s}, {u"width"_s, 640}, {u"height"_s, 360}};
    coordinator.receiveScriptMessage(u"sarnLog"_s, metricsBody, 48);
    coordinator.receiveScriptMessage(u"sarnLog"_s, QJsonObject{{u"type"_s, u"overlay-ui-state"_s}},
                                     sarn::runtimeMessageCap + 1);
    coordinator.receiveScriptMessage(u"otherHandler"_s, metricsBody, 48);
    deliver();
    ASSERT_EQ(metrics.size(), 1u);
    EXPECT_EQ(metrics[0].size, SarnRenderSize::positive(640, 360));
    EXPECT_EQ(overlayUIEvents, 0);
    EXPECT_EQ(log.lines,
              QStringList{u"JS: dropped a overlay-ui-state message of 1048577 characters"_s});
}

TEST_F(CoordinatorTest, largeMediaMessagesAreAcceptedAndLoggedShort)
{
    makeViewerReady();
    const SarnCaptureRequest request(SarnCaptureRequest::Kind::Still);
    coordinator.requestCapture(request, &coordinator, [](const SarnCaptureEvent &) {});
    host.settle();
    log.lines.clear();
    const QString dataURL = u"data:image/png;base64,"_s + QString(2 << 20, u'A');
    post({{u"type"_s, u"capture-snapshot"_s},
          {u"requestID"_s, identifierText(request.id)},
          {u"dataUrl"_s, dataURL}});
    deliver();
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().startsWith(u"JS: {\"dataURL\":\"<data-url 2097174 chars>\""_s))
        << log.lines.first().toStdString();
}

TEST_F(CoordinatorTest, eventsReachTheirReceiversInTheOrderThePagePostedThem)
{
    makeViewerReady();
    std::vector<QString> order;
    QObject::connect(&coordinator, &RendererCoordinator::renderMetrics,
                     [&](const SarnRenderMetricsEvent &) { order.push_back(u"metrics"_s); });
    QObject::connect(&coordinator, &RendererCoordinator::overlayUIEvent,
                     [&](const SarnOverlayUIRuntimeEvent &) { order.push_back(u"overlay"_s); });
    post({{u"type"_s, u"overlay-ui-state"_s}});
    post({{u"type"_s, u"render-metrics"_s}});
    post({{u"type"_s, u"overlay-ui-state"_s}});
    EXPECT_TRUE(order.empty());
    deliver();
    EXPECT_EQ(order, (std::vector<QString>{u"overlay"_s, u"metrics"_s, u"overlay"_s}));
}

// A tool's report of its controls may be a megabyte: it is read off the window's thread, and what
// the page posted after it waits for it.
TEST_F(CoordinatorTest, aControlSchemaReportIsReadLaterAndKeepsItsPlaceAmongTheMessages)
{
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    host.settle();
    std::vector<QString> order;
    QObject::connect(&coordinator, &RendererCoordinator::controlSchemaEvent,
                     [&](const SarnControlSchemaEvent &) { order.push_back(u"schema"_s); });
    QObject::connect(&coordinator, &RendererCoordinator::overlayUIEvent,
                     [&](const SarnOverlayUIRuntimeEvent &) { order.push_back(u"overlay"_s); });
    QObject::connect(&coordinator, &RendererCoordinator::documentRendered,
                     [&](const QUuid &) { order.push_back(u"rendered"_s); });
    post({{u"type"_s, u"overlay-ui-state"_s}});
    post(controlSchema(identifierText(inputs.previewLoadID)));
    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    post({{u"type"_s, u"overlay-ui-state"_s}});
    EXPECT_TRUE(coordinator.isReadingReport());
    // Held behind the report, the rendered document has not been taken yet either.
    EXPECT_FALSE(coordinator.isDocumentRendered());
    deliver();
    EXPECT_EQ(order,
              (std::vector<QString>{u"overlay"_s, u"schema"_s, u"rendered"_s, u"overlay"_s}));
    ASSERT_EQ(schemas.size(), 1u);
    EXPECT_EQ(schemas[0].loadID, inputs.previewLoadID);
}

TEST_F(CoordinatorTest, aControlSchemaReportReadAfterTheNextDocumentWasSentIsDropped)
{
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    host.settle();
    const QUuid reported = inputs.previewLoadID;
    post(controlSchema(identifierText(reported)));
    // Another document goes to the page before the report has been read.
    inputs.documentBase64 = "another"_ba;
    inputs.previewLoadID = QUuid::createUuid();
    coordinator.update(inputs);
    ASSERT_EQ(coordinator.activeLoadID(), inputs.previewLoadID);
    deliver();
    EXPECT_TRUE(schemas.empty());
    EXPECT_EQ(log.count(u"ignored stale control-schema loadID="_s + identifierText(reported)), 1)
        << log.lines.join(u'\n').toStdString();
}

TEST_F(CoordinatorTest, aReportBeingReadAndTheMessagesBehindItGoWithThePage)
{
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    host.settle();
    post(controlSchema(identifierText(inputs.previewLoadID)));
    post({{u"type"_s, u"render-metrics"_s}});
    coordinator.dismantle();
    EXPECT_FALSE(coordinator.isReadingReport());
    deliver();
    EXPECT_TRUE(schemas.empty());
    EXPECT_TRUE(metrics.empty());
}

TEST(RendererCoordinatorLifetime, eventsOfACoordinatorThatIsGoneAreNeverDelivered)
{
    testApplication();
    ManualEditorClock clock;
    FakeScriptHost host;
    auto coordinator = std::make_unique<RendererCoordinator>(clock);
    int delivered = 0;
    QObject::connect(coordinator.get(), &RendererCoordinator::renderMetrics,
                     [&](const SarnRenderMetricsEvent &) { ++delivered; });
    coordinator->attachHost(&host, QUuid::createUuid());
    coordinator->receiveScriptMessage(u"sarnLog"_s, u"{\"type\":\"render-metrics\"}"_s);
    coordinator.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(delivered, 0);
}

TEST_F(CoordinatorTest, aDismantledViewHearsNoMoreMessages)
{
    makeViewerReady();
    coordinator.dismantle();
    post({{u"type"_s, u"render-metrics"_s}});
    deliver();
    EXPECT_TRUE(metrics.empty());
}

} // namespace runtimemessagedispatch_test
