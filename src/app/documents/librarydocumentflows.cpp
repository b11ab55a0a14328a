/*
 * Keeps the open document in step with its library item and puts library or generated text into
 * files the user picks. Renames and deletions arrive as signals, and both edit a copy of the
 * session's document and hand it back through relocate. Saves start with a panel, then run on the
 * context's file worker, and a future watcher brings the outcome back to this object's thread,
 * where the notice, the bookmark and the done callback are handled.
 */
#include "librarydocumentflows.h"

#include "documentsaving.h"

#include <app/window/errornotice.h>
#include <app/window/fileerrors.h>
#include <app/window/fileflowhost.h>
#include <app/window/mainwindowsettings.h>
#include <app/window/mainwindowstate.h>
#include <document/sarndocument.h>
#include <editor/session/editorsession.h>
#include <platform/securityscopedfileaccess.h>

#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QStringDecoder>
#include <QtConcurrent>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace {

// The downloaded document's bytes, as long as they are a document's: UTF-8 text of no more
// than a document can hold. Throws SarnSystemError.
QByteArray downloadedText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SarnSystemError::posix(ENOENT, u"The downloaded Sarn could not be read."_s);
    if (file.size() > SarnDocument::maximumFileBytes)
        throw SarnSystemError::posix(EFBIG, SarnDocument::tooLargeReason(file.size()));
    // Asking for one byte more than the limit exposes a file that grew after the size check: the
    // extra byte arrives and the next test refuses it, rather than a cut-off document passing as
    // whole.
    const QByteArray bytes = file.read(SarnDocument::maximumFileBytes + 1);
    if (bytes.size() > SarnDocument::maximumFileBytes)
        throw SarnSystemError::posix(EFBIG, SarnDocument::tooLargeReason(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder works when its answer is taken as text.
    const QString decoded = utf8.decode(bytes);
    // An empty download decodes without error, so it needs its own test to be refused.
    if (bytes.isEmpty() || utf8.hasError())
        throw SarnSystemError::posix(EILSEQ, u"The downloaded Sarn is not a text document."_s);
    return bytes;
}

} // namespace

LibraryDocumentFlows::LibraryDocumentFlows(const DocumentFlowsContext &context,
                                           LibraryItemChanges &changes, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    connect(&changes, &LibraryItemChanges::renamed, this, &LibraryDocumentFlows::itemRenamed);
    connect(&changes, &LibraryItemChanges::deleted, this, &LibraryDocumentFlows::itemDeleted);
}

void LibraryDocumentFlows::itemRenamed(const QString &libraryItemID, const QString &title)
{
    EditorSession &session = m_context.state.session();
    const std::optional<SarnDocument> &open = session.document();
    // The item ID is optional: a document without one compares unequal to any string, so local and
    // gallery documents are left alone.
    if (!open || open->mySarnsItemID() != libraryItemID)
        return;
    // The open document is a const reference into the session, so the change is made on a copy and
    // takes effect through relocate.
    SarnDocument renamed = *open;
    renamed.displayTitleOverride = title;
    session.relocate(renamed);
}

void LibraryDocumentFlows::itemDeleted(const QString &libraryItemID)
{
    EditorSession &session = m_context.state.session();
    const std::optional<SarnDocument> &open = session.document();
    if (!open || open->mySarnsItemID() != libraryItemID)
        return;
    SarnDocument untied = *open;
    untied.source = SarnDocumentSource::gallery();
    // The title is read from the still unchanged open document, not from the copy whose source was
    // just replaced, and pinned as an override so the name shown stays the same.
    untied.displayTitleOverride = open->displayTitle();
    session.relocate(untied);
}

