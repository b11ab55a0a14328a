/*
 * Checks that a rename or move that fails, wholly or part way, leaves file and record in
 * agreement. Refused permission leads to a folder panel, and its answer either gives the move
 * another folder or ends it with a message; other failures show their message at once. Refusals
 * are partly simulated through refuseMovesInto and partly real, with a read-only folder, a second
 * file system and a file size limit. Some tests skip themselves where the machine cannot produce
 * the failure.
 */
#include "app/documents/documentrenamingfixture.h"
#include "platform/filetags.h"
#include "platform/securityscopedfileaccess.h"
#include "runtime/documentinfoeditor.h"
#include "support/filesizelimit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;
using namespace renamingtests;

namespace {

// The panel starts in the folder that refused, but the user may grant another one. The move then
// goes to the granted folder, here other, and the editor's folder follows.
TEST_F(DocumentRenamingTest, aFolderWithoutPermissionAsksForAccessAndMovesIntoTheGrantedFolder)
{
    refuseMovesInto(u"locked/"_s, EACCES);
    ASSERT_TRUE(QDir(root.path()).mkpath(u"locked"_s));
    edit(u"Plan"_s);
    editor().setDocumentInfoDirectoryURL(urlOf(u"locked"_s));
    info->commitDocumentInfo(document);
    EXPECT_EQ(host.folderPanelStarts, QList<QUrl>{urlOf(u"locked"_s)});
    EXPECT_EQ(host.folderPanelTexts,
              (QList<QStringList>{{u"Allow Sarn.Kelm to update files in locked."_s, u"Allow"_s}}));
    // While the panel is up the refusal is not yet a failure, so no error may show.
    EXPECT_TRUE(errors.isEmpty());

    host.answerFolderPanel(urlOf(u"other"_s));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    expectMovedTo(u"other/Plan.sarn"_s);
    EXPECT_EQ(editor().documentInfoDirectoryURL(), urlOf(u"other"_s));
    EXPECT_TRUE(SecurityScopedFileAccess::loadBookmarks().contains(pathOf(u"other"_s)));
}

// After a useless grant the message tells why the last try failed: other already holds a
// Plan.sarn, so that row reports the taken name and not the permission.
TEST_F(DocumentRenamingTest, declinedOrUselessAccessShowsTheFailureAndMovesNothing)
{
    // Uses EPERM where the test above uses EACCES; both have to count as missing permission and
    // bring up the panel.
    refuseMovesInto(QString(), EPERM);
    ASSERT_TRUE(QDir(root.path()).mkpath(u"locked"_s));
    writeFile(u"other/Plan.sarn"_s, "other");
    const struct
    {
        const char *name;
        std::optional<QString> granted;
        QLatin1StringView message;
    } cases[] = {
        {"declined", std::nullopt, permissionMessage},
        {"the granted folder refuses too", u"locked"_s, permissionMessage},
        {"the granted folder has the name", u"other"_s, existsMessage},
    };
    for (const auto &row : cases) {
        errors.clear();
        edit(u"Plan"_s);
        editor().setDocumentInfoDirectoryURL(urlOf(u"locked"_s));
        info->commitDocumentInfo(document);
        ASSERT_TRUE(host.pendingFolderPanel) << row.name;
        host.answerFolderPanel(row.granted ? std::optional(urlOf(*row.granted)) : std::nullopt);
        EXPECT_EQ(errors, QStringList{QString(row.message)}) << row.name;
        // The editor's folder changes only with a move that succeeded, so it still names locked
        // even after other was granted.
        EXPECT_EQ(editor().documentInfoDirectoryURL(), urlOf(u"locked"_s)) << row.name;
    }
    expectNothingMoved();
    EXPECT_EQ(readFile(u"other/Plan.sarn"_s), "other");
}

TEST_F(DocumentRenamingTest, aRealReadOnlyFolderAsksForAccessToIt)
{
    // The superuser may write into a folder whatever its mode, so the move would succeed and no
    // panel would appear.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold back the superuser";
    // Mode 0555 lets the folder be listed and entered but not written to, so the system itself
    // refuses the move.
    ASSERT_EQ(::chmod(QFile::encodeName(pathOf(u"other"_s)).constData(), 0555), 0);
    edit(u"Plan"_s);
    editor().setDocumentInfoDirectoryURL(urlOf(u"other"_s));
    info->commitDocumentInfo(document);
    EXPECT_EQ(host.folderPanelStarts, QList<QUrl>{urlOf(u"other"_s)});
    host.answerFolderPanel(std::nullopt);
    EXPECT_EQ(errors, QStringList{QString(permissionMessage)});
    expectNothingMoved();
}

// The target folder does not exist, and granting access could not help with that, so the panel
// must stay away.
TEST_F(DocumentRenamingTest, aMoveThatFailsForAnotherReasonShowsItsMessageWithoutAskingForAccess)
{
    edit(u"Plan"_s);
    editor().setDocumentInfoDirectoryURL(urlOf(u"gone"_s));
    info->commitDocumentInfo(document);
    EXPECT_TRUE(host.folderPanelStarts.isEmpty());
    EXPECT_EQ(errors,
              QStringList{u"This file could not be found. It may have been moved or deleted."_s});
    expectNothingMoved();
}

TEST_F(DocumentRenamingTest, aCopyOntoAnotherDiskThatFailsPartWayLeavesTheDocumentOnItsFile)
{
    QTemporaryDir otherDisk(u"/dev/shm/sarn-rename-XXXXXX"_s);
    struct stat here = {};
    struct stat there = {};
    // Different device numbers mean that a plain rename cannot work and the file has to be copied
    // and then removed, which is the path that can fail half way.
    if (!otherDisk.isValid() || ::stat(QFile::encodeName(root.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(otherDisk.path()).constData(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to move onto";
    // The padding is blank space behind the JSON, so the text still parses while the file grows to
    // over 300,000 bytes, well past the limit of 100,000.
    const QByteArray large = QByteArray(300'000, ' ').prepend(fileText);
    writeFile(u"docs/Plan.sarn"_s, large);

    edit(u"Plan"_s);
    editor().setDocumentInfoDirectoryURL(QUrl::fromLocalFile(otherDisk.path()));
    {
        // Lives in its own block so that the limit ends before the checks and before the second
        // try.
        const FileSizeLimit limit(100'000);
        info->commitDocumentInfo(document);
    }
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(readFile(u"docs/Plan.sarn"_s), large);
    // Hidden entries are counted too, so a partial copy under a temporary name would be noticed.
    EXPECT_TRUE(
        QDir(otherDisk.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(state.session().document(), document);
    EXPECT_TRUE(recentPaths().isEmpty());

    // Without the limit the same move goes through, tags and all.
    errors.clear();
    // The drafts are still in the editor after the failure, so the commit can be repeated without
    // another edit.
    info->commitDocumentInfo(document);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const QString moved = QDir(otherDisk.path()).filePath(u"Plan.sarn"_s);
    EXPECT_FALSE(QFileInfo::exists(pathOf(u"docs/Plan.sarn"_s)));
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, QUrl::fromLocalFile(moved));
    if (hasTags) {
        EXPECT_EQ(sarn::fileTags(moved), (QStringList{u"Work"_s, u"Home"_s}));
    }
}

// The move comes before the tags and is not undone when they fail. Linux allows at most 65,536
// bytes in an extended attribute, so a tag of 70,000 letters cannot be stored; the record must
// still point to the new place.
TEST_F(DocumentRenamingTest, tagsThatCannotBeWrittenAfterAMoveLeaveTheRecordOnTheMovedFile)
{
    edit(u"Week 3"_s, QString(70'000, u'x'));
    info->commitDocumentInfo(document);
    EXPECT_EQ(errors.size(), 1);
    expectMovedTo(u"docs/Week 3.sarn"_s);
    EXPECT_EQ(recentPaths(), QStringList{pathOf(u"docs/Week 3.sarn"_s)});
}

TEST_F(DocumentRenamingTest, theRecordOpenOnTheFileFollowsEvenWhenSavedWhileAPanelWasUp)
{
    refuseMovesInto(u"docs/"_s, EACCES);
    edit(u"Saved"_s);
    info->commitDocumentInfo(document);
    // Same file, different text: a check that compared whole documents would no longer recognise
    // the open record and would leave it on the old address.
    const SarnDocument saved = document.withText(QByteArray(R"json({"code":"drawMore()"})json"));
    state.current().open(saved, {});
    host.answerFolderPanel(urlOf(u"other"_s));

    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, urlOf(u"other/Saved.sarn"_s));
    // Only the address may change. Putting back the document from the time of the commit would
    // undo what was saved while the panel was up.
    EXPECT_EQ(state.session().document()->text, saved.text);
}

} // namespace
