/*
 * Opens a document in two stages: loadDocument() hands the reading to a worker and returns, and
 * readFinished() later puts the result into the session, the canvas and the time-out watch. The
 * stages are tied together by m_pendingRead and m_readGeneration: a result counts while its number
 * is still the current one and is ignored otherwise. applyDocumentState() fills the editor;
 * resetDocumentState() empties it, for a close as well as for a failed read with nothing open.
 * prepareDocument() uses the same worker but stands outside this numbering, so its callers judge
 * for themselves whether a result still counts.
 */
#include "documentloader.h"

#include "documentloadwatch.h"

#include <app/window/errornotice.h>
#include <app/window/fileerrors.h>
#include <app/window/mainwindowsettings.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorsession.h>
#include <files/recentfilerecording.h>
#include <runtime/documentinfoeditor.h>
#include <settings/preferencesstore.h>

#include <QFutureWatcher>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

DocumentLoader::DocumentLoader(const DocumentFlowsContext &context, DocumentLoadWatch &loadWatch,
                               QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_loadWatch(loadWatch)
{}

void DocumentLoader::loadDocument(const QUrl &url, const SarnDocumentSource &source,
                                  const std::optional<QString> &titleOverride,
                                  std::function<void(bool opened)> done)
{
    // What the canvas showed before any read began, to go back to when this one fails.
    CanvasPresentation &canvas = m_context.state.canvasPresentation();
    // While another read is pending the canvas already shows loading, which is no state to go back
    // to. With A open, a load of B and then one of C, C inherits the state saved for B, which is
    // that of A. This has to be copied before dropPendingRead() empties m_pendingRead.
    const CanvasPresentation::State canvasBefore =
        m_pendingRead ? m_pendingRead->canvasBefore : canvas.state();
    dropPendingRead();
    // Taken after dropPendingRead() has raised the number. The first load gets 1; a second one
    // started meanwhile gets 2, and the first result, still carrying 1, is turned away in
    // readFinished().
    const quint64 generation = m_readGeneration;
    m_pendingRead = PendingRead{url, canvasBefore, std::move(done)};
    // The canvas waits in its loading state while the file is read, as it does for the
    // renderer afterwards.
    canvas.startLoading();

    ++m_runningReads;
    auto *watcher = new QFutureWatcher<SarnDocumentRead>(this);
    // Connected before setFuture(), so that a future that finishes at once is still reported. The
    // watcher is a child of the loader: if the loader is destroyed first, neither this lambda nor
    // done runs.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // Counted down before the generation is checked, so a read that was dropped also stops
        // counting in hasFileWorkRunning().
        --m_runningReads;
        readFinished(generation, watcher->result());
    });
    watcher->setFuture(sarn::startDocumentRead(m_context.fileWork, url, source, titleOverride));
}

void DocumentLoader::dropPendingRead()
{
    ++m_readGeneration;
    if (!m_pendingRead)
        return;
    // Emptied before done runs, so that a callback asking isReadingDocument() is told false.
    const PendingRead dropped = *std::exchange(m_pendingRead, std::nullopt);
    if (dropped.done)
        dropped.done(false);
}

void DocumentLoader::readFinished(quint64 generation, const SarnDocumentRead &read)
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
        // edits the user gave up only in exchange for the new one (still unsaved).
        if (m_context.state.session().hasDocument()) {
            m_context.state.canvasPresentation().goBackTo(pending.canvasBefore);
        } else {
            // Nothing is open, so the editor returns to its empty state; this also hides the
            // canvas that loadDocument() had set to loading.
            resetDocumentState(Reset::Failure);
        }
        try {
            // Relies on error holding an exception whenever document is empty, since rethrowing a
            // null exception pointer is undefined.
            std::rethrow_exception(read.error);
        } catch (const std::exception &error) {
            // The notice names the file that failed, not the document still open.
            m_context.notice.presentError(error, sarn::noticeFileName(pending.url));
        }
        finish(false);
        return;
    }
    const SarnDocument &document = *read.document;
    m_context.file.rememberStamp(read.stamp);

    // One new ID per load, given to both the session and the time-out watch through the options.
    const QUuid loadID = QUuid::createUuid();
    m_context.preferences.setGridIsVisible(false);
    // In standalone mode the sidebar and fullscreen are left alone here; the callback in
    // loadEmbeddedStandaloneDocument() sets both once this load is done.
    applyDocumentState(document,
                       {.openSidebar = !m_context.isStandaloneMode(),
                        .exitFullscreen = !m_context.isStandaloneMode(),
                        .loadID = loadID},
                       read.rendererPayload);
    m_context.notice.clearErrorNotice();
    const bool isLocal = document.source.kind() == SarnDocumentSource::Kind::Local;
    if (isLocal && !m_context.isStandaloneMode())
        sarn::recordRecentSarnFile(document.url, document.displayName, m_context.now(),
                                   m_context.preferences.settings());
    Q_EMIT documentLoaded(!isLocal);
    finish(true);
}

