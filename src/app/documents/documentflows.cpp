/*
 * Takes a document file from being handed over to being loaded, and puts the save question before
 * steps that would lose unsaved edits. openSarnFile checks a URL and parks it in m_pendingOpen; a
 * queued call to openPendingExternalFile takes it out again, asks about the edits and starts the
 * load. Loading, saving, load tracking and page recovery are passed on to the parts, which work on
 * the shared m_context. Panels, alerts and loads answer later, so their callbacks hold a QPointer
 * and do nothing for flows that are gone.
 */
#include "documentflows.h"

#include "documentopengate.h"

#include <app/shell/openurlqueue.h>
#include <app/shell/sarnfileurl.h>
#include <app/window/fileflowhost.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowlog.h>
#include <editor/session/editorsession.h>
#include <files/recentfilerecording.h>
#include <files/recentsarnfilestore.h>
#include <platform/securityscopedfileaccess.h>
#include <settings/preferencesstore.h>

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

// The initializers run in the header's declaration order, and that order matters: m_context must
// be filled before the parts that take it, and m_recovery needs the loader and the load watch
// built before it.
DocumentFileFlows::DocumentFileFlows(MainWindowState &state, FileFlowHost &host,
                                     SarnErrorNotice &notice, SarnPreferencesStore &preferences,
                                     const DocumentFlowsWindow &window,
                                     const FileTagAccess &fileTags, EditorClock &clock,
                                     QObject *parent)
    : QObject(parent)
    , m_panelFolders(state, preferences)
    , m_context{.state = state,
                .host = host,
                .notice = notice,
                .preferences = preferences,
                .window = window,
                .fileTags = fileTags,
                .clock = clock,
                .fileWork = m_fileWork,
                .file = m_file,
                .panelFolders = m_panelFolders}
    , m_loadWatch(m_context)
    , m_loader(m_context, m_loadWatch)
    , m_recovery(m_context, m_loader, m_loadWatch)
    , m_saver(m_context)
    , m_library(m_context)
{
    // Set before a job can start. A QThreadPool otherwise sizes itself to the processor's cores,
    // and jobs would run side by side.
    m_fileWork.setMaxThreadCount(1);
    connect(&m_loader, &DocumentLoader::documentLoaded, this, &DocumentFileFlows::documentLoaded);
    // Opened, not found or dropped by its gate: the launch's open has ended too.
    connect(this, &DocumentFileFlows::externalOpenEnded, this, &DocumentFileFlows::endLaunchOpen);
}

// The pool's own destructor waits as well, but too late: m_fileWork is declared first and so
// destroyed last, after m_file and the parts.
DocumentFileFlows::~DocumentFileFlows()
{
    // A write under way finishes before the file record and the parts go.
    m_fileWork.waitForDone();
}

void DocumentFileFlows::openFileWithSavePrompt()
{
    QPointer<DocumentFileFlows> self(this);
    // The question comes before the panel. The true passed on then means that it is settled, by a
    // save, by "Don't Save" or because there were no edits.
    confirmReplacingDocument([self] {
        if (self)
            self->chooseFileToPreview(true);
    });
}

void DocumentFileFlows::chooseFileToPreview(bool editsGivenUp)
{
    QPointer<DocumentFileFlows> self(this);
    m_context.host.presentOpenPanel(openPanelStartFolder(), u"Choose a .sarn file to preview."_s,
                                    [self, editsGivenUp](std::optional<QUrl> chosen) {
                                        // A cancelled panel gives no URL; the open document and
                                        // its edits stay as they were.
                                        if (!self || !chosen)
                                            return;
                                        self->m_panelFolders.rememberChoice(*chosen);
                                        SecurityScopedFileAccess::rememberBookmark(*chosen);
                                        // Goes through openSarnFile rather than straight to the
                                        // load, so a file chosen here meets the same check, queue
                                        // and gate as one handed over.
                                        self->openSarnFile(*chosen, editsGivenUp);
                                    });
}

QUrl DocumentFileFlows::openPanelStartFolder() const
{
    return m_panelFolders.openPanelStart();
}

