/*
 * Tests the popover that edits a document's title, tags and folder, from opening through typing to
 * commit. Opening copies the document's details into drafts shared with the window state; typing
 * changes only those drafts. Closing commits them if a flag in the drafts still allows it, and
 * cancelling, committing or opening the folder panel switches that flag off. A commit asks for a
 * file move and writes tags once the move succeeds, writes tags directly when the file stays, or
 * asks the library to rename a cloud item. The collaborators are recorders, so these paths need no
 * real files.
 */
#include "fakefileflowhost.h"
#include "fakefiletags.h"
#include "recordednotices.h"

#include <app/documents/documentinfo.h>
#include <app/window/fileerrors.h>
#include <app/window/fileflowhost.h>
#include <app/window/mainwindowstate.h>
#include <platform/securityscopedfileaccess.h>
#include <runtime/documentinfoeditor.h>
#include <runtime/editorclock.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

// Named after the file, so files compiled together keep their helpers apart.
namespace documentinfo_test {

using namespace Qt::Literals::StringLiterals;

// One requested move, with its callback kept so that a test decides when and how it ends. Calling
// done with a URL reports where the file now is, and with no value that the move failed.
struct MoveRequest
{
    QUrl source;
    QUrl target;
    QUrl folder;
    std::function<void(std::optional<QUrl>)> done;
};

using sarn::test::TagWrite;

// Builds the URL from a plain path, so that characters such as % and # are taken as part of the
// name and not as URL syntax.
QUrl file(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// The text is given directly and nothing is read from the path, which is why the tests can use
// folders such as /work that need not exist.
SarnDocument localDocument(const QString &path)
{
    return SarnDocument{}.withText(QByteArray("{}"), file(path), SarnDocumentSource::local());
}

// The URL points to a cached copy named after the item, while the title is passed separately. A
// test can thus tell the title Moodboard from the file name item-7.
SarnDocument cloudDocument()
{
    return SarnDocument{}.withText(QByteArray("{}"), file(u"/tmp/cache/item-7.sarn"_s),
                                   SarnDocumentSource::mySarns(u"item-7"_s), u"Moodboard"_s);
}

// The moves the popover asks for, held until the test answers them.
class RecordedRelocation : public DocumentFileRelocation
{
public:
    void relocateDocumentFile(const QUrl &source, const QUrl &target, const QUrl &folder,
                              std::function<void(std::optional<QUrl>)> done) override
    {
        // Nothing is moved and done is not called here, so a test can look at the state between
        // the request and its answer.
        moves.append({source, target, folder, std::move(done)});
    }

    QList<MoveRequest> moves;
};

// Connects a real controller and window state to recorded moves, tags, panels and notices. Setup
// and teardown clear the settings, so nothing stored by one test reaches the next.
class DocumentInfoTest : public ::testing::Test
{
protected:
    DocumentInfoTest()
        : state(SarnSessionEnvironment::detached(clock))
        , controller(state, host, notice, relocation, tags)
    {
        // The notices go into errors, which is declared after the controller; that is fine in the
        // constructor's body, as every member exists by then.
        sarn::test::recordNotices(notice, errors);
    }

    void SetUp() override
    {
        // A default QSettings finds its storage by these two names, so they have to be set before
        // clear(), which would otherwise empty the settings of another application name.
        QCoreApplication::setOrganizationName(u"sarn-tests"_s);
        QCoreApplication::setApplicationName(u"documentinfo-test"_s);
        QSettings().clear();
    }
    void TearDown() override { QSettings().clear(); }

    DocumentInfoEditor &drafts() { return state.docInfoEditor(); }

    // Opens the popover for a document that is also the window's open one.
    void open(const SarnDocument &document)
    {
        // The window's document is set first, so that the controller and the session agree on
        // which document the popover describes.
        state.current().open(document, {});
        controller.presentDocumentInfo(document);
    }

    // Members are built in the order they are declared. The clock comes before the state and
    // notice that use it, and the controller after the collaborators it is given.
    ManualEditorClock clock;
    MainWindowState state;
    sarn::test::FakeFileFlowHost host;
    SarnErrorNotice notice{clock};
    RecordedRelocation relocation;
    // The references below are short names for the recorders' own lists. Each must follow the
    // object it refers into.
    QList<MoveRequest> &moves = relocation.moves;
    sarn::test::FakeFileTags tags;
    QMap<QString, QStringList> &storedTags = tags.stored;
    std::optional<int> &writeFailure = tags.writeFailure; // the errno a tag write fails with
    QList<TagWrite> &writes = tags.writes;
    DocumentInfoController controller;
    QStringList errors;
};

TEST_F(DocumentInfoTest, opensWithTheTitleTagsAndFolderOfALocalFile)
{
    // Stored before the popover opens, because the tags are read at that moment, by the file's
    // path.
    storedTags[u"/work/plans/Plan.sarn"_s] = {u"Work"_s, u"Q3"_s};
    QSignalSpy presented(&controller, &DocumentInfoController::isPresentedChanged);
    open(localDocument(u"/work/plans/Plan.sarn"_s));

    EXPECT_EQ(controller.name(), u"Plan"_s);
    EXPECT_EQ(controller.tags(), u"Work, Q3"_s);
    // The original text is kept beside the draft, so a commit can tell whether the tags were
    // changed.
    EXPECT_EQ(drafts().originalDocumentTagsDraft(), u"Work, Q3"_s);
    EXPECT_EQ(drafts().documentInfoDirectoryURL(), file(u"/work/plans"_s));
    EXPECT_EQ(controller.locationURL(), file(u"/work/plans"_s));
    EXPECT_EQ(controller.folderName(), u"plans"_s);
    EXPECT_FALSE(controller.isCloudDocument());
    EXPECT_TRUE(drafts().shouldApplyDocumentInfoOnClose());
    EXPECT_TRUE(controller.isPresented());
    EXPECT_EQ(presented.count(), 1);
}

TEST_F(DocumentInfoTest, aCloudDocumentOpensWithItsTitleOnlyAndReadsNoTags)
{
    // Tags on the cached copy and a folder left from before are planted here. A cloud document
    // must ignore the first and clear the second, as it has no folder of its own.
    storedTags[u"/tmp/cache/item-7.sarn"_s] = {u"Stale"_s};
    drafts().setDocumentInfoDirectoryURL(file(u"/elsewhere"_s));
    open(cloudDocument());

    EXPECT_EQ(controller.name(), u"Moodboard"_s);
    EXPECT_EQ(controller.tags(), QString());
    EXPECT_EQ(drafts().originalDocumentTagsDraft(), QString());
    EXPECT_FALSE(drafts().documentInfoDirectoryURL());
    EXPECT_TRUE(controller.isCloudDocument());
    EXPECT_TRUE(controller.isPresented());
}

TEST_F(DocumentInfoTest, theViewEditsTheDraftsThroughItsProperties)
{
    open(localDocument(u"/work/Plan.sarn"_s));
    QSignalSpy named(&controller, &DocumentInfoController::nameChanged);
    QSignalSpy tagged(&controller, &DocumentInfoController::tagsChanged);
    // Both texts would be cleaned or refused at commit, yet the drafts have to keep them exactly,
    // or the text would change under the user's typing.
    controller.setName(u"  "_s);
    controller.setTags(u",,x"_s);

    // Typing changes only the texts; nothing is judged before a commit.
    EXPECT_EQ(drafts().documentTitleDraft(), u"  "_s);
    EXPECT_EQ(drafts().documentTagsDraft(), u",,x"_s);
    EXPECT_EQ(named.count(), 1);
    EXPECT_EQ(tagged.count(), 1);
    EXPECT_TRUE(moves.isEmpty());
    EXPECT_TRUE(writes.isEmpty());
}

TEST_F(DocumentInfoTest, cancelClosesWithoutApplyingAndClosingThenCommitsNothing)
{
    open(localDocument(u"/work/Plan.sarn"_s));
    controller.setName(u"Renamed"_s);
    controller.cancel();
    // Closing follows a cancel as it would in the view. The flag that cancel() switched off is
    // what keeps this call from committing the new name.
    controller.popoverDidClose();

    EXPECT_FALSE(controller.isPresented());
    EXPECT_FALSE(drafts().shouldApplyDocumentInfoOnClose());
    EXPECT_TRUE(moves.isEmpty());
    EXPECT_TRUE(writes.isEmpty());
}

TEST_F(DocumentInfoTest, closingThePopoverCommitsOnceOnly)
{
    open(localDocument(u"/work/Plan.sarn"_s));
    controller.setName(u"Renamed"_s);
    controller.popoverDidClose();
    // The first close committed and switched the flag off, so a repeated close signal asks for no
    // second move.
    controller.popoverDidClose();

    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].target, file(u"/work/Renamed.sarn"_s));
    EXPECT_FALSE(controller.isPresented());
    EXPECT_FALSE(drafts().shouldApplyDocumentInfoOnClose());
}

