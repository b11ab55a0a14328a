/*
 * Carries a document from file to rendered canvas and handles what can go wrong on the way.
 * loadDocument() reads on a worker, readFinished() opens the result in the session under a new
 * load ID and arms a time-out, and the renderer's reports then end the wait. Those reports, the
 * time-out and the recovery after a lost renderer process compare load IDs, so that late news
 * about an earlier load changes nothing. Reads carry a generation number of their own,
 * m_readGeneration, which is separate from m_file.generation().
 */
#include "documentloading.h"

#include "documentflows.h"
#include "documentsaving.h"

#include <app/window/errornotice.h>
#include <app/window/mainwindowsettings.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/currentsession.h>
#include <files/recentfilerecording.h>
#include <runtime/documentinfoeditor.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

#include <QFutureWatcher>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

void DocumentFileFlows::loadDocument(const QUrl &url, const SarnDocumentSource &source,
                                     const std::optional<QString> &titleOverride,
                                     bool keepDiscardedEdits, std::function<void(bool opened)> done)
{
    // What the canvas showed before any read began, to go back to when this one fails.
    CanvasPresentation &canvas = m_state.canvasPresentation();
    // A load that replaces a pending one takes over its saved state, because by now the canvas
    // itself only shows loading. dropPendingRead() discards that state, so the copy comes first.
    const CanvasPresentation::State canvasBefore =
        m_pendingRead ? m_pendingRead->canvasBefore : canvas.state();
    dropPendingRead();
    const quint64 generation = m_readGeneration;
    // keepDiscardedEdits travels with the read because it matters only if the read fails, in
    // readFinished().
    m_pendingRead = PendingRead{url, keepDiscardedEdits, canvasBefore, std::move(done)};
    // The canvas waits in its loading state while the file is read, as it does for the
    // renderer afterwards.
    canvas.startLoading();

    ++m_runningReads;
    auto *watcher = new QFutureWatcher<SarnDocumentRead>(this);
    // The number is captured by value, while m_readGeneration moves on. If this read has 3 and a
    // close raises the member to 4, the result is dropped on arrival, yet m_runningReads still
    // goes down.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        --m_runningReads;
        readFinished(generation, watcher->result());
    });
    watcher->setFuture(sarn::startDocumentRead(m_fileWork, url, source, titleOverride));
}

