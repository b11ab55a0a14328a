/*
 * Drives a document through the window: a worker reads it, the result is put into the window state
 * with a new session, and the renderer then reports back that it drew, failed or died. Three marks
 * keep late answers out: the read generation for file reads, the document generation for
 * preparations, and the preview load ID for renderer reports and the timeout. State changes happen
 * in callbacks on this object's side, not in the jobs. Closing, failed reads and recovery after a
 * dead renderer reuse the same marks, so a new path that replaces the document has to renew them
 * too.
 */
#include "documentloading.h"

#include "documentflows.h"
#include "documentsaving.h"
#include "editorsession.h"
#include "errornotice.h"
#include "mainwindowsettings.h"
#include "mainwindowstate.h"

#include <document/renderresolution.h>
#include <editor/canvas/resolutionoperations.h>
#include <files/recentfilerecording.h>
#include <runtime/documentinfoeditor.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

#include <QFutureWatcher>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

// Returns at once; readFinished completes the work. done is called with false when a newer load or
// a close drops this read, so a caller hears back in that case as well.
void DocumentFileFlows::loadDocument(const QUrl &url, const SarnDocumentSource &source,
                                     const std::optional<QString> &titleOverride,
                                     bool keepDiscardedEdits, std::function<void(bool opened)> done)
{
    // What the canvas showed before any read began, to go back to when this one fails.
    const bool wasPreviewLoading =
        m_pendingRead ? m_pendingRead->wasPreviewLoading : m_state.isPreviewLoading();
    // If a read is already pending, the state now shows that read's loading look, so its saved
    // values are carried over. Say A is visible, B starts loading, then C replaces B: when C
    // fails, the canvas goes back to A's visible phase and not to B's hidden one.
    const SarnPreviewPresentationPhase phaseBefore =
        m_pendingRead ? m_pendingRead->phaseBefore : m_state.previewPresentationPhase();
    dropPendingRead();
    // Read after dropPendingRead has raised the counter; a value taken earlier would make
    // readFinished reject this very load.
    const quint64 generation = m_readGeneration;
    m_pendingRead =
        PendingRead{url, keepDiscardedEdits, wasPreviewLoading, phaseBefore, std::move(done)};
    // The canvas waits in its loading state while the file is read, as it does for the
    // renderer afterwards.
    m_state.setIsPreviewLoading(true);
    m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::HiddenBelow);

    ++m_runningReads;
    auto *watcher = new QFutureWatcher<SarnDocumentRead>(this);
    // Connected before setFuture, so a job that ends at once cannot finish unheard. With this as
    // context object, the callback does not run once the flows are destroyed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // The count covers superseded reads too, as a dropped job still runs to its end; it
        // therefore falls before the generation is checked.
        --m_runningReads;
        readFinished(generation, watcher->result());
    });
    watcher->setFuture(sarn::startDocumentRead(m_fileWork, url, source, titleOverride));
}

// Raising the counter is what disowns a running job, which is not stopped. It happens even with
// nothing pending, so each call starts a new generation.
void DocumentFileFlows::dropPendingRead()
{
    ++m_readGeneration;
    if (!m_pendingRead)
        return;
    // The member is emptied before the callback runs, so code called from done finds no pending
    // read and cannot have the same callback called twice.
    const PendingRead dropped = *std::exchange(m_pendingRead, std::nullopt);
    if (dropped.done)
        dropped.done(false);
}