// Each row types a title and expects either one move to a given path or a refusal. In the cleaned
// title slashes become dashes and leading dots, dashes and spaces go, so "/etc/passwd" ends as
// /work/etc-passwd.sarn, inside the folder. The document's own extension is then added, or sarn if
// it has none.
TEST_F(DocumentInfoTest, commitTurnsTheTitleIntoAVisibleFileInTheFolderOrRefusesAnEmptyOne)
{
    struct Case
    {
        const char *name;
        QString documentPath;
        QString title;
        std::optional<QString> chosenFolder;
        std::optional<QString> expectedTarget; // none: nothing is moved
    };
    const Case cases[] = {
        {"spaces only", u"/work/Plan.sarn"_s, u"   \n"_s, std::nullopt, std::nullopt},
        {"only the extension", u"/work/Plan.sarn"_s, u" .SARN "_s, std::nullopt, std::nullopt},
        {"slash and typed extension", u"/work/Plan.sarn"_s, u"Plan/Week 2.sarn"_s, std::nullopt,
         u"/work/Plan-Week 2.sarn"_s},
        {"the file's own extension stays", u"/work/Plan.json"_s, u"Notes"_s, std::nullopt,
         u"/work/Notes.json"_s},
        {"a file without extension gets sarn", u"/work/Plan"_s, u"Notes"_s, std::nullopt,
         u"/work/Notes.sarn"_s},
        {"a chosen folder", u"/work/Plan.sarn"_s, u"Plan"_s, u"/archive/2024"_s,
         u"/archive/2024/Plan.sarn"_s},
        {"characters a URL would escape", u"/work/Plan.sarn"_s, u"50% #1?"_s, std::nullopt,
         u"/work/50% #1?.sarn"_s},
        {"a percent escape typed as text", u"/work/Plan.sarn"_s, u"100%25 done"_s, std::nullopt,
         u"/work/100%25 done.sarn"_s},
        // Nothing typed leaves the folder, hides the file or names it as an option.
        {"climbing folders", u"/work/Plan.sarn"_s, u"../../x"_s, std::nullopt, u"/work/x.sarn"_s},
        {"a hidden name", u"/work/Plan.sarn"_s, u".secret"_s, std::nullopt, u"/work/secret.sarn"_s},
        {"an absolute path", u"/work/Plan.sarn"_s, u"/etc/passwd"_s, std::nullopt,
         u"/work/etc-passwd.sarn"_s},
        {"an option", u"/work/Plan.sarn"_s, u"-rf"_s, std::nullopt, u"/work/rf.sarn"_s},
        {"dots only", u"/work/Plan.sarn"_s, u" .. "_s, std::nullopt, std::nullopt},
        {"dots before the extension", u"/work/Plan.sarn"_s, u"..sarn"_s, std::nullopt,
         std::nullopt},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so the records of the row before have to go first.
        moves.clear();
        errors.clear();
        open(localDocument(row.documentPath));
        controller.setName(row.title);
        // The tags are changed in each row so that the empty list of writes means something: there
        // is a change waiting, and it is held back.
        controller.setTags(u"Changed"_s);
        // Set after open(), which puts the document's own folder into the draft and would
        // overwrite an earlier choice.
        if (row.chosenFolder)
            drafts().setDocumentInfoDirectoryURL(file(*row.chosenFolder));
        controller.commit();

        EXPECT_FALSE(controller.isPresented());
        EXPECT_FALSE(drafts().shouldApplyDocumentInfoOnClose());
        // Tags wait for the move; with no move they are not written at all.
        EXPECT_TRUE(writes.isEmpty());
        if (!row.expectedTarget) {
            EXPECT_TRUE(moves.isEmpty());
            EXPECT_EQ(errors, QStringList{DocumentInfoController::emptyNameMessage()});
            // A refused title leaves no move to look at, and reading moves[0] below would run past
            // the end of the list.
            continue;
        }
        EXPECT_TRUE(errors.isEmpty());
        ASSERT_EQ(moves.size(), 1);
        EXPECT_EQ(moves[0].source, file(row.documentPath));
        // Compared as a local path to show that "100%25 done" keeps its typed characters: decoding
        // it as a URL would make it "100% done".
        EXPECT_EQ(moves[0].target.toLocalFile(), *row.expectedTarget);
        EXPECT_EQ(moves[0].folder, row.chosenFolder ? file(*row.chosenFolder)
                                                    : controller.folderURL(file(row.documentPath)));
    }
}

