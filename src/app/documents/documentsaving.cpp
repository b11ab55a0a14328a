#include "documentsaving.h"

#include "documentflows.h"

#include <app/window/fileerrors.h>
#include <app/window/mainwindowsettings.h>
#include <app/window/mainwindowstate.h>
#include <document/filenametext.h>
#include <editor/session/editorsession.h>
#include <files/recentfilerecording.h>
#include <platform/securityscopedfileaccess.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

#include <QFileInfo>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcFiles, "kelm.sarn.viewer.files")

const QString sarnSuffix = u".sarn"_s;

// The errno of the call that just failed; Qt's own file error when the system left none.
int failedCallErrno(const QFileDevice &file)
{
    const int saved = errno;
    if (saved != 0)
        return saved;
    return file.error() == QFileDevice::PermissionsError ? EACCES : EIO;
}

// Why the new file could not be started or put in place. The writer refuses an existing file it
// may not write before it makes anything; every other failure there was making the new file in
// the folder.
[[noreturn]] void throwPlacementError(const QFileDevice &file, const QString &path)
{
    const int code = failedCallErrno(file);
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isWritable())
        throw SarnSystemError::posix(EACCES, QString(), SarnSystemError::Operation::WritingFile);
    throw SarnSystemError::posix(code, QString(), SarnSystemError::Operation::WritingInFolder);
}

} // namespace

namespace sarn {

QByteArray documentTextWithCurrentState(const SarnDocument &document, const EditorSession &session)
{
    return document.applyingEditorState(session.editorState());
}

QString cleanedFileTitle(const QString &title)
{
    QString cleaned = title.trimmed();
    cleaned.replace(u'/', u'-');
    if (cleaned.endsWith(sarnSuffix, Qt::CaseInsensitive))
        cleaned.chop(sarnSuffix.size());
    return withoutLeadingNameMarks(cleaned);
}

QString cloudSaveUnavailableMessage()
{
    return u"Saving to My Sarns is not available yet. Use Save As to keep a copy on this computer."_s;
}

QString suggestedSaveFileName(const SarnDocument &document, bool isGalleryDocument)
{
    if (!isGalleryDocument && document.displayName.toLower().endsWith(sarnSuffix))
        return document.displayName;
    // Titles come from documents and servers: they name a file in the folder, never a path.
    const QString title = cleanedFileTitle(document.displayTitle());
    return (title.isEmpty() ? u"Untitled"_s : title) + sarnSuffix;
}

QUrl normalizedSaveDestination(const QUrl &chosen)
{
    if (!QFileInfo(chosen.path()).suffix().isEmpty())
        return chosen;
    QUrl withExtension = chosen;
    withExtension.setPath(chosen.path() + sarnSuffix);
    return withExtension;
}

void writeDocumentText(const QByteArray &text, const QUrl &destination, const FileTagAccess &tags)
{
    if (!destination.isLocalFile())
        throw SarnSystemError::posix(EINVAL, u"Only files on this computer can be saved."_s);
    const QString path = destination.toLocalFile();
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());

    SecurityScopedFileAccess::withAccess({destination, folder}, [&] {
        // The replacing rename drops the old file's extended attributes, tags among them.
        const QStringList keptTags = QFileInfo::exists(path) ? tags.read(path) : QStringList();

        QSaveFile file(path);
        errno = 0;
        if (!file.open(QIODevice::WriteOnly))
            throwPlacementError(file, path);
        errno = 0;
        if (file.write(text) != text.size() || !file.flush()) {
            const int failed = failedCallErrno(file);
            file.cancelWriting();
            throw SarnSystemError::posix(failed);
        }
        errno = 0;
        if (!file.commit())
            throwPlacementError(file, path);

        // The text is safely written by now; missing tags must not turn the save into a failure.
        if (!keptTags.isEmpty()) {
            try {
                tags.write(path, keptTags);
            } catch (const SarnSystemError &error) {
                qCWarning(lcFiles) << "Could not put the tags back on" << path << error.what();
            }
        }
    });
}