void DocumentFileFlows::readFinished(quint64 generation, const SarnDocumentRead &read)
{
    // A newer load or a close came first: this file is no longer wanted.
    if (generation != m_readGeneration || !m_pendingRead)
        return;
    const PendingRead pending = *std::exchange(m_pendingRead, std::nullopt);
    auto finish = [&pending](bool opened) {
        if (pending.done)
            pending.done(opened);
    };
    // An empty document means the job stored an exception, which is rethrown below to reach its
    // message.
    if (!read.document) {
        // A file that cannot be read replaces nothing: the open document stays, and with it the
        // edits the user gave up only in exchange for the new one.
        if (m_state.currentDocument()) {
            m_state.setIsPreviewLoading(pending.wasPreviewLoading);
            m_state.setPreviewPresentationPhase(pending.phaseBefore);
            if (pending.keepDiscardedEdits)
                m_state.runtime().setIsDocumentDirty(true);
        } else {
            // With no document open there is no earlier canvas to restore, so the editor is
            // emptied instead.
            resetDocumentState(SarnDocumentReset::Failure);
        }
        try {
            std::rethrow_exception(read.error);
        } catch (const std::exception &error) {
            // The notice names the file that failed, not the document still open.
            m_notice.presentError(error, sarn::noticeFileName(pending.url));
        }
        finish(false);
        return;
    }
    const SarnDocument &document = *read.document;
    m_documentFileStamp = read.stamp;

    // This ID ties the timeout and the renderer's later reports to this one load.
    const QUuid loadID = QUuid::createUuid();
    m_preferences.setGridIsVisible(false);
    m_state.setIsGridOptionsPresented(false);
    m_state.setCurrentDocument(document);
    // The options are, in order: not dirty, open the sidebar, leave fullscreen, load ID.
    // Standalone mode turns the middle two off.
    applyDocumentState(document, {false, !isStandaloneMode(), !isStandaloneMode(), loadID},
                       read.rendererPayload);
    m_notice.clearErrorNotice();
    const bool isLocal = document.source.kind() == SarnDocumentSource::Kind::Local;
    if (isLocal && !isStandaloneMode())
        sarn::recordRecentSarnFile(document.url, document.displayName, now(),
                                   m_preferences.settings());
    Q_EMIT documentLoaded(!isLocal);
    // Called last, so the callback finds the new document and session already in the state, as the
    // standalone callback expects.
    finish(true);
}

// Fills the state from the document's session metadata, or with defaults when document is null,
// and replaces the editor session. Both opening and emptying the editor pass through here.
void DocumentFileFlows::startSession(const SarnDocument *document, bool isDirty)
{
    const SarnSessionMetadata *session = document ? &document->session : nullptr;
    m_state.setPreviewAspectRatio(session ? sarn::aspectRatioValue(session->ratio) : std::nullopt);
    const SarnRenderResolution resolution =
        session ? session->resolution : SarnRenderResolution::defaultValue();
    m_state.setSelectedRenderResolution(resolution);
    m_state.setMeasuredRenderSize(resolution.customOutputSize());
    m_state.setMeasuredRenderFramesPerSecond(60);
    m_state.setControlLayout(session ? session->controlLayout : SarnControlLayout::empty());
    m_state.setIsResolutionPopoverPresented(false);
    m_state.replaceSession(document ? std::make_unique<EditorSession>(*document, m_clock)
                                    : std::make_unique<EditorSession>(m_clock));
    // The snapshot is the baseline for a clean document and is made from the state, so it has to
    // follow the setters and the session replacement above. A document that enters dirty gets no
    // such baseline.
    if (document && !isDirty)
        m_state.session().setCleanSnapshot(sarn::makeDocumentDirtySnapshot(m_state));
    m_state.runtime().setIsDocumentDirty(isDirty);
}

// Puts a document and its payload on the canvas and arms the timeout. The phase stays hidden until
// handleDocumentRendered, handleDocumentLoadFailed or the timeout makes it visible.
void DocumentFileFlows::applyDocumentState(const SarnDocument &document,
                                           const SarnDocumentStateOptions &options,
                                           const SarnRendererPayload &rendererPayload)
{
    m_state.setPreviewLoadID(options.loadID);
    m_state.setIsPreviewLoading(true);
    m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::HiddenBelow);
    startPreviewLoadTimeout(options.loadID);
    // Makes a renderer recovery still being prepared for the previous document give up when it
    // finishes.
    ++m_documentGeneration;
    m_payloadCarriesAssets = rendererPayload.carriesAssets;
    m_state.setDocumentBase64(rendererPayload.base64);
    startSession(&document, options.isDirty);
    // Renewed after the payload and the session are in place, so whatever reacts to the new ID
    // finds the new document.
    m_state.setReloadID(QUuid::createUuid());
    if (options.openSidebar) {
        m_state.setIsSidebarPinnedOpen(true);
        m_state.runtime().setCollapseAllSectionsID(QUuid::createUuid());
    }
    m_state.setIsSidebarPeeking(false);
    if (options.exitFullscreen)
        m_state.setIsSarnFullscreen(false);
}