void DocumentLoader::applyDocumentState(const SarnDocument &document,
                                        const SarnDocumentStateOptions &options,
                                        const SarnRendererPayload &rendererPayload)
{
    m_context.state.canvasPresentation().startLoading();
    m_context.file.documentReplaced();
    SarnSessionLoad load;
    load.payload = rendererPayload.base64;
    load.payloadCarriesAssets = rendererPayload.carriesAssets;
    load.loadID = options.loadID;
    load.isDirty = options.isDirty;
    load.versionSwitch = options.versionSwitch;
    m_context.state.current().open(document, load);
    m_loadWatch.startTimeout(options.loadID);
    if (options.openSidebar)
        m_context.state.presentation().pinSidebar(true);
    if (options.exitFullscreen)
        m_context.state.presentation().setSarnFullscreen(false);
}

// Failure leaves the info popover and the sidebar as they are and drops no read, because
// readFinished() has already taken the pending one. Close also ends a running read, whose done
// then learns false.
void DocumentLoader::resetDocumentState(Reset reset)
{
    const bool failure = reset == Reset::Failure;
    m_context.file.documentReplaced();
    // A file still being read was asked for before the close: it no longer opens.
    if (!failure)
        dropPendingRead();

    if (!failure)
        m_context.state.docInfoEditor().setIsDocumentInfoPopoverPresented(false);
    m_context.file.forgetStamp();
    // The empty session comes with a load of its own: the page starts again without a document.
    m_context.state.current().close();
    if (!failure)
        m_context.state.presentation().pinSidebar(true);
    m_context.state.presentation().setSarnFullscreen(false);
    m_loadWatch.cancelTimeout();
    m_context.state.canvasPresentation().hide();
}

// Edits are passed along only when the session is dirty; otherwise the worker gets none. done is
// called without a test, so it must not be empty, and it runs even if the document was replaced in
// the meantime.
void DocumentLoader::prepareDocument(const SarnDocument &document, const SarnDocumentChange &change,
                                     std::function<void(const SarnDocumentPreparation &)> done)
{
    std::optional<SarnDocument::EditorState> edits;
    if (m_context.state.session().isDirty())
        edits = m_context.state.session().editorState();
    ++m_runningPreparations;
    auto *watcher = new QFutureWatcher<SarnDocumentPreparation>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)] {
        watcher->deleteLater();
        --m_runningPreparations;
        done(watcher->result());
    });
    watcher->setFuture(sarn::startDocumentPreparation(m_context.fileWork, document, edits, change));
}

void DocumentLoader::loadEmbeddedStandaloneDocument()
{
    if (!m_context.isStandaloneMode() || m_hasLoadedStandaloneDocument)
        return;
    // Set before the URL is looked up, so a missing document is reported once and not tried again.
    m_hasLoadedStandaloneDocument = true;
    const std::optional<QUrl> url = m_context.window.embeddedDocumentURL();
    if (!url) {
        m_context.notice.presentErrorNotice(u"This standalone app is missing its embedded Sarn."_s);
        return;
    }
    // The tool goes by its own name, not by its document's file name ("Embedded").
    std::optional<QString> title;
    if (const auto configuration = m_context.window.standaloneConfiguration())
        title = configuration->appName;
    QPointer<DocumentLoader> self(this);
    // The flag passed in is ignored and the session asked instead: after a failed read it has no
    // document, and the window's layout stays untouched.
    loadDocument(*url, SarnDocumentSource::local(), title, [self](bool) {
        if (!self || !self->m_context.state.session().hasDocument())
            return;
        SarnMainWindowSettings settings;
        settings.standaloneConfiguration = self->m_context.window.standaloneConfiguration();
        WindowPresentation &presentation = self->m_context.state.presentation();
        presentation.pinSidebar(settings.launchesInEditorLayout());
        presentation.setToolbarHotspotActive(false);
        presentation.setSarnFullscreen(settings.startsFullscreen());
    });
}

void DocumentLoader::closeDocument()
{
    resetDocumentState(Reset::Close);
}
