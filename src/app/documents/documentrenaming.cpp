#include "documentrenaming.h"

#include "documentinfo.h"

#include <app/window/fileerrors.h>
#include <app/window/fileflowhost.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/editorsession.h>
#include <files/recentfilerecording.h>
#include <platform/filemove.h>
#include <platform/securityscopedfileaccess.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace {

QUrl fileIn(const QUrl &folder, const QString &fileName)
{
    return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(fileName));
}

bool isSameFile(const QUrl &a, const QUrl &b)
{
    return SecurityScopedFileAccess::standardizedPath(a) ==
           SecurityScopedFileAccess::standardizedPath(b);
}

} // namespace

QString RenameError::message() const
{
    return QString::fromUtf8(what());
}

const char *RenameError::what() const noexcept
{
    switch (value) {
    case Case::FileExists:
        break;
    }
    return "A Sarn file with this name already exists.";
}

DocumentRenaming::DocumentRenaming(MainWindowState &state, FileFlowHost &host,
                                   SarnErrorNotice &notice, const FileMover &mover,
                                   EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_host(host)
    , m_notice(notice)
    , m_mover(mover)
    , m_clock(clock)
{}

void DocumentRenaming::relocateDocumentFile(const QUrl &source, const QUrl &target,
                                            const QUrl &targetFolder,
                                            std::function<void(std::optional<QUrl>)> done)
{
    const Move move{source, target.fileName(), std::move(done)};
    if (!source.isLocalFile() || !target.isLocalFile() || !targetFolder.isLocalFile()) {
        fail(move, SarnSystemError::posix(ENOENT));
        return;
    }
    try {
        finishMove(move, moveInto(move, target, targetFolder));
    } catch (const RenameError &error) {
        fail(move, error);
    } catch (const SarnSystemError &error) {
        if (!sarn::isPermissionError(error)) {
            fail(move, error);
            return;
        }
        requestFolderAccess(
            targetFolder, [self = QPointer(this), move, error](const std::optional<QUrl> &granted) {
                if (!self)
                    return;
                if (granted)
                    self->retryInGrantedFolder(move, *granted);
                else
                    self->fail(move, error);
            });
    }
}

void DocumentRenaming::retryInGrantedFolder(const Move &move, const QUrl &folder)
{
    try {
        finishMove(move, moveInto(move, fileIn(folder, move.fileName), folder));
    } catch (const RenameError &error) {
        fail(move, error);
    } catch (const SarnSystemError &error) {
        fail(move, error);
    }
}

QUrl DocumentRenaming::moveInto(const Move &move, const QUrl &target, const QUrl &folder)
{
    const QFileInfo existing(target.toLocalFile());
    if (existing.exists() || existing.isSymLink())
        throw RenameError{};
    try {
        moveDocumentFile(move.source, target, folder);
    } catch (const SarnSystemError &error) {
        // A file that appeared at the name after the check above.
        if (error.code() == EEXIST)
            throw RenameError{};
        throw;
    }
    return target;
}

void DocumentRenaming::finishMove(const Move &move, const QUrl &newURL)
{
    // The open record follows the file before anything else can fail: a record left on the old
    // path would make the next save bring a second copy back there. Whatever record is open on
    // that file follows, also one saved while a panel was up.
    if (m_state) {
        EditorSession &session = m_state->session();
        const std::optional<SarnDocument> &current = session.document();
        if (current && !current->mySarnsItemID() && isSameFile(current->url, move.source))
            session.relocate(current->relocated(newURL, SarnDocumentSource::local()));
    }
    if (move.done)
        move.done(newURL);
}

void DocumentRenaming::fail(const Move &move, const std::exception &error)
{
    m_notice.presentError(error);
    if (move.done)
        move.done(std::nullopt);
}

void DocumentRenaming::moveDocumentFile(const QUrl &source, const QUrl &target,
                                        const QUrl &targetFolder)
{
    try {
        SecurityScopedFileAccess::withAccess({source, targetFolder}, [&] {
            m_mover.moveWithoutReplacing(source.toLocalFile(), target.toLocalFile());
        });
    } catch (const sarn::FileOperationError &error) {
        throw SarnSystemError::posix(error.code, error.description);
    }
    SecurityScopedFileAccess::forgetBookmark(source);
    SecurityScopedFileAccess::rememberBookmark(target);
    QSettings settings;
    sarn::replaceRecentSarnFilePath(source, target, target.fileName(), settings,
                                    m_clock.currentDateTime());
}

void DocumentRenaming::requestFolderAccess(const QUrl &folder,
                                           std::function<void(std::optional<QUrl>)> done)
{
    const QString message = u"Allow Sarn.Kelm to update files in "_s +
                            DocumentInfoController::folderName(folder) + u"."_s;
    m_host.presentFolderPanel(folder, message, u"Allow"_s,
                              [done = std::move(done)](const std::optional<QUrl> &chosen) {
                                  if (chosen)
                                      SecurityScopedFileAccess::rememberBookmark(*chosen);
                                  done(chosen);
                              });
}