TEST_F(DocumentInfoTest, aTagWriteFailureInPlaceIsShown)
{
    open(localDocument(u"/work/Plan.sarn"_s));
    // The title and folder stay as they were, so there is no move to wait for and the commit
    // writes the tags straight to the file.
    controller.setTags(u"x"_s);
    writeFailure = EROFS;
    controller.commit();

    // The recorder notes the attempt even though it fails, so this shows which file the write was
    // aimed at.
    EXPECT_EQ(writes, (QList<TagWrite>{{u"/work/Plan.sarn"_s, {u"x"_s}}}));
    EXPECT_EQ(errors,
              QStringList{u"This folder is read-only. Choose another folder and try again."_s});
}

TEST_F(DocumentInfoTest, newTagsGoOnTheMovedFileAndAGrantedFolderBecomesTheLocation)
{
    open(localDocument(u"/work/Plan.sarn"_s));
    controller.setName(u"Renamed"_s);
    controller.setTags(u"new"_s);
    controller.commit();
    ASSERT_EQ(moves.size(), 1);
    EXPECT_TRUE(writes.isEmpty());
    // The user granted another folder after the first one refused the move.
    moves[0].done(file(u"/granted/Renamed.sarn"_s));

    // The tags follow the URL that the move reported, not the target that was asked for,
    // /work/Renamed.sarn. The folder draft changes in the same way.
    EXPECT_EQ(writes, (QList<TagWrite>{{u"/granted/Renamed.sarn"_s, {u"new"_s}}}));
    EXPECT_EQ(drafts().documentInfoDirectoryURL(), file(u"/granted"_s));
    EXPECT_EQ(controller.folderName(), u"granted"_s);
}

