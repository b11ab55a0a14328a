// What the main window does with the document info popover's edits for a document on disk: it
// fills the drafts, runs the folder chooser, and on commit renames or moves the file with its
// tags, so that the open document, the recent files and the remembered folder access follow.
// Panels answer later (FileFlowHost), so a commit that has to ask for a folder ends there.
#pragma once

#include <document/sarndocument.h>
#include <platform/filemove.h>
#include <runtime/editorclock.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

class FileFlowHost;
class MainWindowState;

// The rename's own failure: a file already has the name.
struct RenameError
{
    enum class Case { FileExists };

    Case value = Case::FileExists;

    // "A Sarn file with this name already exists."
    QString message() const;

    bool operator==(const RenameError &) const = default;
};

class DocumentRenaming : public QObject
{
    Q_OBJECT

public:
    // What the window offers this flow.
    struct Hooks
    {
        // Shows a failure's sentence as the window's error notice.
        std::function<void(const QString &message)> presentError;
        // Renames a cloud-library document to the title; that flow is the window's own. Unset:
        // a commit for a cloud document ends after clearing the commit-on-close flag.
        std::function<void(const QString &title, const SarnDocument &document)>
            renameMySarnsDocument;
        // Moves a file to a path where nothing exists yet; throws sarn::FileOperationError.
        // Unset: sarn::moveFileWithoutReplacing.
        std::function<void(const QString &source, const QString &target)> moveFile;
    };

    DocumentRenaming(MainWindowState &state, FileFlowHost &host, Hooks hooks,
                     EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);

    // Fills the popover's drafts from the document and shows it.
    void presentDocumentInfo(const SarnDocument &document);
    // Lets the user pick the document's folder; commits at once when the popover has closed.
    void chooseDocumentInfoLocation(const SarnDocument &document);
    // Renames or moves the document's file and writes its tags as the drafts say.
    void commitDocumentInfo(const SarnDocument &document);
    void cancelDocumentInfo();

    // Moves the file within the access of the file and the target folder, then moves its
    // remembered access and its recent-files entry to the target. Throws
    // sarn::FileOperationError.
    void moveDocumentFile(const QUrl &source, const QUrl &target, const QUrl &targetFolder);
    // Asks the user to pick the folder to update; hands on the picked folder, remembered, or
    // nothing when the panel was cancelled.
    void requestFolderAccess(const QUrl &folder, std::function<void(std::optional<QUrl>)> done);

    // The file's tags as one text joined by ", "; empty when it has none or they are unreadable.
    static QString readFinderTags(const QUrl &fileURL);
    // Replaces the file's tags. Throws sarn::FileOperationError.
    static void writeFinderTags(const QUrl &fileURL, const QStringList &names);
    // Tag names from the text: split at ",", each trimmed, empty ones dropped.
    static QStringList parseTagList(const QString &text);
    // Trimmed, every "/" made "-", one trailing ".sarn" (any case) removed.
    static QString cleanedDocumentTitle(const QString &text);
    // The sentence the user sees for a failed file operation.
    static QString userFacingMessage(const sarn::FileOperationError &error);

private:
    struct Relocation
    {
        SarnDocument document;
        QString fileName;
        bool tagsChanged = false;
        QStringList names;
    };

    // The moved file's URL, or why it did not move.
    using MoveResult = std::variant<QUrl, RenameError, sarn::FileOperationError>;

    MoveResult moveInto(const Relocation &relocation, const QUrl &folder);
    void moveOrAskForAccess(const Relocation &relocation, const QUrl &folder);
    void moveIntoGrantedFolder(const Relocation &relocation, const QUrl &folder);
    void finishRelocation(const Relocation &relocation, const QUrl &newURL);
    void presentError(const QString &message) const;

    QPointer<MainWindowState> m_state;
    FileFlowHost &m_host;
    Hooks m_hooks;
    EditorClock &m_clock;
};