void LibraryDocumentFlows::saveGeneratedDocument(
    const QString &title, const QString &text, const QString &message, const QString &prompt,
    std::function<void(bool written, const std::optional<QString> &error)> done)
{
    QPointer<LibraryDocumentFlows> self(this);
    m_context.host.presentSavePanel(
        SarnMainWindowSettings::downloadsDirectoryURL().value_or(QUrl()), suggestedFileName(title),
        message, prompt, [self, text, done](std::optional<QUrl> chosen) {
            // The panel can answer after this object is gone; the guarded pointer catches that,
            // and it is reported like a cancel: not written, no error text.
            if (!self || !chosen) {
                done(false, std::nullopt);
                return;
            }
            const QUrl destination = sarn::normalizedSaveDestination(*chosen);
            auto *watcher = new QFutureWatcher<std::optional<QString>>(self);
            // Connected before the future is set, so that even a write that ends at once is
            // noticed. With this object as context, the handler runs on its thread and not on the
            // worker.
            connect(watcher, &QFutureWatcherBase::finished, self, [watcher, destination, done] {
                watcher->deleteLater();
                const std::optional<QString> failure = watcher->result();
                if (!failure)
                    SecurityScopedFileAccess::rememberBookmark(destination);
                done(!failure, failure);
            });
            // The worker captures the tag access itself and not this object, so it never touches
            // the flows; the tag access must outlive the write.
            const FileTagAccess &tags = self->m_context.fileTags;
            watcher->setFuture(QtConcurrent::run(
                &self->m_context.fileWork,
                [bytes = text.toUtf8(), destination, &tags]() -> std::optional<QString> {
                    // The failure travels as a value: an empty result means written, and the
                    // finished handler can read it without catching anything.
                    try {
                        sarn::writeDocumentText(bytes, destination, tags);
                        return std::nullopt;
                    } catch (const SarnSystemError &error) {
                        return sarn::userFacingMessage(error);
                    }
                }));
        });
}

void LibraryDocumentFlows::askLibraryQuestion(const FileFlowHost::Alert &alert,
                                              std::function<void(int)> done)
{
    m_context.host.presentAlert(alert, [done](int button, const QString &) { done(button); });
}

QString LibraryDocumentFlows::suggestedFileName(const QString &title)
{
    // The title is the server's: it names a file in the chosen folder, never a path.
    const QString name = sarn::cleanedFileTitle(title);
    // For example, " a/b.SARN " is cleaned to "a-b" and becomes "a-b.sarn", while ".sarn" leaves
    // nothing and becomes "Untitled.sarn".
    return (name.isEmpty() ? u"Untitled"_s : name) + u".sarn"_s;
}

void LibraryDocumentFlows::chooseDownloadDestination(const QString &title,
                                                     std::function<void(std::optional<QUrl>)> done)
{
    m_context.host.presentSavePanel(
        SarnMainWindowSettings::downloadsDirectoryURL().value_or(QUrl()), suggestedFileName(title),
        u"Choose where to download this My Sarn."_s, u"Download"_s,
        [done = std::move(done)](std::optional<QUrl> chosen) {
            // A chosen "Song" becomes "Song.sarn", while "Song.txt" is kept; a cancelled panel
            // passes on as no destination.
            done(chosen ? std::optional(sarn::normalizedSaveDestination(*chosen)) : std::nullopt);
        });
}

void LibraryDocumentFlows::presentCopiedPublicLink(const QString &link)
{
    // The alert shows the service's text as plain text.
    FileFlowHost::Alert alert;
    alert.messageText = u"Public link copied"_s;
    alert.informativeText = link;
    alert.buttons = {u"OK"_s};
    m_context.host.presentAlert(alert, [](int, const QString &) {});
}

void LibraryDocumentFlows::writeDownload(const QString &downloadedPath, const QUrl &destination,
                                         std::function<void(bool written)> done)
{
    auto *watcher = new QFutureWatcher<std::optional<SarnSystemError>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)] {
        watcher->deleteLater();
        const std::optional<SarnSystemError> failure = watcher->result();
        // The notice is raised before done runs, so the caller learns only that nothing was
        // written and need not show the error itself.
        if (failure)
            m_context.notice.presentError(*failure);
        done(!failure);
    });
    const FileTagAccess &tags = m_context.fileTags;
    watcher->setFuture(QtConcurrent::run(
        &m_context.fileWork,
        [downloadedPath, destination, &tags]() -> std::optional<SarnSystemError> {
            try {
                // The download is read and checked in full before the writer is entered, so a
                // missing, oversized or non-text download leaves an existing destination file
                // untouched.
                sarn::writeDocumentText(downloadedText(downloadedPath), destination, tags);
                return std::nullopt;
            } catch (const SarnSystemError &error) {
                return error;
            }
        }));
}
