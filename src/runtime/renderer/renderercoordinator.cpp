#include "renderercoordinator.h"

#include "capturecommands.h"
#include "documenttransfer.h"
#include "outboundcommands.h"
#include "pagememorywatch.h"
#include "pagereplacement.h"
#include "pageresponsiveness.h"
#include "pagestate.h"
#include "renderlog.h"
#include "runtimemessage.h"
#include "runtimemessagedispatch.h"
#include "scriptrunner.h"
#include "sparepagesource.h"
#include "transferscripts.h"
#include "viewerpage.h"
#include "viewerreadiness.h"
#include "webexportcommands.h"

#include <document/recordidentifier.h>

#include <QJsonDocument>

#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

RendererCoordinator::RendererCoordinator(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_runner(std::make_unique<ScriptRunner>())
    , m_pageState(std::make_unique<PageState>(*m_runner))
{
    m_responsiveness = std::make_unique<PageResponsiveness>(*m_runner, m_clock, this);
    connect(m_responsiveness.get(), &PageResponsiveness::stopped, this,
            [this] { endStoppedPage(PageEndReason::StoppedResponding); });
    m_memory = std::make_unique<PageMemoryWatch>(*m_runner, m_clock, this);
    connect(m_memory.get(), &PageMemoryWatch::exceeded, this, [this](qint64 residentBytes) {
        sarn::logRender(u"the page holds "_s + QString::number(residentBytes >> 20) +
                        u" MiB, past its cap of "_s +
                        QString::number(PageMemoryWatch::cap() >> 20) + u" MiB"_s);
        endStoppedPage(PageEndReason::TooMuchMemory);
    });
    // The parts see the coordinator only as the reports they make.
    m_transfer = std::make_unique<DocumentTransfer>(*m_runner,
                                                    static_cast<DocumentTransferReports &>(*this));
    m_readiness = std::make_unique<ViewerReadiness>(*m_runner, m_clock, this);
    connect(m_readiness.get(), &ViewerReadiness::ready, this,
            [this](const QString &reason) { handleViewerReady(reason); });
    m_commands = std::make_unique<OutboundCommands>(*m_runner, *this);
    m_captures = std::make_unique<CaptureCommands>(*m_runner, *this,
                                                   static_cast<CaptureCommandReports &>(*this));
    m_webExports = std::make_unique<WebExportCommands>(*m_runner, *this,
                                                       static_cast<WebExportReports &>(*this));
    m_messages = new RuntimeMessageDispatch(*m_transfer, *m_commands, *m_captures,
                                            static_cast<RuntimePageReports &>(*this), this);
    forwardPageSignals();
}

void RendererCoordinator::transferStarted()
{
    m_isDocumentRendered = false;
    m_isPageFresh = false;
    // From the moment a tool is handed over, it may hold the page's thread for good, or take all
    // the memory it can.
    watchPage();
}

void RendererCoordinator::transferDispatched()
{
    scheduleAfterDispatch();
}

void RendererCoordinator::captureAnswered(const SarnCaptureEvent &event)
{
    deliverLater([this, event] { m_captures->deliverAnswer(event); });
}

void RendererCoordinator::viewerReported()
{
    if (m_runner->host())
        handleViewerReady(u"viewer-ready"_s);
}

void RendererCoordinator::documentRenderReported(bool rendered)
{
    m_isDocumentRendered = rendered;
    if (rendered && m_runner->host())
        m_commands->flushHeld(RecordWait::RenderedDocument);
}

void RendererCoordinator::exportAnswerReady(const SarnWebExportEvent &answer)
{
    deliverLater([this, answer] { Q_EMIT webExportAnswered(answer); });
}

bool RendererCoordinator::takeWebExportAnswer(const QJsonObject &body)
{
    return m_webExports->takeAnswer(body);
}

void RendererCoordinator::forwardPageSignals()
{
    using D = RuntimeMessageDispatch;
    using C = RendererCoordinator;
    connect(m_messages, &D::documentRendered, this, &C::documentRendered);
    connect(m_messages, &D::documentLoadFailed, this, &C::documentLoadFailed);
    connect(m_messages, &D::webcamEvent, this, &C::webcamEvent);
    connect(m_messages, &D::overlayEvent, this, &C::overlayEvent);
    connect(m_messages, &D::overlayUIEvent, this, &C::overlayUIEvent);
    connect(m_messages, &D::overlayGuidesEvent, this, &C::overlayGuidesEvent);
    connect(m_messages, &D::controlSchemaEvent, this, &C::controlSchemaEvent);
    connect(m_messages, &D::assetPlaybackEvent, this, &C::assetPlaybackEvent);
    connect(m_messages, &D::renderMetrics, this, &C::renderMetrics);
}

void RendererCoordinator::receiveScriptMessage(const QString &handlerName, const QString &bodyText)
{
    if (handlerName != u"sarnLog" || m_dismantled)
        return;
    m_messages->receive(sarn::checkRuntimeMessage(bodyText));
}

void RendererCoordinator::receiveScriptMessage(const QString &handlerName, const QJsonObject &body,
                                               qsizetype textLength)
{
    if (handlerName != u"sarnLog" || m_dismantled)
        return;
    m_messages->receive(sarn::checkRuntimeMessage(body, textLength));
}

RendererCoordinator::~RendererCoordinator() = default;

bool RendererCoordinator::isReadingReport() const
{
    return m_messages->isReadingReport();
}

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

bool RendererCoordinator::isPageFresh() const
{
    // A page that never answered its probes is not waited for: a new page is tried instead.
    return m_isPageFresh && !m_dismantled && m_runner->host() && !m_commands->hasReachedPage() &&
           !m_captures->hasReachedPage() && (m_isViewerLoaded || !m_readiness->hasGivenUp());
}

void RendererCoordinator::windowDetached()
{
    m_isPageFresh = false;
    stopPreviewExecution();
}

void RendererCoordinator::update(const RendererInputs &inputs)
{
    m_previewLoadID = inputs.previewLoadID;
    if (!m_runner->host())
        return;
    if (m_isEndingStoppedPage) {
        m_inputsAfterEnd = inputs;
        return;
    }

    m_pageState->applyAppearance(inputs.appearanceMode, false);
    m_pageState->applyGridSettings(inputs.gridSettings, false);
    m_pageState->applyRenderSettings(inputs.renderSettings, false);
    m_pageState->applyOverlayEditing(inputs.allowsOverlayEditing, false);

    if (m_reloadID != inputs.reloadID) {
        m_reloadID = inputs.reloadID;
        const bool hasDocument = inputs.documentBase64 && !inputs.documentBase64->isEmpty();
        if (hasDocument && m_reusesFreshPage && isPageFresh()) {
            adoptFreshPage(*inputs.documentBase64, inputs.previewLoadID);
            return;
        }
        if (hasDocument && m_spares && !m_dismantled) {
            if (ScriptHost *spare = m_spares->takeReadyPage()) {
                adoptSparePage(spare, *inputs.documentBase64, inputs.previewLoadID);
                return;
            }
        }
        reloadViewer(inputs.documentBase64, inputs.previewLoadID);
        return;
    }

    m_transfer->load(inputs.documentBase64, inputs.previewLoadID, m_isViewerLoaded);
}

void RendererCoordinator::send(const RendererRecord &record)
{
    m_commands->send(record);
}

void RendererCoordinator::requestCapture(const SarnCaptureRequest &request, QObject *context,
                                         std::function<void(const SarnCaptureEvent &)> answer)
{
    m_captures->requestCapture(request, context, std::move(answer));
}

void RendererCoordinator::cancelCapture(const QUuid &requestID)
{
    m_captures->cancelCapture(requestID);
}

void RendererCoordinator::requestWebExport(const QUuid &id, const QByteArray &documentJson,
                                           const QJsonObject &options)
{
    m_webExports->request(id, documentJson, options);
}

void RendererCoordinator::setWebExportCharacterLimit(qsizetype limit)
{
    m_webExports->setCharacterLimit(limit);
}

void RendererCoordinator::setWebExportPieceCharacters(qsizetype characters)
{
    m_webExports->setPieceCharacters(characters);
}

void RendererCoordinator::cancelWebExport(const QUuid &id)
{
    m_webExports->cancel(id);
}

void RendererCoordinator::reloadViewer(const std::optional<QByteArray> &text, const QUuid &loadID)
{
    m_webExports->pageLost();
    endPageWatch();
    m_readiness->reset();
    m_transfer->reset(text, loadID);
    m_isViewerLoaded = false;
    m_isDocumentRendered = false;
    m_commands->resetForNewPage();
    m_captures->resetForNewPage();
    m_pageState->forgetApplied();
    m_hasLoadedLocalViewer = false;
    loadLocalViewer();
}

// What a warm page skips of a reload: loading the page, its navigation, the readiness probing
// and the page state sent again. It starts as a new page would, with nothing held, and the
// document goes at once when the viewer is ready, else when it becomes ready, as after a reload.
void RendererCoordinator::adoptFreshPage(const QByteArray &text, const QUuid &loadID)
{
    sarn::logRender(u"warm page takes the document"_s);
    m_commands->resetForNewPage();
    m_captures->resetForNewPage();
    m_isDocumentRendered = false;
    m_transfer->load(text, loadID, m_isViewerLoaded);
    m_captures->flush();
}

// A spare page is a page loaded and ready, in a view and process of its own: everything of the
// page before is dropped as by a reload, and the document goes at once.
void RendererCoordinator::adoptSparePage(ScriptHost *host, const QByteArray &text,
                                         const QUuid &loadID)
{
    sarn::logRender(u"spare page takes the document"_s);
    m_messages->dropPending();
    m_webExports->pageLost();
    endPageWatch();
    m_readiness->reset();
    m_runner->setHost(host);
    m_transfer->reset(text, loadID);
    m_isViewerLoaded = false;
    m_isDocumentRendered = false;
    m_isPageFresh = false;
    m_isPageLoading = false;
    m_hasLoadedLocalViewer = true;
    m_commands->resetForNewPage();
    m_captures->resetForNewPage();
    m_pageState->forgetApplied();
    // The spare was loaded with the appearance of its time; the rest comes with readiness.
    m_pageState->applyAppearance(m_pageState->appearance(), true);
    handleViewerReady(u"spare"_s);
}

void RendererCoordinator::loadLocalViewer()
{
    ScriptHost *host = m_runner->host();
    if (!host)
        return;
    m_hasLoadedLocalViewer = true;
    m_isPageLoading = true;
    // What the page before still had to say is no one's news.
    m_messages->dropPending();
    const sarn::ViewerPageLoad page =
        sarn::prepareViewerPage(m_resourceRoot, m_pageState->appearance());
    sarn::logRender(page.logLine);
    // The fallback page can never take a document: a reload tries the files again.
    m_isPageFresh = !page.resourceFolder.isEmpty();
    host->loadPage(page.html, page.resourceFolder);
}

void RendererCoordinator::dismantle()
{
    m_isPageFresh = false;
    endPageWatch();
    stopPreviewExecution();
    m_dismantled = true;
    m_messages->dropPending();
    m_captures->dropCaptures();
    m_webExports->pageLost();
    m_inputsAfterEnd.reset();
    // A page whose process is being ended is left as it is.
    if (ScriptHost *host =
            std::exchange(m_isEndingStoppedPage, false) ? nullptr : m_runner->host()) {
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
    m_isPageLoading = false;
    m_pageState->forceAll();
    m_pageState->installRenderMetricsObserver();
    m_readiness->start(u"didFinish"_s);
}

void RendererCoordinator::navigationFailed(const QString &error, bool provisional)
{
    m_isPageFresh = false;
    sarn::logRender(
        (provisional ? u"didFail provisional navigation: "_s : u"didFail navigation: "_s) + error);
}

void RendererCoordinator::renderProcessTerminated()
{
    m_isPageFresh = false;
    m_messages->dropPending();
    m_webExports->pageLost();
    endPageWatch();
    if (m_isEndingStoppedPage) {
        sarn::logRender(u"web content process ended, as the page's watch asked"_s);
        finishEndingStoppedPage();
        return;
    }
    sarn::logRender(u"web content process terminated"_s);
    deliverLater([this] { Q_EMIT pageProcessEnded(); });
}

void RendererCoordinator::watchPage()
{
    m_responsiveness->watch();
    m_memory->watch();
}

void RendererCoordinator::endPageWatch()
{
    m_responsiveness->end();
    m_memory->end();
}

// The tool holds the page's one thread, or more memory than a page may, and would keep it for
// every document sent to the page after it: the process goes, and the next page the engine makes
// for this view runs in a new one. The document is not sent again by itself (its tool would only
// do the same again); a new load or a reload makes a new page.
void RendererCoordinator::endStoppedPage(PageEndReason reason)
{
    ScriptHost *host = m_runner->host();
    if (!host || m_dismantled)
        return;
    endPageWatch();
    const std::optional<QUuid> loadID = m_transfer->activeLoadID();
    sarn::logRender(reason == PageEndReason::TooMuchMemory
                        ? u"the page holds too much memory: its process is ended"_s
                        : u"the page stopped responding: its process is ended"_s);
    m_webExports->pageLost();
    m_isPageFresh = false;
    m_isViewerLoaded = false;
    m_isDocumentRendered = false;
    m_readiness->reset();
    if (ScriptHost *next = m_replacement ? m_replacement->replaceEndedPage() : nullptr) {
        takeReplacementPage(next);
        deliverLater(
            [this, loadID, reason] { Q_EMIT pageEnded(loadID.value_or(QUuid()), reason); });
        return;
    }
    m_isEndingStoppedPage = host->endProcess();
    if (m_isEndingStoppedPage) {
        // Should the engine never report the end, the page is let go of all the same.
        m_clock.schedule(processEndWait, this, [this] {
            if (m_isEndingStoppedPage)
                finishEndingStoppedPage();
        });
    }
    deliverLater([this, loadID, reason] { Q_EMIT pageEnded(loadID.value_or(QUuid()), reason); });
}

// The page's view went and took its process along: the engine ends the process of a page it lets
// go of by itself. A process ended from outside is not safe to leave to the engine: should its
// view be hidden before the engine has seen the end (a window switching documents hides it), the
// engine fails as it sees the end, and the application goes with it.
void RendererCoordinator::takeReplacementPage(ScriptHost *host)
{
    sarn::logRender(u"a new page takes the place of the ended one"_s);
    m_messages->dropPending();
    m_runner->setHost(host);
    m_hasLoadedLocalViewer = false;
    m_isPageLoading = false;
    m_commands->resetForNewPage();
    m_captures->resetForNewPage();
    m_pageState->forgetApplied();
}

void RendererCoordinator::finishEndingStoppedPage()
{
    m_isEndingStoppedPage = false;
    if (auto inputs = std::exchange(m_inputsAfterEnd, std::nullopt))
        update(*inputs);
}

void RendererCoordinator::handleViewerReady(const QString &reason)
{
    // A document handed to the page being replaced would be lost with it.
    if (m_isPageLoading) {
        sarn::logRender(u"viewer ready before the page loaded, waiting for it: "_s + reason);
        return;
    }
    if (!m_isViewerLoaded)
        sarn::logRender(u"viewer ready: "_s + reason);
    m_isViewerLoaded = true;
    m_pageState->forceAllButAppearance();
    m_pageState->installRenderMetricsObserver();
    m_transfer->startHeld(m_previewLoadID);
    m_commands->flushHeld(RecordWait::Viewer);
    m_captures->flush();
    // Held records wait for the document, unless it is rendered already.
    m_commands->flushHeld(RecordWait::RenderedDocument);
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