TEST_F(DocumentInfoTest, aFailedMoveWritesNoTagsAndKeepsTheLocation)
{
    open(localDocument(u"/work/Plan.sarn"_s));
    controller.setName(u"Renamed"_s);
    controller.setTags(u"new"_s);
    controller.commit();
    ASSERT_EQ(moves.size(), 1);
    // With no resulting URL the new tags stay unwritten, so a failed rename leaves the old file as
    // it was, name and tags alike.
    moves[0].done(std::nullopt);

    EXPECT_TRUE(writes.isEmpty());
    EXPECT_EQ(drafts().documentInfoDirectoryURL(), file(u"/work"_s));
}

// The renames a cloud document's popover asks of the window's library.
class RecordedCloudRenaming : public CloudItemRenaming
{
public:
    // Records the item and the title in one string, so that a row can check both with a single
    // comparison.
    void renameCloudItem(const QString &libraryItemID, const QString &title) override
    {
        renames.append(libraryItemID + u" -> "_s + title);
    }

    QStringList renames;
};

TEST_F(DocumentInfoTest, aNewTitleForACloudDocumentRenamesItsLibraryItem)
{
    RecordedCloudRenaming library;
    // The controller is given a plain pointer to a local object that goes before the fixture does.
    // The last part of the test replaces it with null.
    controller.setCloudRenaming(&library);
    const struct
    {
        const char *typed;
        QStringList renames;
    } cases[] = {
        // Its own title again, or nothing but spaces: no call to the service.
        {"Moodboard", {}},
        {" Moodboard ", {}},
        {"   ", {}},
        {" Moodboard 2 ", {u"item-7 -> Moodboard 2"_s}},
        {"Plan/Week 2.SARN", {u"item-7 -> Plan-Week 2"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        library.renames.clear();
        // A commit closes the popover and ends its drafts' use, so each row opens it again with
        // the title Moodboard.
        open(cloudDocument());
        controller.setName(QString::fromUtf8(c.typed));
        controller.commit();

        EXPECT_EQ(library.renames, c.renames);
        // The record follows the service's answer, not the typed text.
        EXPECT_EQ(state.session().document()->displayTitle(), u"Moodboard"_s);
        EXPECT_FALSE(controller.isPresented());
        EXPECT_TRUE(moves.isEmpty());
        EXPECT_TRUE(writes.isEmpty());
    }

    // Without a library to ask (a run without the hosted services) the title stays, and the
    // notice says why.
    controller.setCloudRenaming(nullptr);
    errors.clear();
    // Opened again because the last commit closed the popover, this time with no library to pass
    // the new title to.
    open(cloudDocument());
    controller.setName(u"Moodboard 3"_s);
    controller.commit();
    EXPECT_EQ(errors, QStringList{DocumentInfoController::cloudRenameUnavailableMessage()});
    EXPECT_EQ(state.session().document()->displayTitle(), u"Moodboard"_s);
}

TEST_F(DocumentInfoTest, aFolderChosenWhileThePopoverStaysOpenCommitsWhenItCloses)
{
    // A real folder, unlike the made-up paths elsewhere, because this test also checks that the
    // choice is remembered as a bookmark.
    QTemporaryDir chosen;
    ASSERT_TRUE(chosen.isValid());
    open(localDocument(u"/work/Plan.sarn"_s));
    controller.chooseLocation();

    EXPECT_EQ(host.folderPanelStarts, QList<QUrl>{file(u"/work"_s)});
    EXPECT_EQ(host.folderPanelTexts,
              (QList<QStringList>{{u"Choose where to save this .sarn file."_s, u"Choose"_s}}));
    // While the panel is up the flag is off: the popover may lose the focus and close, and that
    // must not commit with the old folder.
    EXPECT_FALSE(drafts().shouldApplyDocumentInfoOnClose());
    host.answerFolderPanel(file(chosen.path()));

    EXPECT_EQ(drafts().documentInfoDirectoryURL(), file(chosen.path()));
    // The choice switches the flag on again, but the popover is still open, so the move waits
    // until it closes.
    EXPECT_TRUE(drafts().shouldApplyDocumentInfoOnClose());
    EXPECT_TRUE(SecurityScopedFileAccess::loadBookmarks().contains(QDir::cleanPath(chosen.path())));
    EXPECT_TRUE(moves.isEmpty());

    controller.popoverDidClose();
    ASSERT_EQ(moves.size(), 1);
    // The title was not touched; a new folder alone is enough to ask for a move, and the file
    // keeps its name.
    EXPECT_EQ(moves[0].target, file(QDir(chosen.path()).filePath(u"Plan.sarn"_s)));
}

TEST_F(DocumentInfoTest, aFolderChosenAfterThePopoverClosedCommitsAtOnce)
{
    open(localDocument(u"/work/Plan.sarn"_s));
    controller.chooseLocation();
    controller.popoverDidClose(); // the panel took the focus
    EXPECT_TRUE(moves.isEmpty());
    // The popover has already closed, so no later close would carry the choice out. The answer
    // itself has to commit.
    host.answerFolderPanel(file(u"/archive"_s));

    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].target, file(u"/archive/Plan.sarn"_s));
}

