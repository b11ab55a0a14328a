// The document info popover's flow and the file moves behind it over temporary folders: a
// document "docs/Plan.sarn" open in the window, an empty folder "other", private settings and a
// private desktop data folder.
#pragma once

#include "app/documents/documentinfo.h"
#include "app/documents/documentrenaming.h"
#include "app/documents/filemover.h"
#include "app/window/fileflowhost.h"
#include "app/window/mainwindowstate.h"
#include "fakefileflowhost.h"
#include "files/recentsarnfilestore.h"
#include "platform/filemove.h"
#include "platform/filetags.h"
#include "platform/securityscopedfileaccess.h"
#include "recordednotices.h"
#include "runtime/documentinfoeditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace renamingtests {

using namespace Qt::Literals::StringLiterals;

constexpr auto existsMessage = "A Sarn file with this name already exists."_L1;
constexpr auto permissionMessage =
    "Sarn.Kelm needs permission to use this file or folder. Check its permissions and try again."_L1;

using sarn::test::FakeFileFlowHost;

// Refuses every move into a folder (a path prefix) with the system's error, as a folder without
// permission does, and moves the other files for real.
class RefusingFileMover : public FileMover
{
public:
    // The folder is kept as a plain string prefix, so the caller decides how exact it is: with an
    // ending slash "/t/docs/" covers just that folder, without it "/t/docs" would cover
    // "/t/docs2/Plan.sarn" as well.
    RefusingFileMover(QString folder, int code)
        : m_folder(std::move(folder))
        , m_code(code)
    {}

    void moveWithoutReplacing(const QString &source, const QString &target) const override
    {
        // Only the target is looked at, so a file may still be moved out of the refused folder.
        // The throw comes before the real move, which leaves the source where it was.
        if (target.startsWith(m_folder))
            throw sarn::FileOperationError::fromCode(m_code);
        sarn::moveFileWithoutReplacing(source, target);
    }

private:
    QString m_folder;
    int m_code = 0;
};

// Each test starts with "docs/Plan.sarn" on disk and the same bytes open in the window state, so a
// check can compare both sides against `fileText`.
class DocumentRenamingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both names must be set before the first default QSettings, because they pick the store
        // it opens. Clearing it drops what an earlier run left there.
        QCoreApplication::setOrganizationName(u"SarnRenamingTests"_s);
        QCoreApplication::setApplicationName(u"documentrenaming"_s);
        QSettings().clear();
        sarn::test::recordNotices(notice, errors);
        // An ASSERT leaves SetUp at once, so nothing below runs on paths built from a folder that
        // was never made.
        ASSERT_TRUE(root.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.path()));
        ASSERT_TRUE(QDir(root.path()).mkpath(u"docs"_s));
        ASSERT_TRUE(QDir(root.path()).mkpath(u"other"_s));
        writeFile(u"docs/Plan.sarn"_s, fileText);
        // Kept as a result and not asserted, since some file systems store no tags; a test that
        // depends on them can look at `hasTags` first.
        hasTags = sarn::setFileTags(pathOf(u"docs/Plan.sarn"_s), {u"Work"_s, u"Home"_s});
        document = SarnDocument::fromData(fileText, urlOf(u"docs/Plan.sarn"_s),
                                          SarnDocumentSource::local());
        state.current().open(document, {});
        makeRenaming(FileMover::system());
    }
    void TearDown() override
    {
        // The controller was built on `*renaming`, so it has to go first.
        info.reset();
        renaming.reset();
        QSettings().clear();
        qunsetenv("XDG_DATA_HOME");
    }

    // The window's wiring: the popover's move hook is the file side's relocation.
    void makeRenaming(const FileMover &mover)
    {
        // The assignment below destroys the old DocumentRenaming, so the controller built on it is
        // dropped beforehand.
        info.reset();
        renaming = std::make_unique<DocumentRenaming>(state, host, notice, mover, clock);
        info = std::make_unique<DocumentInfoController>(state, host, notice, *renaming);
    }
    // The real refusal needs an unprivileged user; this mover refuses the moves into `folder`
    // alike (relative, ending in a slash; empty: every folder).
    void refuseMovesInto(const QString &folder, int code)
    {
        // Both users of the old mover go before `emplace` destroys it. With "other/" the prefix
        // becomes the root path plus "/other/"; with an empty string it is the root path itself,
        // which every target in the fixture starts with.
        info.reset();
        renaming.reset();
        refusingMover.emplace(pathOf(folder), code);
        makeRenaming(*refusingMover);
    }

    QString pathOf(const QString &relative) const { return root.filePath(relative); }
    QUrl urlOf(const QString &relative) const { return QUrl::fromLocalFile(pathOf(relative)); }
    QUrl folderURL(const QString &relative) const
    {
        // The ending slash is part of the URL, so this does not compare equal to `urlOf` for the
        // same folder.
        return QUrl::fromLocalFile(pathOf(relative) + u'/');
    }
    void writeFile(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(pathOf(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile(const QString &relative) const
    {
        QFile file(pathOf(relative));
        // The marker keeps a missing file apart from an empty one and can never equal `fileText`.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    DocumentInfoEditor &editor() const { return state.docInfoEditor(); }
    // Opens the popover on the document and types into it.
    void edit(const QString &title, std::optional<QString> tags = std::nullopt)
    {
        info->presentDocumentInfo(document);
        editor().setDocumentTitleDraft(title);
        // Without a value the tags draft stays as the popover filled it; an empty string is a
        // value and clears the draft.
        if (tags)
            editor().setDocumentTagsDraft(*tags);
    }
    QStringList recentPaths() const
    {
        QStringList paths;
        for (const RecentSarnFileEntry &entry : RecentSarnFileStore::entries(QSettings()))
            paths.append(entry.path);
        return paths;
    }
    // The recent list is expected to be empty because SetUp opens the document straight in the
    // state, so this fits only tests where nothing was recorded before.
    void expectNothingMoved() const
    {
        EXPECT_EQ(readFile(u"docs/Plan.sarn"_s), fileText);
        EXPECT_EQ(state.session().document(), document);
        EXPECT_TRUE(recentPaths().isEmpty());
    }
    void expectMovedTo(const QString &relative) const
    {
        EXPECT_FALSE(QFileInfo::exists(pathOf(u"docs/Plan.sarn"_s)));
        EXPECT_EQ(readFile(relative), fileText);
        // Stops here when no document is open, since the lines below dereference the optional.
        ASSERT_TRUE(state.session().document());
        EXPECT_EQ(state.session().document()->url, urlOf(relative));
        EXPECT_EQ(state.session().document()->displayName, QFileInfo(relative).fileName());
        EXPECT_EQ(state.session().document()->text, fileText);
    }

    // Members are destroyed in reverse order, so the folder, the clock, the state and the refusing
    // mover all outlive the renaming and the controller built on them.
    QTemporaryDir root;
    ManualEditorClock clock;
    MainWindowState state{SarnSessionEnvironment::detached(clock)};
    FakeFileFlowHost host;
    SarnErrorNotice notice{clock};
    std::optional<RefusingFileMover> refusingMover;
    std::unique_ptr<DocumentRenaming> renaming;
    std::unique_ptr<DocumentInfoController> info;
    QStringList errors;
    // The `json` delimiter is needed: the text holds `)"` after `draw(`, which would end a plain
    // raw string early.
    QByteArray fileText = R"json({"code":"draw()","title":"Plan"})json";
    SarnDocument document;
    bool hasTags = false;
};

} // namespace renamingtests
