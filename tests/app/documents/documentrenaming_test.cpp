/*
 * Checks what happens to a file and to everything that refers to it when its name, folder or tags
 * are changed in the document info popover. A test fills the drafts through edit, hands the
 * document to commitDocumentInfo and then looks at the disk, the open record, the recents, the
 * stored access and the collected errors. The document passed in may no longer be the open one,
 * and a folder panel may be answered late, so the order of edit, open, commit and answer matters.
 */
#include "app/documents/documentrenamingfixture.h"
#include "files/recentfilerecording.h"
#include "files/recentsarnfilestore.h"
#include "platform/filetags.h"
#include "platform/securityscopedfileaccess.h"
#include "runtime/documentinfoeditor.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace renamingtests;

namespace {

// A slash would split the name into folders, so it becomes a dash: Plan/Week 2.sarn is stored as
// Plan-Week 2.sarn in the same folder. The display title drops the suffix.
TEST_F(DocumentRenamingTest, renamingMovesTheFileAndTheRecordRecentFilesAccessAndTagsFollow)
{
    edit(u"Plan/Week 2.sarn"_s);
    info->commitDocumentInfo(document);

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    expectMovedTo(u"docs/Plan-Week 2.sarn"_s);
    EXPECT_EQ(state.session().document()->source, SarnDocumentSource::local());
    EXPECT_EQ(state.session().document()->displayTitle(), u"Plan-Week 2");
    // The commit has used up the drafts; if they still counted as pending, closing the popover
    // would apply them again.
    EXPECT_FALSE(editor().shouldApplyDocumentInfoOnClose());
    if (hasTags) {
        EXPECT_EQ(sarn::fileTags(pathOf(u"docs/Plan-Week 2.sarn"_s)),
                  (QStringList{u"Work"_s, u"Home"_s}));
    }
    EXPECT_EQ(recentPaths(), QStringList{pathOf(u"docs/Plan-Week 2.sarn"_s)});
    EXPECT_EQ(RecentSarnFileStore::entries(QSettings()).first().displayName, u"Plan-Week 2.sarn");
    const auto bookmarks = SecurityScopedFileAccess::loadBookmarks();
    EXPECT_TRUE(bookmarks.contains(pathOf(u"docs/Plan-Week 2.sarn"_s)));
    // The access moves with the file, so an entry for the old path must not stay behind.
    EXPECT_FALSE(bookmarks.contains(pathOf(u"docs/Plan.sarn"_s)));
    // The desktop's list is recorded separately, so it has to be finished before its file is read.
    ASSERT_TRUE(sarn::finishRecentFileRecording());
    QFile desktopList(pathOf(u"recently-used.xbel"_s));
    ASSERT_TRUE(desktopList.open(QIODevice::ReadOnly));
    EXPECT_TRUE(desktopList.readAll().contains(urlOf(u"docs/Plan-Week 2.sarn"_s).toEncoded()));
}

// Commas part the tags, the space around each is dropped and empty pieces are left out, so the
// draft gives just Ideas and Later.
TEST_F(DocumentRenamingTest, theSameNameAndFolderWritesOnlyChangedTags)
{
    if (!hasTags)
        GTEST_SKIP() << "the test folder's file system has no user extended attributes";
    edit(u"Plan"_s, u" Ideas ,\nLater,,"_s);
    info->commitDocumentInfo(document);
    EXPECT_EQ(sarn::fileTags(pathOf(u"docs/Plan.sarn"_s)), (QStringList{u"Ideas"_s, u"Later"_s}));
    expectNothingMoved();

    // Tags left as they opened are not written again, even when the file's changed meanwhile.
    edit(u"Plan.sarn"_s);
    // Changes the file's tags behind the editor's back. Writing the untouched draft would bring
    // back the old tags and lose Elsewhere.
    ASSERT_TRUE(sarn::setFileTags(pathOf(u"docs/Plan.sarn"_s), {u"Elsewhere"_s}));
    info->commitDocumentInfo(document);
    EXPECT_EQ(sarn::fileTags(pathOf(u"docs/Plan.sarn"_s)), QStringList{u"Elsewhere"_s});
    expectNothingMoved();
}

// Tries both ways to hit an existing file: a new name in the same folder, then the same name in
// another folder. Each must give one message and overwrite nothing.
TEST_F(DocumentRenamingTest, aTakenNameShowsTheExistsMessageAndMovesNothing)
{
    writeFile(u"docs/Taken.sarn"_s, "taken");
    writeFile(u"other/Plan.sarn"_s, "other");
    edit(u"Taken"_s);
    info->commitDocumentInfo(document);

    editor().setDocumentInfoDirectoryURL(folderURL(u"other"_s));
    editor().setDocumentTitleDraft(u"Plan"_s);
    info->commitDocumentInfo(document);

    EXPECT_EQ(errors, QStringList(2, QString(existsMessage)));
    expectNothingMoved();
    EXPECT_EQ(readFile(u"docs/Taken.sarn"_s), "taken");
    EXPECT_EQ(readFile(u"other/Plan.sarn"_s), "other");
}

// The popover's document and the open one can differ. The file named by the commit is still
// renamed, but the record of the other document must not take over its new address.
TEST_F(DocumentRenamingTest, aCommitForADocumentNoLongerOpenMovesOnlyItsFile)
{
    writeFile(u"other/Open.sarn"_s, fileText);
    const SarnDocument open =
        SarnDocument::fromData(fileText, urlOf(u"other/Open.sarn"_s), SarnDocumentSource::local());
    edit(u"Renamed"_s);
    state.current().open(open, {});
    info->commitDocumentInfo(document);
    EXPECT_EQ(readFile(u"docs/Renamed.sarn"_s), fileText);
    EXPECT_EQ(state.session().document(), open);
}

// Moving the file makes it the user's own: the source turns local and the title given by the
// gallery goes, so the file name becomes the title.
TEST_F(DocumentRenamingTest, aGalleryDocumentBecomesALocalDocumentWhenMoved)
{
    document = SarnDocument::fromData(fileText, urlOf(u"docs/Plan.sarn"_s),
                                      SarnDocumentSource::gallery(), u"Gallery Title"_s);
    state.current().open(document, {});
    edit(u"Mine"_s);
    EXPECT_EQ(editor().documentInfoDirectoryURL(), urlOf(u"docs"_s));
    info->commitDocumentInfo(document);
    expectMovedTo(u"docs/Mine.sarn"_s);
    EXPECT_EQ(state.session().document()->source, SarnDocumentSource::local());
    EXPECT_EQ(state.session().document()->displayTitleOverride, std::nullopt);
}

TEST_F(DocumentRenamingTest, aPanelAnsweredAfterThePopoversFlowIsGoneChangesNothing)
{
    edit(u"Moved"_s);
    info->chooseDocumentInfoLocation(document);
    editor().setIsDocumentInfoPopoverPresented(false);
    // Destroys the flow while its panel is still waiting. The answer then reaches a callback whose
    // owner is gone, which must neither touch it nor move the file.
    info.reset();
    host.answerFolderPanel(urlOf(u"other"_s));
    expectNothingMoved();
}

} // namespace