void DocumentFileFlows::openSarnFile(const QUrl &url, bool editsGivenUp)
{
    qCDebug(lcWindow) << "opening" << url.toDisplayString();
    // The check and the load use the resolved URL. The original is kept beside it because the
    // recent files entry is looked up by it.
    const QUrl resolved = SecurityScopedFileAccess::resolvedURL(url);
    if (!sarn::isSarnFileURL(resolved)) {
        m_context.notice.presentErrorNotice(u"Choose a .sarn file to open."_s,
                                            sarn::noticeFileName(resolved));
        return;
    }
    SecurityScopedFileAccess::rememberBookmark(resolved);
    // One pending open per window: a newer file replaces one still waiting.
    const bool isScheduled = m_pendingOpen.has_value();
    m_pendingOpen = PendingExternalSarnOpen{url, resolved, editsGivenUp};
    // isScheduled is read before m_pendingOpen is assigned; read afterwards it would be true each
    // time and no call would be queued. With A and B handed over in one turn, A queues the call, B
    // replaces A, and that single call opens B. A file held at the gate counts as scheduled too,
    // so its replacement waits for resumePendingOpen.
    if (!isScheduled)
        QMetaObject::invokeMethod(this, &DocumentFileFlows::openPendingExternalFile,
                                  Qt::QueuedConnection);
}

void DocumentFileFlows::processQueuedOpenURLs()
{
    // A standalone package takes no outside files: what is queued is thrown away, not kept for
    // later.
    if (isStandaloneMode()) {
        SarnViewerOpenURLQueue::drainAll();
        return;
    }
    // Returns without draining, so the files stay queued for the primary window.
    if (!m_context.window.isPrimaryViewerWindow())
        return;
    openQueuedURLs();
}

void DocumentFileFlows::openQueuedURLs()
{
    // Each accepted file replaces the one before it, while a refused one replaces nothing: a.sarn
    // followed by b.txt shows a notice for b.txt and still opens a.sarn.
    for (const QUrl &url : SarnViewerOpenURLQueue::drainAll())
        openSarnFile(url);
}

void DocumentFileFlows::dropPendingOpen()
{
    // The exchange clears the slot and tells whether a file was waiting, so a second call emits
    // nothing.
    if (!std::exchange(m_pendingOpen, std::nullopt))
        return;
    Q_EMIT externalOpenEnded();
}

void DocumentFileFlows::openLaunchFiles()
{
    // openSarnFile only queues the open, so m_pendingOpen still holds the accepted file when it is
    // read just below.
    openQueuedURLs();
    // Not a .sarn file: the notice says so, and the home screen shows at once.
    m_isOpeningLaunchFile = m_pendingOpen.has_value();
}

void DocumentFileFlows::endLaunchOpen()
{
    // Cleared as it is read, so launchFileOpened is emitted once per launch; files opened later
    // find the flag false.
    if (std::exchange(m_isOpeningLaunchFile, false))
        Q_EMIT launchFileOpened();
}

void DocumentFileFlows::openPendingExternalFile()
{
    // The file may have been dropped between the queued call and its run.
    if (!m_pendingOpen)
        return;
    // A refused file stays in m_pendingOpen until resumePendingOpen tries again or dropPendingOpen
    // removes it.
    if (m_openGate && !m_openGate->admitsOpen()) {
        // The window is never left with neither home nor document behind the gate's sheet.
        endLaunchOpen();
        return;
    }
    // Emptied before the save question, which may stay open for a while: a file handed over
    // meanwhile finds the slot free and schedules its own open.
    const PendingExternalSarnOpen pending = *std::exchange(m_pendingOpen, std::nullopt);
    // Tested now rather than at the handover, since the file may have vanished while it waited at
    // the gate.
    if (!SecurityScopedFileAccess::fileExists(pending.resolvedURL)) {
        RecentSarnFileStore::remove(pending.originalURL, m_context.preferences.settings());
        m_context.notice.presentErrorNotice(sarn::sarnFileNotFoundMessage(pending.resolvedURL),
                                            sarn::noticeFileName(pending.resolvedURL));
        Q_EMIT externalOpenEnded();
        return;
    }
    if (pending.editsGivenUp) {
        loadExternalSarnFile(pending.resolvedURL, pending.originalURL);
        return;
    }
    QPointer<DocumentFileFlows> self(this);
    confirmReplacingDocument([self, pending] {
        if (self)
            self->loadExternalSarnFile(pending.resolvedURL, pending.originalURL);
    });
}