// Empties the editor. A close also drops the pending read, hides the info popover and pins the
// sidebar open. A failure comes from readFinished, which has already taken its pending read, so
// there is none to drop.
void DocumentFileFlows::resetDocumentState(SarnDocumentReset reset)
{
    const bool failure = reset == SarnDocumentReset::Failure;
    ++m_documentGeneration;
    // A file still being read was asked for before the close: it no longer opens.
    if (!failure)
        dropPendingRead();

    if (!failure)
        m_state.docInfoEditor().setIsDocumentInfoPopoverPresented(false);
    m_documentFileStamp.reset();
    m_state.setCurrentDocument(std::nullopt);
    m_state.setDocumentBase64(std::nullopt);
    startSession(nullptr, false);
    if (failure) {
        m_state.setReloadID(QUuid::createUuid());
    } else {
        m_state.setIsSidebarPinnedOpen(true);
        m_state.setIsSidebarPeeking(false);
    }
    m_state.setIsSarnFullscreen(false);
    cancelLoadTimeout();
    // With a new ID, a report that arrives late from the old page no longer matches and is
    // ignored.
    m_state.setPreviewLoadID(QUuid::createUuid());
    m_state.setIsPreviewLoading(false);
    m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::HiddenBelow);
}

// Does nothing when no timeout is armed, so callers need not check first.
void DocumentFileFlows::cancelLoadTimeout()
{
    if (m_loadTimeoutToken)
        m_clock.cancel(*m_loadTimeoutToken);
    m_loadTimeoutToken.reset();
}

// At most one timeout is armed, since starting one cancels the one before.
void DocumentFileFlows::startPreviewLoadTimeout(const QUuid &loadID)
{
    cancelLoadTimeout();
    m_loadTimeoutToken = m_clock.schedule(previewLoadTimeout, this, [this, loadID] {
        // The timer has fired, so its token is let go first; otherwise the next cancelLoadTimeout
        // would cancel a spent one.
        m_loadTimeoutToken.reset();
        if (m_state.previewLoadID() != loadID || !m_state.isPreviewLoading())
            return;
        // The load ID is left as it is, so a page that finishes after the timeout is still
        // accepted by handleDocumentRendered.
        m_state.setIsPreviewLoading(false);
        m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::Visible);
        m_notice.presentErrorNotice(u"This Sarn took too long to render. The file opened, but the "
                                    u"preview runtime did not finish loading."_s);
    });
}

void DocumentFileFlows::handleDocumentRendered(const QUuid &loadID)
{
    if (loadID != m_state.previewLoadID())
        return;
    cancelLoadTimeout();
    m_state.setIsPreviewLoading(false);
    m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::Visible);
    // The page has the assets from the payload, and every change since as an update of its own;
    // only a payload whose stored assets the editor had to complete needs the editor's state.
    const SarnAssetState &assets = m_state.runtime().assetState();
    if (!m_payloadCarriesAssets && !assets.isEmpty())
        m_state.runtime().sendAssetUpdate(SarnAssetUpdate(assets));
}

// Only the preview failed: the document and its session stay open, and the canvas is shown with
// the renderer's message.
void DocumentFileFlows::handleDocumentLoadFailed(const QUuid &loadID, const QString &message)
{
    if (loadID != m_state.previewLoadID())
        return;
    cancelLoadTimeout();
    m_state.setIsPreviewLoading(false);
    m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::Visible);
    m_notice.presentErrorNotice(message);
}

// Prepares the open document again and reloads the preview, once per load. If load A dies,
// recovery starts load B; if B dies as well, the first branch stops with a notice, which prevents
// an endless crash loop. Opening a document gives a new ID, so it has its own attempt.
void DocumentFileFlows::handleRendererProcessEnded()
{
    const std::optional<SarnDocument> &current = m_state.currentDocument();
    if (!current)
        return;
    if (m_recoveryLoadID == m_state.previewLoadID()) {
        cancelLoadTimeout();
        m_state.setIsPreviewLoading(false);
        m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::Visible);
        m_notice.presentErrorNotice(
            u"The preview stopped unexpectedly again. Reload the Sarn to try once more."_s);
        return;
    }
    const QUuid endedLoadID = m_state.previewLoadID();
    // A second report for the same load, while its recovery is still being prepared, must not
    // start another job.
    if (m_recoveringLoadID == endedLoadID)
        return;
    m_recoveringLoadID = endedLoadID;
    const quint64 generation = m_documentGeneration;
    m_state.setIsPreviewLoading(true);
    prepareDocument(
        *current, {}, [this, endedLoadID, generation](const SarnDocumentPreparation &prepared) {
            // Cleared only if it still names this load; a later one may have begun its own
            // recovery by now.
            if (m_recoveringLoadID == endedLoadID)
                m_recoveringLoadID.reset();
            // A load, a close or a reload begun meanwhile owns the canvas now.
            if (generation != m_documentGeneration || m_state.previewLoadID() != endedLoadID)
                return;
            recoverRenderer(prepared);
        });
}

