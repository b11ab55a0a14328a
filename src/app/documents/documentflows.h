// The road of a document file through the main window: opening it from wherever it is handed
// over, loading it into the editor and tracking the load until the renderer shows it, saving it
// in place or under a new name, the question before unsaved edits are dropped, and closing it.
// Every question goes through the window's FileFlowHost and answers later; every delay runs on
// the window's EditorClock. The flows are the one entry point the window and the other document
// classes use; they do the opening and the save prompt themselves and compose the rest, each
// part in a class of its own over the context they share (documentflowscontext.h): the
// DocumentLoader reads a file into the editor and empties it again, the DocumentLoadWatch waits
// for the renderer to show a load, the DocumentPageRecovery loads the page again after its
// process ended, and the DocumentSaver writes the document in place or under a new name.
#pragma once

#include "documentfilework.h"
#include "documentflowscontext.h"
#include "documentflowswindow.h"
#include "documentloader.h"
#include "documentloading.h"
#include "documentloadwatch.h"
#include "documentpagerecovery.h"
#include "documentpanelfolders.h"
#include "documentsaver.h"
#include "documentsaving.h"
#include "filetagaccess.h"
#include "librarydocumentflows.h"
#include "opendocumentfile.h"

#include <app/shell/commandregistry.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <document/sarndocument.h>
#include <runtime/editorclock.h>

#include <QObject>
#include <QThreadPool>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class FileFlowHost;
class DocumentOpenGate;
class SarnPreferencesStore;

// A file handed to the window, waiting for its turn to open.
struct PendingExternalSarnOpen
{
    QUrl originalURL;
    QUrl resolvedURL;
    // The user already chose "Don't Save" for the open document's edits on the way here (the
    // Open command asks before its panel): they are not asked about again.
    bool editsGivenUp = false;

    bool operator==(const PendingExternalSarnOpen &) const = default;
};