void DocumentFileFlows::loadExternalSarnFile(const QUrl &resolvedURL, const QUrl &originalURL)
{
    QPointer<DocumentFileFlows> self(this);
    loadDocument(resolvedURL, SarnDocumentSource::local(), std::nullopt,
                 [self, resolvedURL, originalURL](bool opened) {
                     if (self)
                         Q_EMIT self->externalOpenEnded();
                     // self is tested again because a receiver of externalOpenEnded may have
                     // destroyed the flows.
                     if (!self || !opened ||
                         SecurityScopedFileAccess::standardizedPath(resolvedURL) ==
                             SecurityScopedFileAccess::standardizedPath(originalURL))
                         return;
                     // Reached only after a successful open whose two standardized paths differ,
                     // so the entry for the old path moves on to the path that was opened.
                     sarn::replaceRecentSarnFilePath(
                         originalURL, resolvedURL, resolvedURL.fileName(),
                         self->m_context.preferences.settings(), self->m_context.now());
                 });
}

void DocumentFileFlows::openDroppedFileURL(const QUrl &url)
{
    // Other dropped files are ignored without a word; openSarnFile would answer them with a
    // notice.
    if (sarn::isSarnFileURL(url))
        openSarnFile(url);
}

void DocumentFileFlows::reloadDocument()
{
    if (!m_context.state.session().hasDocument())
        return;
    // Checked before the save question: this reload keeps the unsaved edits, so there is nothing
    // to ask.
    if (m_recovery.hasStoppedPage()) {
        m_recovery.reloadStoppedPage();
        return;
    }
    // Taken before the prompt: a cloud save in the prompt replaces the record.
    const SarnDocument document = *m_context.state.session().document();
    QPointer<DocumentFileFlows> self(this);
    confirmReplacingDocument([self, document] {
        if (self)
            self->loadDocument(document.url, document.source, document.displayTitleOverride);
    });
}

void DocumentFileFlows::addCommands(WindowCommandRegistry &commands,
                                    const QList<WindowCommandRegistry::Gate> &fileGates,
                                    const WindowCommandRegistry::Gate &document)
{
    using C = WindowCommand;
    // The handlers capture a bare this, so the registry must not run them after the flows are
    // destroyed.
    commands.add(C::OpenRecentFile, fileGates, [this](const QUrl &url) {
        if (!url.isEmpty())
            openSarnFile(url);
    });
    // Saving needs something to save: on the home screen both are off, not silent.
    const QList<WindowCommandRegistry::Gate> saving = fileGates + QList{document};
    commands.add(C::Save, saving, [this](const QUrl &) { saveDocument(false); });
    commands.add(C::SaveAs, saving, [this](const QUrl &) { saveDocument(true); });
    commands.add(C::Reload, {document}, [this](const QUrl &) { reloadDocument(); });
}

void DocumentFileFlows::confirmSaveChanges(std::function<void()> next, std::function<void()> kept)
{
    askToSaveChanges(std::move(next), std::move(kept), true);
}

void DocumentFileFlows::confirmReplacingDocument(std::function<void()> next)
{
    askToSaveChanges(std::move(next), {}, false);
}

