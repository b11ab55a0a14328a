/*
 * Applies the document info popover: a new title, folder or tags become a file move, a tag write,
 * or both, while a cloud document only has its title passed to a hook. Opening the popover fills
 * the drafts, and commitDocumentInfo turns them into a Relocation. The move comes first, then the
 * open record, then the tags, so a failed move changes neither. A flag in the editor says whether
 * closing the popover commits, and each path sets it before the popover changes. Panels answer
 * later, so their callbacks check that this object still exists.
 */
#include "documentrenaming.h"

#include "fileflowhost.h"
#include "mainwindowstate.h"

#include <files/recentfilerecording.h>
#include <platform/filetags.h>
#include <platform/securityscopedfileaccess.h>
#include <runtime/documentinfoeditor.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the trailing slash: /docs/one.txt gives /docs/.
QUrl folderOf(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFilename);
}

// Only builds the path and does not look at the disk. filePath returns an absolute name unchanged,
// so the name must not start with a slash; cleanedDocumentTitle sees to that by replacing slashes.
QUrl fileIn(const QUrl &folder, const QString &fileName)
{
    return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(fileName));
}

bool isSameFile(const QUrl &a, const QUrl &b)
{
    return SecurityScopedFileAccess::standardizedPath(a) ==
           SecurityScopedFileAccess::standardizedPath(b);
}

// These are the failures that choosing the folder again may cure; moveOrAskForAccess reports the
// others directly.
bool isPermissionError(const sarn::FileOperationError &error)
{
    return error.code == EACCES || error.code == EPERM;
}

bool isCloudDocument(const SarnDocument &document)
{
    return document.source.kind() == SarnDocumentSource::Kind::MySarns;
}

} // namespace

QString RenameError::message() const
{
    // Without a default label, a compiler that warns about unhandled enumerators points here when
    // a case is added.
    switch (value) {
    case Case::FileExists:
        break;
    }
    return u"A Sarn file with this name already exists."_s;
}

