#include "documentsaving.h"

#include <app/window/fileerrors.h>
#include <document/filenametext.h>
#include <document/texttools.h>
#include <editor/session/editorsession.h>
#include <platform/securityscopedfileaccess.h>

#include <QFileInfo>
#include <QLoggingCategory>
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
    // One name in one folder: no separator, and no control character (a NUL ends the name, a
    // line break or an escape sequence would reach a terminal that lists it).
    for (QChar &c : cleaned) {
        if (c == u'/' || c.category() == QChar::Other_Control)
            c = u'-';
    }
    // Within what a file system takes for a name, with room for the extension, cut between
    // characters.
    for (qsizetype bytes = cleaned.toUtf8().size(); bytes > 200; bytes = cleaned.toUtf8().size())
        cleaned = firstCharacters(cleaned, characterCount(cleaned) * 200 / bytes);
    if (cleaned.endsWith(sarnSuffix, Qt::CaseInsensitive))
        cleaned.chop(sarnSuffix.size());
    return withoutLeadingNameMarks(cleaned);
}

QString cloudSaveUnavailableMessage()
{
    return u"Saving to My Sarns needs the hosted services, which this run does not use. Use Save As to keep a copy on this computer."_s;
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

namespace {

struct ChangeWords
{
    QString words;
    bool plural = true;
};

ChangeWords changeWords(SarnUnsavedChange change)
{
    switch (change) {
    case SarnUnsavedChange::OverlayLayers:
        return {u"overlay layers"_s};
    case SarnUnsavedChange::ControlOrder:
        return {u"reordered controls"_s};
    case SarnUnsavedChange::HiddenItems:
        return {u"hidden items"_s};
    case SarnUnsavedChange::RenamedLabels:
        return {u"renamed labels"_s};
    case SarnUnsavedChange::ControlValues:
        return {u"current control values"_s};
    case SarnUnsavedChange::CanvasRatio:
        return {u"canvas ratio"_s, false};
    case SarnUnsavedChange::RenderResolution:
        return {u"render resolution"_s, false};
    case SarnUnsavedChange::Assets:
        return {u"chosen media"_s, false};
    case SarnUnsavedChange::Typography:
        return {u"typeface choices"_s};
    case SarnUnsavedChange::Camera:
        return {u"camera settings"_s};
    }
    return {u"changes"_s};
}

// "Your A, B, and C have not been saved": the kinds in their order, the last after "and".
QString unsavedChangesSentence(const QList<SarnUnsavedChange> &changes, bool isMySarn)
{
    QStringList words;
    bool plural = changes.size() != 1;
    for (const SarnUnsavedChange change : changes) {
        const ChangeWords said = changeWords(change);
        words.append(said.words);
        plural = plural || said.plural;
    }
    QString listed;
    if (words.isEmpty()) {
        listed = u"changes"_s;
        plural = true;
    } else if (words.size() == 1) {
        listed = words.first();
    } else if (words.size() == 2) {
        listed = words.first() + u" and "_s + words.last();
    } else {
        listed = words.sliced(0, words.size() - 1).join(u", "_s) + u", and "_s + words.last();
    }
    return u"Your "_s + listed + (plural ? u" have"_s : u" has"_s) + u" not been saved"_s +
           (isMySarn ? u" to My Sarns."_s : u"."_s);
}

} // namespace

FileFlowHost::Alert saveChangesAlert(const SarnDocument &document,
                                     const QList<SarnUnsavedChange> &changes)
{
    const bool isMySarn = document.mySarnsItemID().has_value();
    FileFlowHost::Alert alert;
    alert.isWarning = true;
    alert.messageText = u"Save changes to "_s + document.displayTitle() + u"?"_s;
    alert.informativeText = unsavedChangesSentence(changes, isMySarn);
    alert.buttons = {isMySarn ? u"Save to My Sarns"_s : u"Save"_s, u"Don't Save"_s, u"Cancel"_s};
    return alert;
}

} // namespace sarn
