/*
 * Drives the document info popover's flow over real files: drafts are filled from a document,
 * changed, then committed or cancelled, and the tests read back the disk, the window state and the
 * recorded errors. The editor's commit flag ties the steps together. Presenting raises it, while
 * cancelling, a finished commit or opening the folder panel lowers it, and the panel's answer
 * decides whether it returns. Tags are checked only where hasTags says the test folder can store
 * them.
 */
#include "app/window/documentrenamingfixture.h"
#include "files/recentsarnfilestore.h"
#include "platform/filetags.h"
#include "platform/securityscopedfileaccess.h"
#include "runtime/documentinfoeditor.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace renamingtests;

namespace {

// Whitespace around the typed text goes first, then a single .sarn suffix whatever its case, and a
// slash becomes a dash, so "../up" cannot lead to another folder. The order shows in "Plan .sarn",
// which keeps the space before its suffix.
TEST(DocumentRenamingText, cleansTitlesAndParsesTagLists)
{
    const struct
    {
        QString typed;
        QString title;
    } titles[] = {
        {u"  Plan/Week 2.sarn \n"_s, u"Plan-Week 2"_s},
        {u"   "_s, QString()},
        {u".sarn"_s, QString()},
        {u"Notes.SARN"_s, u"Notes"_s},
        {u"a.sarn.sarn"_s, u"a.sarn"_s},
        {u"Plan .sarn"_s, u"Plan "_s},
        {u"../up"_s, u"..-up"_s},
    };
    for (const auto &row : titles)
        EXPECT_EQ(DocumentRenaming::cleanedDocumentTitle(row.typed), row.title)
            << row.typed.toStdString();

    // Commas separate the tags, each piece is trimmed and empty pieces are dropped, so " ,\n, Big
    // plans ,," yields one tag with its inner space kept.
    const struct
    {
        QString text;
        QStringList names;
    } tagLists[] = {
        {u"Work, Home"_s, {u"Work"_s, u"Home"_s}},
        {u" ,\n, Big plans ,,"_s, {u"Big plans"_s}},
        {QString(), {}},
        {u"Ideas\n"_s, {u"Ideas"_s}},
    };
    for (const auto &row : tagLists)
        EXPECT_EQ(DocumentRenaming::parseTagList(row.text), row.names) << row.text.toStdString();
}

TEST_F(DocumentRenamingTest, presentingFillsTheDraftsFromTheFileAndCancellingClosesWithoutCommit)
{
    renaming->presentDocumentInfo(document);
    EXPECT_EQ(editor().documentTitleDraft(), u"Plan");
    const QString tags = hasTags ? u"Work, Home"_s : QString();
    EXPECT_EQ(editor().documentTagsDraft(), tags);
    // The tags as they opened are kept beside the draft, which lets a commit tell an edited list
    // from an untouched one.
    EXPECT_EQ(editor().originalDocumentTagsDraft(), tags);
    EXPECT_EQ(editor().documentInfoDirectoryURL(), folderURL(u"docs"_s));
    EXPECT_TRUE(editor().shouldApplyDocumentInfoOnClose());
    EXPECT_TRUE(editor().isDocumentInfoPopoverPresented());

    renaming->cancelDocumentInfo();
    EXPECT_FALSE(editor().shouldApplyDocumentInfoOnClose());
    EXPECT_FALSE(editor().isDocumentInfoPopoverPresented());
}

TEST_F(DocumentRenamingTest, renamingMovesTheFileAndTheRecordRecentFilesAccessAndTagsFollow)
{
    edit(u"Plan/Week 2.sarn"_s);
    renaming->commitDocumentInfo(document);

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    expectMovedTo(u"docs/Plan-Week 2.sarn"_s);
    EXPECT_EQ(state.currentDocument()->source, SarnDocumentSource::local());
    EXPECT_EQ(state.currentDocument()->displayTitle(), u"Plan-Week 2");
    EXPECT_FALSE(editor().shouldApplyDocumentInfoOnClose());
    if (hasTags) {
        EXPECT_EQ(sarn::fileTags(pathOf(u"docs/Plan-Week 2.sarn"_s)),
                  (QStringList{u"Work"_s, u"Home"_s}));
    }
    // The list holds the new path alone: the old entry is replaced, not joined by a second one.
    EXPECT_EQ(recentPaths(), QStringList{pathOf(u"docs/Plan-Week 2.sarn"_s)});
    EXPECT_EQ(RecentSarnFileStore::entries(QSettings()).first().displayName, u"Plan-Week 2.sarn");
    const auto bookmarks = SecurityScopedFileAccess::loadBookmarks();
    EXPECT_TRUE(bookmarks.contains(pathOf(u"docs/Plan-Week 2.sarn"_s)));
    EXPECT_FALSE(bookmarks.contains(pathOf(u"docs/Plan.sarn"_s)));
    QFile desktopList(pathOf(u"recently-used.xbel"_s));
    ASSERT_TRUE(desktopList.open(QIODevice::ReadOnly));
    // The list stores URLs, so the encoded form is searched for: the space in "Plan-Week 2.sarn"
    // appears there as %20.
    EXPECT_TRUE(desktopList.readAll().contains(urlOf(u"docs/Plan-Week 2.sarn"_s).toEncoded()));
}

TEST_F(DocumentRenamingTest, titlesThatCleanToNothingCommitNothing)
{
    for (const QString &title : {u"   "_s, u".sarn"_s, u" .Sarn\n"_s}) {
        // The tags are changed along with the unusable title, so finding the old tags afterwards
        // shows that the whole commit was dropped, not just the rename.
        edit(title, u"Changed"_s);
        renaming->commitDocumentInfo(document);
        EXPECT_FALSE(editor().shouldApplyDocumentInfoOnClose()) << title.toStdString();
    }
    expectNothingMoved();
    EXPECT_TRUE(errors.isEmpty());
    if (hasTags) {
        EXPECT_EQ(sarn::fileTags(pathOf(u"docs/Plan.sarn"_s)), (QStringList{u"Work"_s, u"Home"_s}));
    }
}

TEST_F(DocumentRenamingTest, theSameNameAndFolderWritesOnlyChangedTags)
{
    if (!hasTags)
        GTEST_SKIP() << "the test folder's file system has no user extended attributes";
    edit(u"Plan"_s, u" Ideas ,\nLater,,"_s);
    renaming->commitDocumentInfo(document);
    EXPECT_EQ(sarn::fileTags(pathOf(u"docs/Plan.sarn"_s)), (QStringList{u"Ideas"_s, u"Later"_s}));
    expectNothingMoved();

    // Tags left as they opened are not written again, even when the file's changed meanwhile.
    edit(u"Plan.sarn"_s);
    // This write has to come after the drafts were taken and before the commit. A commit that
    // wrote the unchanged draft again would overwrite "Elsewhere".
    ASSERT_TRUE(sarn::setFileTags(pathOf(u"docs/Plan.sarn"_s), {u"Elsewhere"_s}));
    renaming->commitDocumentInfo(document);
    EXPECT_EQ(sarn::fileTags(pathOf(u"docs/Plan.sarn"_s)), QStringList{u"Elsewhere"_s});
    expectNothingMoved();
}

TEST_F(DocumentRenamingTest, aTakenNameShowsTheExistsMessageAndMovesNothing)
{
    writeFile(u"docs/Taken.sarn"_s, "taken");
    writeFile(u"other/Plan.sarn"_s, "other");
    edit(u"Taken"_s);
    renaming->commitDocumentInfo(document);

    // The second try keeps the document's own name and changes only the folder, so the clash is
    // now with the file in the other folder. Each commit adds one message, hence two in the end.
    editor().setDocumentInfoDirectoryURL(folderURL(u"other"_s));
    editor().setDocumentTitleDraft(u"Plan"_s);
    renaming->commitDocumentInfo(document);

    EXPECT_EQ(errors, QStringList(2, QString(existsMessage)));
    expectNothingMoved();
    EXPECT_EQ(readFile(u"docs/Taken.sarn"_s), "taken");
    EXPECT_EQ(readFile(u"other/Plan.sarn"_s), "other");
}

TEST_F(DocumentRenamingTest, aFolderChosenWhileThePopoverStaysOpenCommitsWhenItCloses)
{
    edit(u"Plan"_s);
    renaming->chooseDocumentInfoLocation(document);
    EXPECT_EQ(host.folderPanelStarts, QList<QUrl>{folderURL(u"docs"_s)});
    // While the panel is up the flag is down, so a popover that closes underneath it does not
    // commit with the old folder.
    EXPECT_FALSE(editor().shouldApplyDocumentInfoOnClose());

    // With the popover still open, the answer only updates the draft folder, stores its bookmark
    // and raises the flag again. The file stays where it is until the commit.
    host.answerFolderPanel(urlOf(u"other"_s));
    EXPECT_EQ(editor().documentInfoDirectoryURL(), urlOf(u"other"_s));
    EXPECT_TRUE(editor().shouldApplyDocumentInfoOnClose());
    EXPECT_TRUE(SecurityScopedFileAccess::loadBookmarks().contains(pathOf(u"other"_s)));
    EXPECT_EQ(readFile(u"docs/Plan.sarn"_s), fileText);

    // The popover closes with the commit flag set: the sidebar commits.
    renaming->commitDocumentInfo(document);
    expectMovedTo(u"other/Plan.sarn"_s);
}

TEST_F(DocumentRenamingTest, aFolderChosenAfterThePopoverClosedCommitsAtOnce)
{
    edit(u"Moved"_s);
    renaming->chooseDocumentInfoLocation(document);
    // With the popover gone, no later close can trigger the commit, so the panel's answer has to
    // do it.
    editor().setIsDocumentInfoPopoverPresented(false);
    host.answerFolderPanel(urlOf(u"other"_s));
    expectMovedTo(u"other/Moved.sarn"_s);
}

TEST_F(DocumentRenamingTest, aCancelledFolderPanelRestoresTheCommitFlagFromThePopover)
{
    // An empty answer stands for a cancelled panel. If the popover is still open its close may
    // commit, so the flag returns; if it has closed, the flag stays down and the move is dropped.
    for (const bool presented : {true, false}) {
        edit(u"Moved"_s);
        renaming->chooseDocumentInfoLocation(document);
        editor().setIsDocumentInfoPopoverPresented(presented);
        host.answerFolderPanel(std::nullopt);
        EXPECT_EQ(editor().shouldApplyDocumentInfoOnClose(), presented);
        EXPECT_EQ(editor().documentInfoDirectoryURL(), folderURL(u"docs"_s));
    }
    expectNothingMoved();
}

TEST_F(DocumentRenamingTest, aCommitForADocumentNoLongerOpenMovesOnlyItsFile)
{
    writeFile(u"other/Open.sarn"_s, fileText);
    const SarnDocument open =
        SarnDocument::fromData(fileText, urlOf(u"other/Open.sarn"_s), SarnDocumentSource::local());
    edit(u"Renamed"_s);
    // Another document becomes current between the edit and the commit. The commit works on the
    // document passed to it, so the file is renamed while the window's current document stays
    // untouched.
    state.setCurrentDocument(open);
    renaming->commitDocumentInfo(document);
    EXPECT_EQ(readFile(u"docs/Renamed.sarn"_s), fileText);
    EXPECT_EQ(state.currentDocument(), open);
}

TEST_F(DocumentRenamingTest, aGalleryDocumentBecomesALocalDocumentWhenMoved)
{
    // The title override differs from the file name, so the test can see that moving the document
    // drops it along with the gallery source.
    document = SarnDocument::fromData(fileText, urlOf(u"docs/Plan.sarn"_s),
                                      SarnDocumentSource::gallery(), u"Gallery Title"_s);
    state.setCurrentDocument(document);
    edit(u"Mine"_s);
    EXPECT_EQ(editor().documentInfoDirectoryURL(), folderURL(u"docs"_s));
    renaming->commitDocumentInfo(document);
    expectMovedTo(u"docs/Mine.sarn"_s);
    EXPECT_EQ(state.currentDocument()->source, SarnDocumentSource::local());
    EXPECT_EQ(state.currentDocument()->displayTitleOverride, std::nullopt);
}

TEST_F(DocumentRenamingTest, aCloudDocumentHasNoTagsOrFolderAndItsRenameGoesToTheCloudHook)
{
    QStringList cloudTitles;
    // The flow is rebuilt with a hook that records the titles it is given, which is where a cloud
    // rename ends up instead of on disk.
    makeRenaming(renamingCloudWith(
        [&](const QString &title, const SarnDocument &) { cloudTitles.append(title); }));
    document = SarnDocument::fromData(fileText, urlOf(u"docs/Plan.sarn"_s),
                                      SarnDocumentSource::mySarns(u"item-1"_s), u"Cloud"_s);
    state.setCurrentDocument(document);

    renaming->presentDocumentInfo(document);
    EXPECT_EQ(editor().documentTitleDraft(), u"Cloud");
    EXPECT_EQ(editor().documentTagsDraft(), QString());
    EXPECT_EQ(editor().documentInfoDirectoryURL(), std::nullopt);
    renaming->chooseDocumentInfoLocation(document);
    EXPECT_TRUE(host.folderPanelStarts.isEmpty());
    // For a cloud document choosing a folder does nothing at all: no panel opens, and the flag
    // stays raised, unlike for a local document.
    EXPECT_TRUE(editor().shouldApplyDocumentInfoOnClose());

    editor().setDocumentTitleDraft(u" Cloud 2.sarn"_s);
    renaming->commitDocumentInfo(document);
    // The hook receives the cleaned title, without the leading space and the suffix.
    EXPECT_EQ(cloudTitles, QStringList{u"Cloud 2"_s});
    EXPECT_FALSE(editor().shouldApplyDocumentInfoOnClose());
    expectNothingMoved();
}

TEST_F(DocumentRenamingTest, aPanelAnsweredAfterTheFlowIsGoneChangesNothing)
{
    edit(u"Moved"_s);
    renaming->chooseDocumentInfoLocation(document);
    // A closed popover would make the answer commit at once, so this is the case in which a
    // callback outliving the flow could still move the file.
    editor().setIsDocumentInfoPopoverPresented(false);
    renaming.reset();
    host.answerFolderPanel(urlOf(u"other"_s));
    expectNothingMoved();
}

} // namespace