FileFlowHost::Alert changedElsewhereAlert(const QUrl &file)
{
    FileFlowHost::Alert alert;
    alert.isWarning = true;
    alert.messageText = u"\u201c"_s + file.fileName() + u"\u201d was changed by another program."_s;
    alert.informativeText = u"It changed on disk after Sarn.Kelm opened or last saved it. Saving "
                            u"now replaces those changes with yours."_s;
    alert.buttons = {u"Save anyway"_s, u"Cancel"_s};
    return alert;
}

FileFlowHost::Alert saveChangesAlert(const SarnDocument &document)
{
    const bool isMySarn = document.mySarnsItemID().has_value();
    FileFlowHost::Alert alert;
    alert.isWarning = true;
    alert.messageText = u"Save changes to "_s + document.displayTitle() + u"?"_s;
    alert.informativeText =
        isMySarn ? u"Your overlay layers, reordered controls, hidden items, renamed labels, and "
                   u"current control values have not been saved to My Sarns."_s
                 : u"Your overlay layers, reordered controls, hidden items, renamed labels, and "
                   u"current control values have not been saved."_s;
    alert.buttons = {isMySarn ? u"Save to My Sarns"_s : u"Save"_s, u"Don't Save"_s, u"Cancel"_s};
    return alert;
}

} // namespace sarn

void DocumentFileFlows::saveDocument(bool saveAs, std::function<void(bool saved)> done)
{
    auto finish = [done = std::move(done)](bool saved) {
        if (done)
            done(saved);
    };
    if (!m_state.session().hasDocument()) {
        finish(false);
        return;
    }
    const SarnDocument document = *m_state.session().document();
    const SarnDocumentSource::Kind kind = document.source.kind();
    if (!saveAs && kind == SarnDocumentSource::Kind::MySarns) {
        // Uploading to the cloud library is not built yet: say so, and keep the edits unsaved.
        m_notice.presentErrorNotice(sarn::cloudSaveUnavailableMessage());
        finish(false);
        return;
    }
    if (!saveAs && kind == SarnDocumentSource::Kind::Local) {
        writeUnlessChangedElsewhere(document, document.url, std::move(finish));
        return;
    }
    QPointer<DocumentFileFlows> self(this);
    requestSaveDestination(document, kind == SarnDocumentSource::Kind::Gallery,
                           [self, document, finish](std::optional<QUrl> destination) {
                               // Another document opened while the panel was up: this save is
                               // void, the editor state belongs to that one now.
                               if (!self || !destination ||
                                   self->m_state.session().document() != document) {
                                   finish(false);
                                   return;
                               }
                               self->rememberPanelFolder(*destination);
                               self->writeUnlessChangedElsewhere(document, *destination, finish);
                           });
}

void DocumentFileFlows::writeUnlessChangedElsewhere(const SarnDocument &document,
                                                    const QUrl &destination,
                                                    std::function<void(bool saved)> done)
{
    if (!isChangedElsewhere(document, destination)) {
        writeSavedDocument(document, destination, std::move(done));
        return;
    }
    QPointer<DocumentFileFlows> self(this);
    m_host.presentAlert(sarn::changedElsewhereAlert(destination),
                        [self, document, destination, done](int button, const QString &) {
                            if (!self || button != 0 ||
                                self->m_state.session().document() != document) {
                                done(false);
                                return;
                            }
                            self->writeSavedDocument(document, destination, done);
                        });
}

bool DocumentFileFlows::isChangedElsewhere(const SarnDocument &document,
                                           const QUrl &destination) const
{
    if (!m_documentFileStamp || !document.url.isLocalFile() || !destination.isLocalFile() ||
        SecurityScopedFileAccess::standardizedPath(destination) !=
            SecurityScopedFileAccess::standardizedPath(document.url))
        return false;
    // A file that is gone holds no one's changes: the save puts it back.
    const std::optional<SarnFileStamp> now = SarnFileStamp::of(destination);
    return now && *now != *m_documentFileStamp;
}

