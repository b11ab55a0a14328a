// The file side of renaming and moving a document: the move itself, never over another file,
// with a retry in a folder the user grants after a permission failure; the record open on the
// file, its remembered access and its recent-files entry follow it. A move that fails part-way
// leaves the file where it was. Panels answer later (FileFlowHost), so a move that has to ask for
// a folder ends there.
#pragma once

#include "filemover.h"

#include <app/window/errornotice.h>
#include <runtime/editorclock.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>

class FileFlowHost;
class MainWindowState;

// The rename's own failure: a file already has the name.
struct RenameError : std::exception
{
    enum class Case { FileExists };

    Case value = Case::FileExists;

    // "A Sarn file with this name already exists."
    QString message() const;
    const char *what() const noexcept override;
};

// Moving the open document's file elsewhere, as the document info popover asks for it.
class DocumentFileRelocation
{
public:
    virtual ~DocumentFileRelocation() = default;

    // Moves the document file at `source` to `target` in `targetFolder`; `done` gets the file's
    // new URL, or nothing after a failure that has been shown.
    virtual void relocateDocumentFile(const QUrl &source, const QUrl &target,
                                      const QUrl &targetFolder,
                                      std::function<void(std::optional<QUrl>)> done) = 0;
};

class DocumentRenaming : public QObject, public DocumentFileRelocation
{
    Q_OBJECT

public:
    DocumentRenaming(MainWindowState &state, FileFlowHost &host, SarnErrorNotice &notice,
                     const FileMover &mover = FileMover::system(),
                     EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);

    // Moves the document file at `source` to `target` in `targetFolder`: refuses a name that is
    // taken, asks once for access to the folder after a permission failure and retries in the
    // folder granted. The record open on the file follows it before `done` gets the new URL;
    // after a failure, which has been shown, `done` gets nothing.
    void relocateDocumentFile(const QUrl &source, const QUrl &target, const QUrl &targetFolder,
                              std::function<void(std::optional<QUrl>)> done) override;
    // Moves the file within the access of the file and the target folder, then moves its
    // remembered access and its recent-files entry to the target. Throws SarnSystemError.
    void moveDocumentFile(const QUrl &source, const QUrl &target, const QUrl &targetFolder);
    // Asks the user to let the program update files in the folder; hands on the folder picked,
    // remembered, or nothing when the panel was cancelled.
    void requestFolderAccess(const QUrl &folder, std::function<void(std::optional<QUrl>)> done);

private:
    struct Move
    {
        QUrl source;
        QString fileName;
        std::function<void(std::optional<QUrl>)> done;
    };

    // Moves the file to `target` and answers it; throws RenameError or SarnSystemError.
    QUrl moveInto(const Move &move, const QUrl &target, const QUrl &folder);
    void retryInGrantedFolder(const Move &move, const QUrl &folder);
    void finishMove(const Move &move, const QUrl &newURL);
    // Shows the failure; the move's caller hears that nothing moved.
    void fail(const Move &move, const std::exception &error);

    QPointer<MainWindowState> m_state;
    FileFlowHost &m_host;
    SarnErrorNotice &m_notice;
    const FileMover &m_mover;
    EditorClock &m_clock;
};