TEST_F(DocumentInfoTest, aCancelledFolderPanelRestoresCommitOnCloseOnlyWhileOpen)
{
    // Both cases start from a fresh open(), which switches the flag on again after the round
    // before.
    for (const bool closedMeanwhile : {false, true}) {
        SCOPED_TRACE(closedMeanwhile ? "closed behind the panel" : "still open");
        open(localDocument(u"/work/Plan.sarn"_s));
        controller.chooseLocation();
        if (closedMeanwhile)
            controller.popoverDidClose();
        host.answerFolderPanel(std::nullopt);

        // While the popover is open, a cancelled panel gives back the commit on close. Once it has
        // closed there is no close left to wait for, so the flag stays off.
        EXPECT_EQ(drafts().shouldApplyDocumentInfoOnClose(), !closedMeanwhile);
        EXPECT_EQ(drafts().documentInfoDirectoryURL(), file(u"/work"_s));
        EXPECT_TRUE(moves.isEmpty());
    }
}

TEST_F(DocumentInfoTest, aCloudDocumentHasNoFolderToChoose)
{
    open(cloudDocument());
    controller.chooseLocation();

    EXPECT_TRUE(host.folderPanelStarts.isEmpty());
    // The call must end before it switches the flag off: no panel would ever answer to switch it
    // on again, and a new title would be lost on close.
    EXPECT_TRUE(drafts().shouldApplyDocumentInfoOnClose());
}