void DocumentFileFlows::askToSaveChanges(std::function<void()> next, std::function<void()> kept,
                                         bool dropsEdits)
{
    const EditorSession &session = m_context.state.session();
    // Here next runs before this call returns; otherwise it runs from the alert's answer. Callers
    // must cope with both.
    if (!session.isDirty() || !session.hasDocument()) {
        next();
        return;
    }
    // kept may be empty, as confirmReplacingDocument passes it, and calling an empty std::function
    // throws.
    auto keep = [kept = std::move(kept)] {
        if (kept)
            kept();
    };
    QPointer<DocumentFileFlows> self(this);
    m_context.host.presentAlert(
        sarn::saveChangesAlert(*session.document(), session.unsavedChanges()),
        [self, next = std::move(next), keep, dropsEdits](int button, const QString &) {
            if (!self)
                return;
            // The numbers follow the button order of saveChangesAlert: 0 saves, 1 gives the edits
            // up, and anything else keeps them.
            if (button == 0) {
                self->saveDocument(false, [next, keep](bool saved) {
                    if (saved)
                        next();
                    else
                        keep();
                });
            } else if (button == 1) {
                // Comes before next, so that a step which closes the document no longer finds
                // edits to keep. When another document is to take its place the session is left
                // dirty, and a failed read loses nothing.
                if (dropsEdits)
                    self->m_context.state.session().discardEdits();
                next();
            } else {
                keep();
            }
        });
}

void DocumentFileFlows::saveDocument(bool saveAs, std::function<void(bool saved)> done)
{
    m_saver.saveDocument(saveAs, std::move(done));
}

void DocumentFileFlows::requestSaveDestination(const SarnDocument &document, bool isGalleryDocument,
                                               std::function<void(std::optional<QUrl>)> done)
{
    m_saver.requestSaveDestination(document, isGalleryDocument, std::move(done));
}

QByteArray DocumentFileFlows::documentTextWithCurrentState(const SarnDocument &document) const
{
    return sarn::documentTextWithCurrentState(document, m_context.state.session());
}

void DocumentFileFlows::loadDocument(const QUrl &url, const SarnDocumentSource &source,
                                     const std::optional<QString> &titleOverride,
                                     std::function<void(bool opened)> done)
{
    m_loader.loadDocument(url, source, titleOverride, std::move(done));
}

void DocumentFileFlows::applyDocumentState(const SarnDocument &document,
                                           const SarnDocumentStateOptions &options,
                                           const SarnRendererPayload &rendererPayload)
{
    m_loader.applyDocumentState(document, options, rendererPayload);
}

void DocumentFileFlows::prepareDocument(const SarnDocument &document,
                                        const SarnDocumentChange &change,
                                        std::function<void(const SarnDocumentPreparation &)> done)
{
    m_loader.prepareDocument(document, change, std::move(done));
}

void DocumentFileFlows::startPreviewLoadTimeout(const QUuid &loadID)
{
    m_loadWatch.startTimeout(loadID);
}

void DocumentFileFlows::handleDocumentRendered(const QUuid &loadID)
{
    m_loadWatch.handleDocumentRendered(loadID);
}

void DocumentFileFlows::handleDocumentLoadFailed(const QUuid &loadID, const QString &message)
{
    m_loadWatch.handleDocumentLoadFailed(loadID, message);
}

void DocumentFileFlows::handleRendererProcessEnded()
{
    m_recovery.handleRendererProcessEnded();
}

void DocumentFileFlows::handlePageEnded(const QUuid &loadID, PageEndReason reason)
{
    m_recovery.handlePageEnded(loadID, reason);
}

void DocumentFileFlows::loadEmbeddedStandaloneDocument()
{
    m_loader.loadEmbeddedStandaloneDocument();
}

SarnDocument DocumentFileFlows::documentWithCurrentState(const SarnDocument &document) const
{
    // Without edits the text need not be written out and parsed again.
    if (!m_context.state.session().isDirty())
        return document;
    // Runs on the calling thread, unlike prepareDocument, which folds the edits in on the worker;
    // a large document holds the window up here.
    return document.withText(documentTextWithCurrentState(document));
}

void DocumentFileFlows::returnToHome()
{
    if (isStandaloneMode())
        return;
    QPointer<DocumentFileFlows> self(this);
    // Uses confirmSaveChanges because no other document follows: "Don't Save" can drop the edits
    // at once.
    confirmSaveChanges([self] {
        if (self)
            self->closeDocumentAnimated();
    });
}

void DocumentFileFlows::closeDocumentAnimated()
{
    m_context.notice.clearErrorNotice();
    closeDocument();
}

void DocumentFileFlows::closeDocument()
{
    m_loader.closeDocument();
}
