#include "documentflows.h"

#include <app/shell/openurlqueue.h>
#include <app/shell/sarnfileurl.h>
#include <app/window/fileflowhost.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowlog.h>
#include <editor/session/editorsession.h>
#include <files/recentfilerecording.h>
#include <files/recentsarnfilestore.h>
#include <platform/securityscopedfileaccess.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

#include <QFileInfo>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

QUrl folderOf(const QUrl &fileURL)
{
    return QUrl::fromLocalFile(QFileInfo(fileURL.toLocalFile()).absolutePath());
}

} // namespace

DocumentFileFlows::DocumentFileFlows(MainWindowState &state, FileFlowHost &host,
                                     SarnErrorNotice &notice, SarnPreferencesStore &preferences,
                                     const DocumentFlowsWindow &window,
                                     const FileTagAccess &fileTags, EditorClock &clock,
                                     QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_host(host)
    , m_preferences(preferences)
    , m_window(window)
    , m_fileTags(fileTags)
    , m_clock(clock)
    , m_notice(notice)
{
    m_fileWork.setMaxThreadCount(1);
}

void DocumentFileFlows::openFileWithSavePrompt()
{
    QPointer<DocumentFileFlows> self(this);
    confirmSaveChanges([self](bool) {
        if (self)
            self->chooseFileToPreview();
    });
}

void DocumentFileFlows::chooseFileToPreview()
{
    QPointer<DocumentFileFlows> self(this);
    m_host.presentOpenPanel(openPanelStartFolder(), u"Choose a .sarn file to preview."_s,
                            [self](std::optional<QUrl> chosen) {
                                if (!self || !chosen)
                                    return;
                                self->rememberPanelFolder(*chosen);
                                SecurityScopedFileAccess::rememberBookmark(*chosen);
                                self->openSarnFile(*chosen);
                            });
}

QUrl DocumentFileFlows::openPanelStartFolder() const
{
    const std::optional<SarnDocument> &document = m_state.session().document();
    // Gallery and cloud documents live in caches the user never chose.
    if (document && document->source.kind() == SarnDocumentSource::Kind::Local &&
        document->url.isLocalFile())
        return folderOf(document->url);
    if (!m_lastPanelFolder.isEmpty())
        return m_lastPanelFolder;
    const QList<RecentSarnFileEntry> recent =
        RecentSarnFileStore::entries(m_preferences.settings());
    if (!recent.isEmpty()) {
        const QFileInfo folder(QFileInfo(recent.constFirst().path).absolutePath());
        if (folder.isDir())
            return QUrl::fromLocalFile(folder.absoluteFilePath());
    }
    return QUrl();
}

void DocumentFileFlows::rememberPanelFolder(const QUrl &chosenFile)
{
    if (chosenFile.isLocalFile())
        m_lastPanelFolder = folderOf(chosenFile);
}

void DocumentFileFlows::openSarnFile(const QUrl &url)
{
    qCDebug(lcWindow) << "opening" << url.toDisplayString();
    const QUrl resolved = SecurityScopedFileAccess::resolvedURL(url);
    if (!sarn::isSarnFileURL(resolved)) {
        m_notice.presentErrorNotice(u"Choose a .sarn file to open."_s,
                                    sarn::noticeFileName(resolved));
        return;
    }
    SecurityScopedFileAccess::rememberBookmark(resolved);
    // One pending open per window: a newer file replaces one still waiting.
    const bool isScheduled = m_pendingOpen.has_value();
    m_pendingOpen = PendingExternalSarnOpen{url, resolved};
    if (!isScheduled)
        QMetaObject::invokeMethod(this, &DocumentFileFlows::openPendingExternalFile,
                                  Qt::QueuedConnection);
}

void DocumentFileFlows::processQueuedOpenURLs()
{
    if (isStandaloneMode()) {
        SarnViewerOpenURLQueue::drainAll();
        return;
    }
    if (!m_window.isPrimaryViewerWindow())
        return;
    for (const QUrl &url : SarnViewerOpenURLQueue::drainAll())
        openSarnFile(url);
}

void DocumentFileFlows::openPendingExternalFile()
{
    if (!m_pendingOpen)
        return;
    const PendingExternalSarnOpen pending = *std::exchange(m_pendingOpen, std::nullopt);
    if (!SecurityScopedFileAccess::fileExists(pending.resolvedURL)) {
        RecentSarnFileStore::remove(pending.originalURL, m_preferences.settings());
        m_notice.presentErrorNotice(sarn::sarnFileNotFoundMessage(pending.resolvedURL),
                                    sarn::noticeFileName(pending.resolvedURL));
        return;
    }
    QPointer<DocumentFileFlows> self(this);
    confirmSaveChanges([self, pending](bool discardedEdits) {
        if (self)
            self->loadExternalSarnFile(pending.resolvedURL, pending.originalURL, discardedEdits);
    });
}

void DocumentFileFlows::loadExternalSarnFile(const QUrl &resolvedURL, const QUrl &originalURL,
                                             bool keepDiscardedEdits)
{
    QPointer<DocumentFileFlows> self(this);
    loadDocument(resolvedURL, SarnDocumentSource::local(), std::nullopt, keepDiscardedEdits,
                 [self, resolvedURL, originalURL](bool opened) {
                     if (!self || !opened ||
                         SecurityScopedFileAccess::standardizedPath(resolvedURL) ==
                             SecurityScopedFileAccess::standardizedPath(originalURL))
                         return;
                     sarn::replaceRecentSarnFilePath(originalURL, resolvedURL,
                                                     resolvedURL.fileName(),
                                                     self->m_preferences.settings(), self->now());
                 });
}

void DocumentFileFlows::openDroppedFileURL(const QUrl &url)
{
    if (sarn::isSarnFileURL(url))
        openSarnFile(url);
}

void DocumentFileFlows::reloadDocument()
{
    if (!m_state.session().hasDocument())
        return;
    // Taken before the prompt: a cloud save in the prompt replaces the record.
    const SarnDocument document = *m_state.session().document();
    QPointer<DocumentFileFlows> self(this);
    confirmSaveChanges([self, document](bool discardedEdits) {
        if (self)
            self->loadDocument(document.url, document.source, document.displayTitleOverride,
                               discardedEdits);
    });
}

void DocumentFileFlows::confirmSaveChanges(std::function<void(bool discardedEdits)> next,
                                           std::function<void()> kept)
{
    const EditorSession &session = m_state.session();
    if (!session.isDirty() || !session.hasDocument()) {
        next(false);
        return;
    }
    auto keep = [kept = std::move(kept)] {
        if (kept)
            kept();
    };
    QPointer<DocumentFileFlows> self(this);
    m_host.presentAlert(sarn::saveChangesAlert(*session.document()),
                        [self, next = std::move(next), keep](int button, const QString &) {
                            if (!self)
                                return;
                            if (button == 0) {
                                self->saveDocument(false, [next, keep](bool saved) {
                                    if (saved)
                                        next(false);
                                    else
                                        keep();
                                });
                            } else if (button == 1) {
                                self->m_state.session().discardEdits();
                                next(true);
                            } else {
                                keep();
                            }
                        });
}