TEST(DocumentInfoTexts, cleanTitlesTagListsAndFolderNames)
{
    // Spaces at the ends go before the extension is removed, so "Plan .sarn" keeps the space
    // before its suffix. Only one extension is removed, so "a.sarn.sarn" becomes "a.sarn". Dots
    // are stripped at the start only, which leaves "v1.2 final" alone.
    const struct
    {
        QString typed;
        QString title;
    } titles[] = {
        {u"  Plan/Week 2.sarn \n"_s, u"Plan-Week 2"_s},
        {u"  a/b/c.Sarn\n"_s, u"a-b-c"_s},
        {u"   "_s, QString()},
        {u".sarn"_s, QString()},
        {u"Notes.SARN"_s, u"Notes"_s},
        {u"a.sarn.sarn"_s, u"a.sarn"_s},
        {u"Plan .sarn"_s, u"Plan "_s},
        // No hidden file, and nothing a command-line tool reads as an option.
        {u"../up"_s, u"up"_s},
        {u"../../x"_s, u"x"_s},
        {u"--help"_s, u"help"_s},
        {u" - .-x"_s, u"x"_s},
        {u" . .hidden"_s, u"hidden"_s},
        {u"..."_s, QString()},
        {u"v1.2 final"_s, u"v1.2 final"_s},
    };
    for (const auto &row : titles)
        EXPECT_EQ(DocumentInfoController::cleanedDocumentTitle(row.typed), row.title)
            << row.typed.toStdString();

    // Names are split at commas, trimmed, and dropped if nothing is left. " Red , ,\tBlue\n,,"
    // thus gives Red and Blue, while "Big plans" keeps its inner space.
    const struct
    {
        QString text;
        QStringList names;
    } tagLists[] = {
        {u"Work, Home"_s, {u"Work"_s, u"Home"_s}},
        {u" Red , ,\tBlue\n,,"_s, {u"Red"_s, u"Blue"_s}},
        {u" ,\n, Big plans ,,"_s, {u"Big plans"_s}},
        {u" , "_s, {}},
        {QString(), {}},
    };
    for (const auto &row : tagLists)
        EXPECT_EQ(DocumentInfoController::parseTagList(row.text), row.names)
            << row.text.toStdString();
    // The way back joins with a comma and a space, a form that parseTagList reads as the same
    // names.
    EXPECT_EQ(DocumentInfoController::tagListText({u"Red"_s, u"Blue"_s}), u"Red, Blue"_s);

    struct Case
    {
        QUrl folder;
        QString name;
    };
    // The root has no last part, so it is shown as "/". A slash at the end must not give an empty
    // name, and an escaped space is shown as a space.
    const Case cases[] = {
        {file(u"/"_s), u"/"_s},
        {file(u"/Users/me/Projects"_s), u"Projects"_s},
        {file(u"/Users/me/Projects/"_s), u"Projects"_s},
        {QUrl(u"file:///data/My%20Folder"_s), u"My Folder"_s},
    };
    for (const Case &row : cases)
        EXPECT_EQ(DocumentInfoController::folderName(row.folder), row.name)
            << row.name.toStdString();
}

} // namespace documentinfo_test