DocumentRenaming::DocumentRenaming(MainWindowState &state, FileFlowHost &host, Hooks hooks,
                                   EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_host(host)
    , m_hooks(std::move(hooks))
    , m_clock(clock)
{
    // moveFile alone gets a fallback, because moveDocumentFile calls it untested; the other hooks
    // may stay empty and are checked at each call.
    if (!m_hooks.moveFile)
        m_hooks.moveFile = sarn::moveFileWithoutReplacing;
}

// Fills the drafts and opens the popover. The tags are stored twice, as draft and as original, so
// that the commit can tell whether they were edited. A cloud document gets empty tags and no
// folder.
void DocumentRenaming::presentDocumentInfo(const SarnDocument &document)
{
    if (!m_state)
        return;
    DocumentInfoEditor &editor = m_state->docInfoEditor();
    editor.setDocumentTitleDraft(document.displayTitle());
    QString tags;
    std::optional<QUrl> folder;
    if (!isCloudDocument(document)) {
        tags = SecurityScopedFileAccess::withAccess({document.url},
                                                    [&] { return readFinderTags(document.url); });
        folder = folderOf(document.url);
    }
    editor.setDocumentTagsDraft(tags);
    editor.setOriginalDocumentTagsDraft(tags);
    editor.setDocumentInfoDirectoryURL(folder);
    editor.setShouldApplyDocumentInfoOnClose(true);
    editor.setIsDocumentInfoPopoverPresented(true);
}

void DocumentRenaming::cancelDocumentInfo()
{
    if (!m_state)
        return;
    // Cleared before the popover is hidden, as hiding it would otherwise commit the drafts.
    m_state->docInfoEditor().setShouldApplyDocumentInfoOnClose(false);
    m_state->docInfoEditor().setIsDocumentInfoPopoverPresented(false);
}

void DocumentRenaming::chooseDocumentInfoLocation(const SarnDocument &document)
{
    if (!m_state || isCloudDocument(document))
        return;
    DocumentInfoEditor &editor = m_state->docInfoEditor();
    // The popover closes behind the panel; that close must not commit.
    editor.setShouldApplyDocumentInfoOnClose(false);
    // Starts from a folder picked earlier in this popover, else from the one the document is in.
    const QUrl start = editor.documentInfoDirectoryURL().value_or(folderOf(document.url));
    m_host.presentFolderPanel(start, [self = QPointer(this),
                                      document](const std::optional<QUrl> &chosen) {
        if (!self || !self->m_state)
            return;
        DocumentInfoEditor &answered = self->m_state->docInfoEditor();
        if (!chosen) {
            // After a cancelled panel, closing commits again only if the popover is still open.
            answered.setShouldApplyDocumentInfoOnClose(answered.isDocumentInfoPopoverPresented());
            return;
        }
        SecurityScopedFileAccess::rememberBookmark(*chosen);
        answered.setDocumentInfoDirectoryURL(*chosen);
        // With the popover still open, its close will commit the new folder. If it is already gone
        // no close will follow, so the commit happens here, with the document as it was when the
        // panel opened.
        if (answered.isDocumentInfoPopoverPresented())
            answered.setShouldApplyDocumentInfoOnClose(true);
        else
            self->commitDocumentInfo(document);
    });
}

// Reads the drafts and picks the smallest action that fits: the cloud hook, nothing, a tag write,
// or a move. An empty cleaned title ends it without touching folder or tags.
void DocumentRenaming::commitDocumentInfo(const SarnDocument &document)
{
    if (!m_state)
        return;
    DocumentInfoEditor &editor = m_state->docInfoEditor();
    // Cleared first, so that a later close does not commit the same drafts again.
    editor.setShouldApplyDocumentInfoOnClose(false);
    const QString title = cleanedDocumentTitle(editor.documentTitleDraft());
    if (title.isEmpty())
        return;
    if (isCloudDocument(document)) {
        if (m_hooks.renameMySarnsDocument)
            m_hooks.renameMySarnsDocument(title, document);
        return;
    }

    const QUrl folder = editor.documentInfoDirectoryURL().value_or(folderOf(document.url));
    if (!document.url.isLocalFile() || !folder.isLocalFile()) {
        presentError(userFacingMessage(sarn::FileOperationError::fromCode(ENOENT)));
        return;
    }
    // The file keeps its own extension, taken after the last dot: one.txt retitled Two becomes
    // Two.txt. The default extension serves only names that have none.
    QString extension = QFileInfo(document.url.fileName()).suffix();
    if (extension.isEmpty())
        extension = SarnDocument::fileExtension();
    // The tag texts are compared as typed, so changing "a, b" to "a,b" counts as an edit and
    // writes the same two names again.
    const Relocation relocation{document, title + u'.' + extension,
                                editor.documentTagsDraft() != editor.originalDocumentTagsDraft(),
                                parseTagList(editor.documentTagsDraft())};

    // An unchanged path must not reach moveInto, which would find the document's own file there
    // and report the name as taken.
    if (isSameFile(fileIn(folder, relocation.fileName), document.url)) {
        if (!relocation.tagsChanged)
            return;
        try {
            SecurityScopedFileAccess::withAccess(
                {document.url}, [&] { writeFinderTags(document.url, relocation.names); });
        } catch (const sarn::FileOperationError &error) {
            presentError(userFacingMessage(error));
        }
        return;
    }
    moveOrAskForAccess(relocation, folder);
}

// Tries the move once and returns the new URL, a name clash or the file error, without showing
// anything. That lets the first attempt and the one after a folder grant treat errors differently.
DocumentRenaming::MoveResult DocumentRenaming::moveInto(const Relocation &relocation,
                                                        const QUrl &folder)
{
    const QUrl target = fileIn(folder, relocation.fileName);
    const QFileInfo existing(target.toLocalFile());
    // exists() follows links and is false for a broken one, so isSymLink is needed to count that
    // name as taken.
    if (existing.exists() || existing.isSymLink())
        return RenameError{};
    try {
        moveDocumentFile(relocation.document.url, target, folder);
    } catch (const sarn::FileOperationError &error) {
        // A file that appeared at the name after the check above.
        if (error.code == EEXIST)
            return RenameError{};
        return error;
    }
    return target;
}

// The first attempt. A permission error leads to a folder panel and one more try through
// moveIntoGrantedFolder, which does not ask again, so a refusal cannot loop.
void DocumentRenaming::moveOrAskForAccess(const Relocation &relocation, const QUrl &folder)
{
    const MoveResult result = moveInto(relocation, folder);
    if (const auto *moved = std::get_if<QUrl>(&result)) {
        finishRelocation(relocation, *moved);
        return;
    }
    if (const auto *renameError = std::get_if<RenameError>(&result)) {
        presentError(renameError->message());
        return;
    }
    // The other two results have returned by now, so this get cannot throw.
    const auto &error = std::get<sarn::FileOperationError>(result);
    if (!isPermissionError(error)) {
        presentError(userFacingMessage(error));
        return;
    }
    requestFolderAccess(
        folder, [self = QPointer(this), relocation, error](const std::optional<QUrl> &granted) {
            if (!self)
                return;
            // If the panel is cancelled, the error that led to it is shown; the lambda holds its
            // own copy.
            if (!granted)
                self->presentError(userFacingMessage(error));
            else
                self->moveIntoGrantedFolder(relocation, *granted);
        });
}

// The user may have picked another folder than the one asked for; the file goes into the picked
// one, and the editor's folder follows once the move has worked.
void DocumentRenaming::moveIntoGrantedFolder(const Relocation &relocation, const QUrl &folder)
{
    const MoveResult result = moveInto(relocation, folder);
    if (const auto *moved = std::get_if<QUrl>(&result)) {
        if (m_state)
            m_state->docInfoEditor().setDocumentInfoDirectoryURL(folder);
        finishRelocation(relocation, *moved);
    } else if (const auto *renameError = std::get_if<RenameError>(&result)) {
        presentError(renameError->message());
    } else {
        presentError(userFacingMessage(std::get<sarn::FileOperationError>(result)));
    }
}

void DocumentRenaming::finishRelocation(const Relocation &relocation, const QUrl &newURL)
{
    // The open record follows the file as soon as it has moved, before the tags are written: a
    // record left on the old path would make the next save bring a second copy back there.
    // Whatever record is open on that file follows, also one saved while a panel was up.
    if (m_state) {
        const std::optional<SarnDocument> &current = m_state->currentDocument();
        if (current && !isCloudDocument(*current) &&
            isSameFile(current->url, relocation.document.url))
            m_state->setCurrentDocument(current->relocated(newURL, SarnDocumentSource::local()));
    }
    if (!relocation.tagsChanged)
        return;
    try {
        SecurityScopedFileAccess::withAccess({newURL},
                                             [&] { writeFinderTags(newURL, relocation.names); });
    } catch (const sarn::FileOperationError &error) {
        // The move is not undone when the tags fail: the file and the record stay at the new
        // place.
        presentError(userFacingMessage(error));
    }
}

// Access is asked for the target's folder, as the target itself does not exist yet. An exception
// from the move skips the bookmark and recent file updates, so both keep naming the old path.
void DocumentRenaming::moveDocumentFile(const QUrl &source, const QUrl &target,
                                        const QUrl &targetFolder)
{
    SecurityScopedFileAccess::withAccess({source, targetFolder}, [&] {
        m_hooks.moveFile(source.toLocalFile(), target.toLocalFile());
    });
    SecurityScopedFileAccess::forgetBookmark(source);
    SecurityScopedFileAccess::rememberBookmark(target);
    QSettings settings;
    sarn::replaceRecentSarnFilePath(source, target, target.fileName(), settings,
                                    m_clock.currentDateTime());
}

void DocumentRenaming::requestFolderAccess(const QUrl &folder,
                                           std::function<void(std::optional<QUrl>)> done)
{
    m_host.presentFolderPanel(folder, [done = std::move(done)](const std::optional<QUrl> &chosen) {
        // Remembered before done runs, because done may retry the move at once. A cancelled panel
        // still calls done, with no folder.
        if (chosen)
            SecurityScopedFileAccess::rememberBookmark(*chosen);
        done(chosen);
    });
}

QString DocumentRenaming::readFinderTags(const QUrl &fileURL)
{
    if (!fileURL.isLocalFile())
        return {};
    // The same comma form that parseTagList takes apart on commit.
    return sarn::fileTags(fileURL.toLocalFile()).join(u", "_s);
}

void DocumentRenaming::writeFinderTags(const QUrl &fileURL, const QStringList &names)
{
    int error = 0;
    if (!fileURL.isLocalFile())
        throw sarn::FileOperationError::fromCode(ENOENT);
    // Turns the error code into an exception, so that callers handle it like a failed move.
    if (!sarn::setFileTags(fileURL.toLocalFile(), names, &error))
        throw sarn::FileOperationError::fromCode(error);
}

// " red, ,blue," gives red and blue: the split drops the empty end piece, and trimming drops the
// blank one. Repeated names are kept.
QStringList DocumentRenaming::parseTagList(const QString &text)
{
    QStringList names;
    for (const QString &piece : text.split(u',', Qt::SkipEmptyParts)) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// " a/b " becomes a-b. A typed Sarn extension is removed in any letter case, since
// commitDocumentInfo appends one; a title that is nothing else ends up empty and is not committed.
QString DocumentRenaming::cleanedDocumentTitle(const QString &text)
{
    QString title = text.trimmed().replace(u'/', u'-');
    const QString extension = u'.' + SarnDocument::fileExtension();
    if (title.endsWith(extension, Qt::CaseInsensitive))
        title.chop(extension.size());
    return title;
}

QString DocumentRenaming::userFacingMessage(const sarn::FileOperationError &error)
{
    switch (error.code) {
    case EACCES:
    case EPERM:
        return u"Sarn.Kelm needs permission to use this file or folder. Choose it again and allow "
               u"access."_s;
    case ENOENT:
        return u"This file could not be found. It may have been moved or deleted."_s;
    case EEXIST:
        return u"A file with this name already exists."_s;
    case ENOSPC:
    case EDQUOT:
        return u"There is not enough free space to save this right now."_s;
    case EROFS:
        return u"This folder is read-only. Choose another folder and try again."_s;
    default:
        break;
    }
    // Codes without a text of their own show the error's description, or a general request to
    // retry if that is blank.
    const QString description = error.description.trimmed();
    return description.isEmpty() ? u"Please try again."_s : description;
}

void DocumentRenaming::presentError(const QString &message) const
{
    if (m_hooks.presentError)
        m_hooks.presentError(message);
}