void DocumentFileFlows::writeSavedDocument(const SarnDocument &document, const QUrl &destination,
                                           std::function<void(bool saved)> done)
{
    // The state is taken now, as values: edits made while the worker writes stay unsaved.
    const EditorSession &session = m_state.session();
    const SarnDocument::EditorState editorState = session.editorState();
    const SarnDocumentDirtySnapshot written = session.dirtySnapshot();
    const quint64 generation = m_documentGeneration;
    ++m_runningWrites;
    auto *watcher = new QFutureWatcher<SarnDocumentWrite>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, generation, document, written, done = std::move(done)] {
                watcher->deleteLater();
                --m_runningWrites;
                writeFinished(generation, document, written, watcher->result(), done);
            });
    watcher->setFuture(
        sarn::startDocumentWrite(m_fileWork, document, editorState, destination, m_fileTags));
}

void DocumentFileFlows::writeFinished(quint64 documentGeneration, const SarnDocument &document,
                                      const SarnDocumentDirtySnapshot &written,
                                      const SarnDocumentWrite &write,
                                      const std::function<void(bool saved)> &done)
{
    auto finish = [this, &done](bool saved) {
        // Kept only while a later save may still answer: it holds two whole documents.
        if (m_runningWrites == 0)
            m_lastSave.reset();
        if (done)
            done(saved);
    };
    if (!write.saved) {
        try {
            std::rethrow_exception(write.error);
        } catch (const std::exception &error) {
            m_notice.presentError(error, sarn::noticeFileName(write.destination));
        }
        finish(false);
        return;
    }
    // The file is written; a document that replaced this one meanwhile is not what was saved,
    // and keeps its own record, snapshot and dirty flag. An earlier save of the same document
    // that answered first replaced it only by what it wrote.
    EditorSession &session = m_state.session();
    const std::optional<SarnDocument> &current = session.document();
    const bool isStillOpen = current == document || (m_lastSave && m_lastSave->first == document &&
                                                     current == m_lastSave->second);
    if (documentGeneration != m_documentGeneration || !isStillOpen) {
        finish(true);
        return;
    }
    const SarnDocument &saved = *write.saved;
    m_documentFileStamp = write.stamp;
    m_lastSave = {document, saved};
    // Edits made while the file was written are not in it: they stay unsaved.
    session.markSaved(saved, written);
    SecurityScopedFileAccess::rememberBookmark(saved.url);
    if (!isStandaloneMode())
        sarn::recordRecentSarnFile(saved.url, saved.displayName, now(), m_preferences.settings());
    finish(true);
}

void DocumentFileFlows::requestSaveDestination(const SarnDocument &document, bool isGalleryDocument,
                                               std::function<void(std::optional<QUrl>)> done)
{
    QUrl startDirectory;
    if (isGalleryDocument)
        startDirectory = SarnMainWindowSettings::downloadsDirectoryURL().value_or(QUrl());
    else if (document.url.isLocalFile())
        startDirectory = QUrl::fromLocalFile(QFileInfo(document.url.toLocalFile()).absolutePath());
    const QString message = isGalleryDocument
                                ? u"Choose where to save this gallery Sarn on this computer."_s
                                : u"Save this Sarn session."_s;
    m_host.presentSavePanel(
        startDirectory, sarn::suggestedSaveFileName(document, isGalleryDocument), message,
        u"Save"_s, [done = std::move(done)](std::optional<QUrl> chosen) {
            done(chosen ? std::optional(sarn::normalizedSaveDestination(*chosen)) : std::nullopt);
        });
}

QByteArray DocumentFileFlows::documentTextWithCurrentState(const SarnDocument &document) const
{
    return sarn::documentTextWithCurrentState(document, m_state.session());
}

void DocumentFileFlows::writeDocumentText(const QByteArray &text, const QUrl &destination) const
{
    sarn::writeDocumentText(text, destination, m_fileTags);
}