// Raises the number even with nothing pending. The pending entry is removed before its done is
// called, so the callback finds no read under way.
void DocumentFileFlows::dropPendingRead()
{
    ++m_readGeneration;
    if (!m_pendingRead)
        return;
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
    if (!read.document) {
        // A file that cannot be read replaces nothing: the open document stays, and with it the
        // edits the user gave up only in exchange for the new one.
        if (m_state.session().hasDocument()) {
            m_state.canvasPresentation().goBackTo(pending.canvasBefore);
            // The caller had let these edits go in exchange for the new document. As that one
            // never came, the session is told to hold them as unsaved again.
            if (pending.keepDiscardedEdits)
                m_state.session().keepEditsUnsaved();
        } else {
            // Reached with no document open: the reset hides the canvas and leaves the sidebar as
            // it was.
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
    m_file.rememberStamp(read.stamp);

    const QUuid loadID = QUuid::createUuid();
    m_preferences.setGridIsVisible(false);
    applyDocumentState(document,
                       {.openSidebar = !isStandaloneMode(),
                        .exitFullscreen = !isStandaloneMode(),
                        .loadID = loadID},
                       read.rendererPayload);
    m_notice.clearErrorNotice();
    const bool isLocal = document.source.kind() == SarnDocumentSource::Kind::Local;
    if (isLocal && !isStandaloneMode())
        sarn::recordRecentSarnFile(document.url, document.displayName, now(),
                                   m_preferences.settings());
    // Sent before done, so directly connected receivers have run by the time the caller's callback
    // does.
    Q_EMIT documentLoaded(!isLocal);
    finish(true);
}

// Opens the document in the session first and arms the time-out afterwards, both with
// options.loadID; with different IDs the time-out would take its own load for an outdated one and
// stay silent. An option left false keeps the sidebar or fullscreen as it is, rather than turning
// it off.
void DocumentFileFlows::applyDocumentState(const SarnDocument &document,
                                           const SarnDocumentStateOptions &options,
                                           const SarnRendererPayload &rendererPayload)
{
    m_state.canvasPresentation().startLoading();
    m_file.documentReplaced();
    SarnSessionLoad load;
    load.payload = rendererPayload.base64;
    load.payloadCarriesAssets = rendererPayload.carriesAssets;
    load.loadID = options.loadID;
    load.isDirty = options.isDirty;
    load.versionSwitch = options.versionSwitch;
    m_state.current().open(document, load);
    startPreviewLoadTimeout(options.loadID);
    if (options.openSidebar)
        m_state.presentation().pinSidebar(true);
    if (options.exitFullscreen)
        m_state.presentation().setSarnFullscreen(false);
}

// A close also drops the running read, shuts the info popover and pins the sidebar. Both kinds
// cancel the time-out, so none stays armed for a document that is gone.
void DocumentFileFlows::resetDocumentState(SarnDocumentReset reset)
{
    const bool failure = reset == SarnDocumentReset::Failure;
    m_file.documentReplaced();
    // A file still being read was asked for before the close: it no longer opens.
    if (!failure)
        dropPendingRead();

    if (!failure)
        m_state.docInfoEditor().setIsDocumentInfoPopoverPresented(false);
    m_file.forgetStamp();
    // The empty session comes with a load of its own: the page starts again without a document.
    m_state.current().close();
    if (!failure)
        m_state.presentation().pinSidebar(true);
    m_state.presentation().setSarnFullscreen(false);
    cancelLoadTimeout();
    m_state.canvasPresentation().hide();
}

// Does nothing when no time-out is armed, so callers need not check.
void DocumentFileFlows::cancelLoadTimeout()
{
    if (m_loadTimeoutToken)
        m_clock.cancel(*m_loadTimeoutToken);
    m_loadTimeoutToken.reset();
}

// At most one time-out is armed: a new load cancels that of the load before it.
void DocumentFileFlows::startPreviewLoadTimeout(const QUuid &loadID)
{
    cancelLoadTimeout();
    m_loadTimeoutToken = m_clock.schedule(previewLoadTimeout, this, [this, loadID] {
        // The token has fired and is dropped first, so that a later cancelLoadTimeout() does not
        // cancel a spent one.
        m_loadTimeoutToken.reset();
        // Speaks up only if the same load is still current and the canvas still waits. It then
        // shows the canvas as it is and leaves the document open.
        if (m_state.session().loadID() != loadID ||
            !m_state.canvasPresentation().isPreviewLoading())
            return;
        m_state.canvasPresentation().show();
        m_notice.presentErrorNotice(u"This Sarn took too long to render. The file opened, but the "
                                    u"preview runtime did not finish loading."_s);
    });
}

// A report for a load that has since been replaced is ignored; otherwise it would cancel the newer
// load's time-out and show the canvas too early.
void DocumentFileFlows::handleDocumentRendered(const QUuid &loadID)
{
    if (loadID != m_state.session().loadID())
        return;
    cancelLoadTimeout();
    m_state.canvasPresentation().show();
    m_state.session().handleDocumentRendered(loadID);
}

// The document stays open in the session: only the waiting ends, and the message is shown.
void DocumentFileFlows::handleDocumentLoadFailed(const QUuid &loadID, const QString &message)
{
    if (loadID != m_state.session().loadID())
        return;
    cancelLoadTimeout();
    m_state.canvasPresentation().show();
    m_notice.presentErrorNotice(message);
}

// Reloads the renderer once per load. If load A loses its process, the recovery starts load B and
// notes B in m_recoveryLoadID; if B loses its process too, the IDs match and the user is asked to
// reload, which avoids an endless cycle. A document loaded afterwards has a new ID and may be
// recovered again.
void DocumentFileFlows::handleRendererProcessEnded()
{
    const EditorSession &session = m_state.session();
    const std::optional<SarnDocument> &current = session.document();
    if (!current)
        return;
    if (m_recoveryLoadID == session.loadID()) {
        cancelLoadTimeout();
        m_state.canvasPresentation().show();
        m_notice.presentErrorNotice(
            u"The preview stopped unexpectedly again. Reload the Sarn to try once more."_s);
        return;
    }
    const QUuid endedLoadID = session.loadID();
    // A recovery for this load is already being prepared, so a second report does not start
    // another.
    if (m_recoveringLoadID == endedLoadID)
        return;
    m_recoveringLoadID = endedLoadID;
    const quint64 generation = m_file.generation();
    m_state.canvasPresentation().waitForPage();
    prepareDocument(
        *current, {}, [this, endedLoadID, generation](const SarnDocumentPreparation &prepared) {
            // Cleared before the check below, so that an outdated preparation does not leave its
            // mark behind. The comparison spares the mark of a recovery begun since for another
            // load.
            if (m_recoveringLoadID == endedLoadID)
                m_recoveringLoadID.reset();
            // A load, a close or a reload begun meanwhile owns the canvas now.
            if (generation != m_file.generation() || m_state.session().loadID() != endedLoadID)
                return;
            recoverRenderer(prepared);
        });
}

void DocumentFileFlows::recoverRenderer(const SarnDocumentPreparation &prepared)
{
    // The recovery could not be prepared: the waiting ends and the error is shown, but the
    // document is not closed.
    if (!prepared.document) {
        m_state.canvasPresentation().stopLoading();
        try {
            std::rethrow_exception(prepared.error);
        } catch (const std::exception &error) {
            m_notice.presentError(error);
        }
        return;
    }
    const QUuid loadID = QUuid::createUuid();
    // Noted before the reload starts, so that a process lost during this load is recognised as the
    // second loss.
    m_recoveryLoadID = loadID;
    m_state.canvasPresentation().waitForPage();
    // Goes through the session's reload rather than applyDocumentState(), so the document is not
    // opened anew and sidebar and fullscreen stay put. The payload was prepared with the unsaved
    // edits, if there were any.
    m_state.session().reloadRenderer(prepared.rendererPayload.base64,
                                     prepared.rendererPayload.carriesAssets, loadID);
    startPreviewLoadTimeout(loadID);
    // Recovered: worth knowing, not worth the user's dismissal.
    m_notice.presentTransientNotice(u"The preview stopped unexpectedly and was loaded again."_s);
}

// Does not check whether the result is still wanted; handleRendererProcessEnded() shows how a
// caller does so, by comparing the file generation and load ID it captured beforehand. done must
// be callable.
void DocumentFileFlows::prepareDocument(const SarnDocument &document,
                                        const SarnDocumentChange &change,
                                        std::function<void(const SarnDocumentPreparation &)> done)
{
    std::optional<SarnDocument::EditorState> edits;
    if (m_state.session().isDirty())
        edits = m_state.session().editorState();
    ++m_runningPreparations;
    auto *watcher = new QFutureWatcher<SarnDocumentPreparation>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)] {
        watcher->deleteLater();
        --m_runningPreparations;
        done(watcher->result());
    });
    watcher->setFuture(sarn::startDocumentPreparation(m_fileWork, document, edits, change));
}