// Reloads the preview alone. Unlike applyDocumentState it starts no session and leaves the dirty
// flag, so the editor keeps its unsaved work.
void DocumentFileFlows::recoverRenderer(const SarnDocumentPreparation &prepared)
{
    if (!prepared.document) {
        m_state.setIsPreviewLoading(false);
        try {
            std::rethrow_exception(prepared.error);
        } catch (const std::exception &error) {
            m_notice.presentError(error);
        }
        return;
    }
    const QUuid loadID = QUuid::createUuid();
    // Marks the new load as a recovery, which is how handleRendererProcessEnded recognises a
    // second death. The failure branch above leaves the mark unchanged.
    m_recoveryLoadID = loadID;
    m_state.setPreviewLoadID(loadID);
    m_state.setIsPreviewLoading(true);
    startPreviewLoadTimeout(loadID);
    m_payloadCarriesAssets = prepared.rendererPayload.carriesAssets;
    m_state.setDocumentBase64(prepared.rendererPayload.base64);
    m_state.setReloadID(QUuid::createUuid());
    // Recovered: worth knowing, not worth the user's dismissal.
    m_notice.presentTransientNotice(u"The preview stopped unexpectedly and was loaded again."_s);
}

// Builds a fresh payload on a worker and passes the outcome, good or bad, to done. The caller has
// to check that the outcome is still wanted, as no generation is tested here.
void DocumentFileFlows::prepareDocument(const SarnDocument &document,
                                        const SarnDocumentChange &change,
                                        std::function<void(const SarnDocumentPreparation &)> done)
{
    // Collected here, before the job starts, because the editor state belongs to the window; edits
    // made later are not in the payload. For a clean document it stays empty.
    std::optional<SarnDocument::EditorState> edits;
    if (m_state.runtime().isDocumentDirty())
        edits = sarn::currentEditorState(document, m_state);
    ++m_runningPreparations;
    auto *watcher = new QFutureWatcher<SarnDocumentPreparation>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)] {
        watcher->deleteLater();
        --m_runningPreparations;
        done(watcher->result());
    });
    watcher->setFuture(sarn::startDocumentPreparation(m_fileWork, document, edits, change));
}

// Runs once per window state: the flag is set before the URL is looked up, so a missing or
// unreadable document is not tried again.
void DocumentFileFlows::loadEmbeddedStandaloneDocument()
{
    if (!isStandaloneMode() || m_state.hasLoadedStandaloneDocument())
        return;
    m_state.setHasLoadedStandaloneDocument(true);
    const std::optional<QUrl> url = m_window.embeddedDocumentURL();
    if (!url) {
        m_notice.presentErrorNotice(u"This standalone app is missing its embedded Sarn."_s);
        return;
    }
    QPointer<DocumentFileFlows> self(this);
    loadDocument(*url, SarnDocumentSource::local(), std::nullopt, false, [self](bool) {
        // The opened flag is ignored in favour of the state: without a document there is no layout
        // to apply.
        if (!self || !self->m_state.currentDocument())
            return;
        SarnMainWindowSettings settings;
        settings.standaloneConfiguration = self->m_window.standaloneConfiguration();
        self->m_state.setIsSidebarPinnedOpen(settings.launchesInEditorLayout());
        self->m_state.setIsToolbarHotspotActive(false);
        self->m_state.setIsSarnFullscreen(settings.startsFullscreen());
    });
}

// A clean document is returned as it is; the text is rewritten only when there are edits to put
// in.
SarnDocument DocumentFileFlows::documentWithCurrentState(const SarnDocument &document) const
{
    if (!m_state.runtime().isDocumentDirty())
        return document;
    return document.withText(documentTextWithCurrentState(document));
}

void DocumentFileFlows::returnToHome()
{
    if (isStandaloneMode())
        return;
    // The answer may come after this object is gone, hence the guarded pointer.
    QPointer<DocumentFileFlows> self(this);
    confirmSaveChanges([self](bool) {
        if (self)
            self->closeDocumentAnimated();
    });
}

void DocumentFileFlows::closeDocumentAnimated()
{
    m_notice.clearErrorNotice();
    closeDocument();
    // The close branch of resetDocumentState does not renew the reload ID, so it is done here,
    // once the state is empty.
    m_state.setReloadID(QUuid::createUuid());
}

void DocumentFileFlows::closeDocument()
{
    resetDocumentState(SarnDocumentReset::Close);
}
