/*
 * Edits the name, tags and folder of a document in a popover and applies them together. The drafts
 * live in the window state's DocumentInfoEditor, whose change signals the controller passes on as
 * its own. presentDocumentInfo fills the drafts and keeps a copy of the document;
 * commitDocumentInfo then sends a cloud item to the rename service, or has a local file moved and
 * its tags written. The editor's shouldApplyDocumentInfoOnClose flag decides whether the closing
 * popover commits, so it has to be set before the popover is closed.
 */
#include "documentinfo.h"

#include "documentsaving.h"

#include <app/window/fileerrors.h>
#include <app/window/fileflowhost.h>
#include <app/window/mainwindowstate.h>
#include <platform/securityscopedfileaccess.h>
#include <runtime/documentinfoeditor.h>

#include <QFileInfo>
#include <QPointer>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace {

// A key for comparing places, not for opening them: a folder URL with a final slash equals the
// same one without it.
QString standardized(const QUrl &url)
{
    return url.isLocalFile() ? SecurityScopedFileAccess::standardizedPath(url)
                             : url.toString(QUrl::StripTrailingSlash);
}

bool isCloud(const SarnDocument &document)
{
    return document.mySarnsItemID().has_value();
}

} // namespace

DocumentInfoController::DocumentInfoController(MainWindowState &state, FileFlowHost &host,
                                               SarnErrorNotice &notice,
                                               DocumentFileRelocation &relocation,
                                               const FileTagAccess &tags, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_host(host)
    , m_notice(notice)
    , m_relocation(relocation)
    , m_tags(tags)
{
    // The setters below emit nothing themselves: they change the editor, and its signals come back
    // through these connections. A draft changed elsewhere is therefore announced too.
    DocumentInfoEditor *drafts = &editor();
    connect(drafts, &DocumentInfoEditor::documentTitleDraftChanged, this,
            &DocumentInfoController::nameChanged);
    connect(drafts, &DocumentInfoEditor::documentTagsDraftChanged, this,
            &DocumentInfoController::tagsChanged);
    connect(drafts, &DocumentInfoEditor::documentInfoDirectoryURLChanged, this,
            &DocumentInfoController::locationChanged);
    connect(drafts, &DocumentInfoEditor::isDocumentInfoPopoverPresentedChanged, this,
            &DocumentInfoController::isPresentedChanged);
}

DocumentInfoEditor &DocumentInfoController::editor() const
{
    return m_state.docInfoEditor();
}

QString DocumentInfoController::name() const
{
    return editor().documentTitleDraft();
}

void DocumentInfoController::setName(const QString &value)
{
    editor().setDocumentTitleDraft(value);
}

QString DocumentInfoController::tags() const
{
    return editor().documentTagsDraft();
}

void DocumentInfoController::setTags(const QString &value)
{
    editor().setDocumentTagsDraft(value);
}

QUrl DocumentInfoController::locationURL() const
{
    // A folder chosen in the panel wins over the one the document lies in. Before the first
    // presentation there is neither, and the URL is empty.
    if (const auto &chosen = editor().documentInfoDirectoryURL())
        return *chosen;
    return m_document ? folderURL(m_document->url) : QUrl();
}

bool DocumentInfoController::isCloudDocument() const
{
    return m_document && isCloud(*m_document);
}

bool DocumentInfoController::isPresented() const
{
    return editor().isDocumentInfoPopoverPresented();
}

void DocumentInfoController::presentDocumentInfo(const SarnDocument &document)
{
    DocumentInfoEditor &drafts = editor();
    drafts.setDocumentTitleDraft(document.displayTitle());
    std::optional<QUrl> folder;
    if (isCloud(document)) {
        // Both drafts are emptied, so that tags of a document shown earlier do not linger.
        drafts.setDocumentTagsDraft(QString());
        drafts.setOriginalDocumentTagsDraft(QString());
    } else {
        const QString tagsText = readTagsText(document.url);
        drafts.setDocumentTagsDraft(tagsText);
        // The untouched copy is what the commit compares with to tell whether the tags were
        // edited.
        drafts.setOriginalDocumentTagsDraft(tagsText);
        folder = folderURL(document.url);
    }
    // Stored before the signals go out, since their receivers may read locationURL and
    // isCloudDocument, which depend on it.
    m_document = document;
    drafts.setDocumentInfoDirectoryURL(folder);
    Q_EMIT documentChanged();
    // Emitted here as well because the editor's folder can be unset both before and after, as with
    // two cloud documents in turn, while locationURL still changes.
    Q_EMIT locationChanged();
    // Switched on again for each presentation, as the last commit or cancel left it off.
    drafts.setShouldApplyDocumentInfoOnClose(true);
    drafts.setIsDocumentInfoPopoverPresented(true);
}

void DocumentInfoController::chooseDocumentInfoLocation(const SarnDocument &document)
{
    if (isCloud(document))
        return;
    DocumentInfoEditor &drafts = editor();
    // The popover closing behind the panel must not commit half-chosen edits.
    drafts.setShouldApplyDocumentInfoOnClose(false);
    const QUrl start = drafts.documentInfoDirectoryURL().value_or(folderURL(document.url));
    // The document is captured by value: by the time the panel answers, m_document may be another
    // one.
    m_host.presentFolderPanel(start, u"Choose where to save this .sarn file."_s, u"Choose"_s,
                              [self = QPointer(this), document](std::optional<QUrl> chosen) {
                                  if (!self)
                                      return;
                                  DocumentInfoEditor &current = self->editor();
                                  // After a cancelled panel, a popover still open commits on
                                  // closing as before. If it has gone, the flag stays off and the
                                  // drafts are not applied.
                                  if (!chosen) {
                                      current.setShouldApplyDocumentInfoOnClose(
                                          current.isDocumentInfoPopoverPresented());
                                      return;
                                  }
                                  SecurityScopedFileAccess::rememberBookmark(*chosen);
                                  current.setDocumentInfoDirectoryURL(*chosen);
                                  // With the popover still open the commit waits for it to close.
                                  // Once it has closed no such event will follow, so the commit is
                                  // made here.
                                  if (current.isDocumentInfoPopoverPresented())
                                      current.setShouldApplyDocumentInfoOnClose(true);
                                  else
                                      self->commitDocumentInfo(document);
                              });
}

void DocumentInfoController::cancelDocumentInfo()
{
    // Must come before the popover is closed, because popoverDidClose commits while the flag is
    // on.
    editor().setShouldApplyDocumentInfoOnClose(false);
    editor().setIsDocumentInfoPopoverPresented(false);
}

void DocumentInfoController::commitDocumentInfo(const SarnDocument &document)
{
    DocumentInfoEditor &drafts = editor();
    // Cleared before closing, so that the popover going away does not commit a second time.
    drafts.setShouldApplyDocumentInfoOnClose(false);
    drafts.setIsDocumentInfoPopoverPresented(false);
    const QString title = cleanedDocumentTitle(drafts.documentTitleDraft());
    // Ends the whole commit: edited tags are not written and a newly chosen folder is not used
    // either.
    if (title.isEmpty()) {
        m_notice.presentErrorNotice(emptyNameMessage());
        return;
    }
    if (const std::optional<QString> itemID = document.mySarnsItemID()) {
        if (title == document.displayTitle())
            return;
        // No rename service has been set: the user is told, and the title stays.
        if (!m_cloudRenaming)
            return m_notice.presentErrorNotice(cloudRenameUnavailableMessage());
        // The open document of the item takes the service's title when the rename is done.
        m_cloudRenaming->renameCloudItem(*itemID, title);
        return;
    }
    commitLocalDocument(document, title);
}

void DocumentInfoController::commitLocalDocument(const SarnDocument &document, const QString &title)
{
    const DocumentInfoEditor &drafts = editor();
    const QUrl folder = drafts.documentInfoDirectoryURL().value_or(folderURL(document.url));
    // Only the last suffix counts: "plan.v2.sarn" gives "sarn". A file without one gets the
    // standard extension.
    QString extension = QFileInfo(document.url.path()).suffix();
    if (extension.isEmpty())
        extension = SarnDocument::fileExtension();
    // Starting from the folder's URL keeps its scheme and host; only the path is replaced. Folder
    // /docs, title Plan and suffix sarn give /docs/Plan.sarn.
    QUrl target = folder;
    QString folderPath = folder.path(QUrl::FullyDecoded);
    // The root folder already ends in a slash, and a second one must not be added.
    if (!folderPath.endsWith(u'/'))
        folderPath += u'/';
    // Typed text is literal: a "%25" in a title must not turn into "%".
    target.setPath(folderPath + title + u'.' + extension, QUrl::DecodedMode);

    // Compares the raw text, so even an added space counts as a change and the tags are written
    // again.
    const bool tagsChanged = drafts.documentTagsDraft() != drafts.originalDocumentTagsDraft();
    const QStringList names = parseTagList(drafts.documentTagsDraft());
    // Name and folder are unchanged, so no move is asked for and only edited tags are written.
    if (standardized(target) == standardized(document.url)) {
        if (tagsChanged)
            writeTags(document.url, names);
        return;
    }
    // No value means that the tags were not touched; an empty list means that the user cleared
    // them.
    const std::optional<QStringList> newTags =
        tagsChanged ? std::optional<QStringList>(names) : std::nullopt;
    // The new tags are worked out beforehand, since the drafts may have changed when the move
    // answers. Without a new URL the move did not happen, and the tags are not written.
    m_relocation.relocateDocumentFile(
        document.url, target, folder,
        [self = QPointer(this), folder, newTags](std::optional<QUrl> movedTo) {
            if (self && movedTo)
                self->finishMove(folder, *movedTo, newTags);
        });
}

void DocumentInfoController::finishMove(const QUrl &folder, const QUrl &movedTo,
                                        const std::optional<QStringList> &newTags)
{
    // The move may have gone to a folder the user granted instead of the one asked for.
    const QUrl movedFolder = folderURL(movedTo);
    // The drafted folder follows the file; otherwise the popover would show, and a further commit
    // would aim at, a folder the file did not go to.
    if (standardized(movedFolder) != standardized(folder))
        editor().setDocumentInfoDirectoryURL(movedFolder);
    // The record has followed the file already, so a tag failure leaves it on the moved file.
    if (newTags)
        writeTags(movedTo, *newTags);
}

QString DocumentInfoController::readTagsText(const QUrl &fileURL) const
{
    if (!fileURL.isLocalFile())
        return QString();
    // The read has to happen inside the callback, while access to the file is held.
    return SecurityScopedFileAccess::withAccess(
        {fileURL}, [&] { return tagListText(m_tags.read(fileURL.toLocalFile())); });
}

void DocumentInfoController::writeTags(const QUrl &fileURL, const QStringList &tags) const
{
    try {
        SecurityScopedFileAccess::withAccess({fileURL}, [&] {
            // Thrown so that a URL without a local path ends in the same notice as a failed write;
            // readTagsText merely returns empty text for one.
            if (!fileURL.isLocalFile())
                throw SarnSystemError::posix(ENOENT);
            m_tags.write(fileURL.toLocalFile(), tags);
        });
    } catch (const SarnSystemError &error) {
        m_notice.presentError(error);
    }
}

void DocumentInfoController::chooseLocation()
{
    if (m_document)
        chooseDocumentInfoLocation(*m_document);
}

void DocumentInfoController::commit()
{
    if (m_document)
        commitDocumentInfo(*m_document);
}

void DocumentInfoController::cancel()
{
    cancelDocumentInfo();
}

void DocumentInfoController::popoverDidClose()
{
    // Reached for each way of closing. A commit or cancel has already turned the flag off, so only
    // a popover dismissed with the flag still on commits here.
    editor().setIsDocumentInfoPopoverPresented(false);
    if (editor().shouldApplyDocumentInfoOnClose())
        commit();
}

QString DocumentInfoController::cleanedDocumentTitle(const QString &text)
{
    return sarn::cleanedFileTitle(text);
}

QStringList DocumentInfoController::parseTagList(const QString &text)
{
    QStringList names;
    // "red, ,blue,," gives red and blue: the split drops the empty parts, and trimming finds those
    // that hold only spaces. Order and duplicates are kept.
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QString DocumentInfoController::emptyNameMessage()
{
    return u"The file needs a name other than dots and spaces. It keeps its current name."_s;
}

QString DocumentInfoController::cloudRenameUnavailableMessage()
{
    return u"Renaming in My Sarns needs the Sarn.Kelm account service, which this build does not "
           u"use."_s;
}

QString DocumentInfoController::tagListText(const QStringList &tags)
{
    // parseTagList turns this text back into the same names as long as no name contains a comma.
    return tags.join(u", "_s);
}

QUrl DocumentInfoController::folderURL(const QUrl &fileURL)
{
    if (fileURL.isLocalFile())
        return QUrl::fromLocalFile(QFileInfo(fileURL.toLocalFile()).absolutePath());
    // Dropping the file name leaves a final slash, which is stripped too: /items/a.sarn becomes
    // /items, the form the local branch returns.
    return fileURL.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
}

QString DocumentInfoController::folderName(const QUrl &folder)
{
    const QString path = folder.path(QUrl::FullyDecoded);
    QString trimmed = path;
    while (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QString last = trimmed.section(u'/', -1);
    // "/docs/plans/" gives "plans". For the root nothing is left after trimming, so the path
    // itself, "/", is shown.
    return last.isEmpty() ? path : last;
}