void DocumentFileFlows::loadEmbeddedStandaloneDocument()
{
    if (!isStandaloneMode() || m_hasLoadedStandaloneDocument)
        return;
    // Marks the attempt, not the success: later calls return at once even if the document was
    // missing or could not be read.
    m_hasLoadedStandaloneDocument = true;
    const std::optional<QUrl> url = m_window.embeddedDocumentURL();
    if (!url) {
        m_notice.presentErrorNotice(u"This standalone app is missing its embedded Sarn."_s);
        return;
    }
    QPointer<DocumentFileFlows> self(this);
    loadDocument(*url, SarnDocumentSource::local(), std::nullopt, false, [self](bool) {
        // Asks the session rather than the flag, so the launch layout is applied only when a
        // document is open.
        if (!self || !self->m_state.session().hasDocument())
            return;
        SarnMainWindowSettings settings;
        settings.standaloneConfiguration = self->m_window.standaloneConfiguration();
        WindowPresentation &presentation = self->m_state.presentation();
        presentation.pinSidebar(settings.launchesInEditorLayout());
        presentation.setToolbarHotspotActive(false);
        presentation.setSarnFullscreen(settings.startsFullscreen());
    });
}

// Gives its result directly, where prepareDocument() works through the worker and a callback. A
// session without unsaved edits gets the document back unchanged.
SarnDocument DocumentFileFlows::documentWithCurrentState(const SarnDocument &document) const
{
    if (!m_state.session().isDirty())
        return document;
    return document.withText(documentTextWithCurrentState(document));
}

void DocumentFileFlows::returnToHome()
{
    if (isStandaloneMode())
        return;
    QPointer<DocumentFileFlows> self(this);
    // Closing waits for the callback, which may come after this object is gone, hence the guarded
    // pointer. The flag it receives does not affect the close.
    confirmSaveChanges([self](bool) {
        if (self)
            self->closeDocumentAnimated();
    });
}

// Adds to closeDocument() only that a notice still showing is cleared first.
void DocumentFileFlows::closeDocumentAnimated()
{
    m_notice.clearErrorNotice();
    closeDocument();
}

void DocumentFileFlows::closeDocument()
{
    resetDocumentState(SarnDocumentReset::Close);
}
