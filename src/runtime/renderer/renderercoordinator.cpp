#include "renderercoordinator.h"

#include "documenttransfer.h"
#include "outboundsenders.h"
#include "pagestate.h"
#include "renderlog.h"
#include "scriptrunner.h"
#include "transferscripts.h"
#include "viewerpage.h"
#include "viewerreadiness.h"

#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

RendererCoordinator::RendererCoordinator(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_runner(std::make_unique<ScriptRunner>())
    , m_pageState(std::make_unique<PageState>(*m_runner))
{
    m_transfer = std::make_unique<DocumentTransfer>(
        *m_runner, DocumentTransfer::Hooks{[this] { m_isDocumentRendered = false; },
                                           [this] { scheduleAfterDispatch(); }});
    m_readiness = std::make_unique<ViewerReadiness>(
        *m_runner, m_clock, this, [this](const QString &reason) { handleViewerReady(reason); });
    OutboundSenders::Hooks hooks;
    hooks.viewerLoaded = [this] { return m_isViewerLoaded; };
    hooks.documentRendered = [this] { return m_isDocumentRendered; };
    hooks.captureFailed = [this](const SarnCaptureEvent &event) {
        deliverLater([this, event] { Q_EMIT captureEvent(event); });
    };
    hooks.recordingFailed = [this](const SarnVideoRecordingEvent &event) {
        deliverLater([this, event] { Q_EMIT videoRecordingEvent(event); });
    };
    hooks.webExportFailed = [this](const RendererWebExportEvent &event) {
        deliverLater([this, event] { Q_EMIT webExportEvent(event); });
    };
    m_senders = std::make_unique<OutboundSenders>(*m_runner, std::move(hooks));
}

RendererCoordinator::~RendererCoordinator() = default;

void RendererCoordinator::setViewerResourceRoot(const QString &resourceRoot)
{
    m_resourceRoot = resourceRoot;
}

RendererAppearance RendererCoordinator::appearanceMode() const
{
    return m_pageState->appearance();
}

std::optional<QUuid> RendererCoordinator::activeLoadID() const
{
    return m_transfer->activeLoadID();
}

void RendererCoordinator::attachHost(ScriptHost *host, const QUuid &reloadID)
{
    sarn::logRender(u"renderer web view made"_s);
    m_runner->setHost(host);
    m_reloadID = reloadID;
    m_dismantled = false;
}

void RendererCoordinator::windowAttached()
{
    sarn::logRender(u"container attached"_s);
    m_clock.schedule(50ms, this, [this] {
        if (m_runner->host() && !m_hasLoadedLocalViewer)
            loadLocalViewer();
    });
}

void RendererCoordinator::windowDetached()
{
    stopPreviewExecution();
}

void RendererCoordinator::update(const RendererInputs &inputs)
{
    m_opensFrameInNewWindow = inputs.opensFrameInNewWindow;
    m_previewLoadID = inputs.previewLoadID;
    if (!m_runner->host())
        return;

    m_pageState->applyAppearance(inputs.appearanceMode, false);
    m_pageState->applyGridSettings(inputs.gridSettings, false);
    m_pageState->applyRenderSettings(inputs.renderSettings, false);
    m_pageState->applyOverlayEditing(inputs.allowsOverlayEditing, false);

    if (m_reloadID != inputs.reloadID) {
        m_reloadID = inputs.reloadID;
        reloadViewer(inputs.documentBase64, inputs.projectorUpdate, inputs.previewLoadID);
        return;
    }

    m_transfer->load(inputs.documentBase64, inputs.previewLoadID, m_isViewerLoaded);
    m_senders->sendControlUpdate(inputs.controlUpdate);
    m_senders->sendControlAction(inputs.controlActionUpdate);
    m_senders->sendAssetUpdate(inputs.assetUpdate);
    m_senders->sendAssetPlayback(inputs.assetPlaybackUpdate);
    m_senders->sendWebcamCommand(inputs.webcamCommand);
    m_senders->sendTypographyUpdate(inputs.typographyUpdate);
    m_senders->sendOverlayUpdate(inputs.overlayUpdate);
    m_senders->sendOverlayCommand(inputs.overlayCommand);
    m_senders->sendProjectorUpdate(inputs.projectorUpdate);
    m_senders->requestCapture(inputs.captureRequest);
    m_senders->sendVideoRecordingCommand(inputs.videoRecordingCommand);
    m_senders->requestWebExport(inputs.webExportRequest);
}

void RendererCoordinator::reloadViewer(const std::optional<QString> &text,
                                       const std::optional<SarnProjectorUpdate> &projectorUpdate,
                                       const QUuid &loadID)
{
    m_readiness->reset();
    m_transfer->reset(text, loadID);
    m_isViewerLoaded = false;
    m_isDocumentRendered = false;
    m_senders->resetForNewPage(projectorUpdate);
    m_pageState->forgetApplied();
    m_hasLoadedLocalViewer = false;
    loadLocalViewer();
}

void RendererCoordinator::loadLocalViewer()
{
    ScriptHost *host = m_runner->host();
    if (!host)
        return;
    m_hasLoadedLocalViewer = true;
    const sarn::ViewerPageLoad page =
        sarn::prepareViewerPage(m_resourceRoot, m_pageState->appearance());
    sarn::logRender(page.logLine);
    host->loadPage(page.html, page.resourceFolder);
}

void RendererCoordinator::dismantle()
{
    stopPreviewExecution();
    m_dismantled = true;
    if (ScriptHost *host = m_runner->host()) {
        host->stop();
        host->loadPage(QString(), QString());
    }
    m_runner->setHost(nullptr);
}

void RendererCoordinator::stopPreviewExecution()
{
    m_runner->run(sarn::stopExecutionScript(), [](const ScriptOutcome &outcome) {
        if (outcome.error())
            sarn::logRender(u"stop preview execution failed: "_s + *outcome.error());
    });
}

void RendererCoordinator::navigationStarted()
{
    sarn::logRender(u"didStart provisional"_s);
}

void RendererCoordinator::navigationCommitted()
{
    sarn::logRender(u"didCommit navigation"_s);
}

void RendererCoordinator::navigationFinished()
{
    if (m_dismantled || !m_runner->host())
        return;
    sarn::logRender(u"didFinish navigation"_s);
    m_pageState->forceAll();
    m_pageState->installRenderMetricsObserver();
    m_readiness->start(u"didFinish"_s);
}

void RendererCoordinator::navigationFailed(const QString &error, bool provisional)
{
    sarn::logRender(
        (provisional ? u"didFail provisional navigation: "_s : u"didFail navigation: "_s) + error);
}

void RendererCoordinator::renderProcessTerminated()
{
    sarn::logRender(u"web content process terminated"_s);
    deliverLater([this] { Q_EMIT pageProcessEnded(); });
}

void RendererCoordinator::offerFrameWindow()
{
    deliverLater([this] {
        if (m_opensFrameInNewWindow)
            Q_EMIT openFrameInNewWindowRequested();
    });
}

void RendererCoordinator::handleViewerReady(const QString &reason)
{
    if (!m_isViewerLoaded)
        sarn::logRender(u"viewer ready: "_s + reason);
    m_isViewerLoaded = true;
    m_pageState->forceAllButAppearance();
    m_pageState->installRenderMetricsObserver();
    m_transfer->startHeld(m_previewLoadID);
    if (const auto projectorUpdate = m_senders->heldProjectorUpdate())
        m_senders->sendProjectorUpdate(projectorUpdate);
    logPageSnapshot(reason);
}

void RendererCoordinator::scheduleAfterDispatch()
{
    // A resize once the runtime has laid the document out, and, while the render log is on,
    // descriptions of the page as it settles.
    m_clock.schedule(420ms, this, [this] { m_runner->run(sarn::resizePulseScript()); });
    const std::chrono::milliseconds delays[] = {150ms, 650ms, 1400ms, 2400ms};
    for (int i = 0; i < 4; ++i) {
        m_clock.schedule(delays[i], this,
                         [this, i] { logPageSnapshot(u"afterLoad-"_s + QString::number(i + 1)); });
    }
}

void RendererCoordinator::logPageSnapshot(const QString &label)
{
    if (!lcRender().isDebugEnabled())
        return;
    m_runner->run(sarn::pageSnapshotScript(label), [label](const ScriptOutcome &outcome) {
        if (outcome.error()) {
            sarn::logRender(u"inspect error ["_s + label + u"]: "_s + *outcome.error());
            return;
        }
        const QVariant &value = outcome.value();
        const QString description =
            value.isValid() && !value.isNull()
                ? QString::fromUtf8(
                      QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact))
                : u"nil"_s;
        sarn::logRender(u"inspect ["_s + label + u"]: "_s + description);
    });
}