class DocumentFileFlows : public QObject, public DocumentStateHost
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds previewLoadTimeout =
        DocumentLoadWatch::previewLoadTimeout;

    DocumentFileFlows(MainWindowState &state, FileFlowHost &host, SarnErrorNotice &notice,
                      SarnPreferencesStore &preferences, const DocumentFlowsWindow &window,
                      const FileTagAccess &fileTags = FileTagAccess::system(),
                      EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);
    ~DocumentFileFlows() override;

    bool isStandaloneMode() const { return m_context.isStandaloneMode(); }
    // What the cloud library's item actions mean for the open document, and the download of an
    // item's document.
    LibraryDocumentFlows &library() { return m_library; }

    // Opening.
    void openFileWithSavePrompt();
    // The open panel; the chosen file opens (editsGivenUp as openSarnFile takes it).
    void chooseFileToPreview(bool editsGivenUp = false);
    // Files handed over open on the next turn of the event loop, so of several handed over at
    // once only the last one opens. editsGivenUp: the user already chose "Don't Save" for this
    // open.
    void openSarnFile(const QUrl &url, bool editsGivenUp = false);
    void processQueuedOpenURLs();
    // Opens every file waiting in the open-URL queue, in this window whatever it is.
    void openQueuedURLs();
    const std::optional<PendingExternalSarnOpen> &pendingExternalOpen() const
    {
        return m_pendingOpen;
    }
    void openDroppedFileURL(const QUrl &url);
    // A file handed over waits at this gate before it opens; none: it opens at once.
    void setOpenGate(DocumentOpenGate *gate) { m_openGate = gate; }
    // The gate lets the waiting file open, or drops it.
    void resumePendingOpen() { openPendingExternalFile(); }
    void dropPendingOpen();
    // Opens the files the application was started with, before the window is made; while the
    // first is read, isOpeningLaunchFile holds.
    void openLaunchFiles();
    bool isOpeningLaunchFile() const { return m_isOpeningLaunchFile; }
    void reloadDocument();
    // Open Recent, Save and Save As on the file commands' gates (saving needs a document too),
    // Reload on the document's.
    void addCommands(WindowCommandRegistry &commands,
                     const QList<WindowCommandRegistry::Gate> &fileGates,
                     const WindowCommandRegistry::Gate &document);
    // Where the open panel starts: the open local document's folder, else the folder of the
    // file last chosen in this window's panels, else that of the most recent file; empty for
    // the panel's own default.
    QUrl openPanelStartFolder() const;

    // Loading. The file is read and parsed on a worker while the window shows the loading
    // state; done learns whether the document opened. A file that cannot be read leaves the
    // open document as it is, its unsaved edits too. A newer load, a close or a reload makes a
    // read still running void: its result is dropped and done learns false.
    void loadDocument(const QUrl &url, const SarnDocumentSource &source,
                      const std::optional<QString> &titleOverride = std::nullopt,
                      std::function<void(bool opened)> done = {});
    // Whether a file is being read for the editor.
    bool isReadingDocument() const { return m_loader.isReadingDocument(); }
    // Whether a read or a save, wanted or dropped, has not finished yet.
    bool hasFileWorkRunning() const
    {
        return m_loader.hasFileWorkRunning() || m_saver.hasWritesRunning();
    }
    void applyDocumentState(const SarnDocument &document, const SarnDocumentStateOptions &options,
                            const SarnRendererPayload &rendererPayload) override;
    void prepareDocument(const SarnDocument &document, const SarnDocumentChange &change,
                         std::function<void(const SarnDocumentPreparation &)> done) override;
    void startPreviewLoadTimeout(const QUuid &loadID) override;
    void handleDocumentRendered(const QUuid &loadID);
    // The page could not take or render the document of this load: the canvas shows what it
    // has, the load time-out ends and the message is shown.
    void handleDocumentLoadFailed(const QUuid &loadID, const QString &message);
    // The page's process ended: the renderer loads the document again, with the unsaved edits,
    // once; when that load's process ends too, the canvas stays as it is and the user is told.
    // The payload is made on the worker; a load, close or reload begun meanwhile voids it.
    void handleRendererProcessEnded();
    // The page of this load stopped responding, or held too much memory, and was ended: the user
    // is told why, the edits stay, and Reload loads the page again with them, without reading
    // the file.
    void handlePageEnded(const QUuid &loadID, PageEndReason reason);
    void loadEmbeddedStandaloneDocument();
    // The document with the unsaved edits folded in; the same document when there are none.
    // Throws SarnDocumentReadError.
    SarnDocument documentWithCurrentState(const SarnDocument &document) const;
    void returnToHome();
    void closeDocumentAnimated();
    void closeDocument();

    // Saving. done receives whether the document was written or handed to the cloud save. A
    // file another program changed since it was read or last saved is replaced only after the
    // user says so. The editor state is taken when the save starts; the rewrite and the write
    // run on a worker, and a document replaced meanwhile does not take the saved state.
    void saveDocument(bool saveAs, std::function<void(bool saved)> done = {});
    void requestSaveDestination(const SarnDocument &document, bool isGalleryDocument,
                                std::function<void(std::optional<QUrl>)> done);
    QByteArray documentTextWithCurrentState(const SarnDocument &document) const override;
    // Before the window or its document closes: runs next at once without unsaved edits;
    // otherwise asks first, and runs it after a successful save or "Don't Save", which drops
    // the edits. kept, when given, runs instead when the edits stay unsaved: "Cancel", a save
    // that failed or was cancelled, a question that went unanswered.
    void confirmSaveChanges(std::function<void()> next, std::function<void()> kept = {});
    // Before another document takes the open one's place: the same question, but "Don't Save"
    // gives the edits up only to the document that comes: they stay, unsaved, until it is
    // shown, so a step that ends without one (a panel cancelled, a download or read that
    // failed) leaves the document as it was. next runs after a save or "Don't Save".
    void confirmReplacingDocument(std::function<void()> next);

Q_SIGNALS:
    // A document was loaded from a file: the window grows to show it, unless its frame is to be
    // kept (a document that did not come from a local file).
    void documentLoaded(bool preservesWindowFrame);
    // A file handed over (openSarnFile) was opened, or could not be found or read, or its gate
    // dropped it.
    void externalOpenEnded();
    // The file the application was started with is open, could not be opened, or waits at its
    // gate: the window may show its home screen from now on.
    void launchFileOpened();

private:
    void endLaunchOpen();
    void openPendingExternalFile();
    void loadExternalSarnFile(const QUrl &resolvedURL, const QUrl &originalURL);
    // The question of both confirmations; dropsEdits: "Don't Save" marks the edits dropped.
    void askToSaveChanges(std::function<void()> next, std::function<void()> kept, bool dropsEdits);

    // Reads, preparations and writes run one at a time, in the order asked. The flows wait for
    // a write under way to finish before they go.
    QThreadPool m_fileWork;
    OpenDocumentFile m_file;
    DocumentPanelFolders m_panelFolders;
    const DocumentFlowsContext m_context;
    DocumentOpenGate *m_openGate = nullptr;
    std::optional<PendingExternalSarnOpen> m_pendingOpen;
    bool m_isOpeningLaunchFile = false;
    DocumentLoadWatch m_loadWatch;
    DocumentLoader m_loader;
    DocumentPageRecovery m_recovery;
    DocumentSaver m_saver;
    LibraryDocumentFlows m_library;
};
