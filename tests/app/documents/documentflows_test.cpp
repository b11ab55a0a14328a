/*
 * Drives a window's document flows through the ways a file can be opened: handed over from
 * outside, queued, dropped, chosen in the panel or reloaded. A file from outside has its name
 * checked at once, is validated on a later turn of the event loop, waits for an answer if the open
 * document has unsaved edits, and is then read. The open document and its edits give way only when
 * that read succeeds. Tests therefore act, call settle() to let validation and reading finish, and
 * answer the fake host's alerts or panels in the order they appear.
 */
#include "documentflowsfixture.h"

#include <app/shell/openurlqueue.h>
#include <files/recentsarnfilestore.h>
#include <platform/securityscopedfileaccess.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace documentflows_test {

using namespace Qt::Literals::StringLiterals;
using sarn::test::DocumentFlowsTest;
using sarn::test::sampleDocumentText;

// Shared by the refusals of a wrong file type and of a folder, which must read the same.
const QString chooseText = u"Choose a .sarn file to open."_s;

// Adds an empty open queue to the shared fixture. The queue is reached through static calls and
// belongs to no window, so files left in it by one test would otherwise open in the next.
class OpenDocumentTest : public DocumentFlowsTest
{
protected:
    void SetUp() override
    {
        DocumentFlowsTest::SetUp();
        SarnViewerOpenURLQueue::resetForTesting();
    }
    // Lets the validation that every external open waits for run, and the read after it.
    void settle()
    {
        // The events must run first: validation is what starts the read, and before it there is no
        // file work to wait for, so the wait below would return at once.
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitForFileWork());
    }
};

TEST_F(OpenDocumentTest, aFileThatIsNoSessionIsRefusedWithANotice)
{
    // The extension alone decides here, before the event loop turns, so the notice is checked
    // without settle().
    flows->openSarnFile(writeFile(u"notes.txt"_s, "hello"));
    EXPECT_EQ(notice.message(), chooseText);
    EXPECT_EQ(notice.fileName(), u"notes.txt"_s);
    EXPECT_EQ(flows->pendingExternalOpen(), std::nullopt);
}

TEST_F(OpenDocumentTest, aSessionFileOpensOnTheNextTurnOfTheEventLoop)
{
    // The capital extension is deliberate: a session file is recognised whatever the case of its
    // suffix.
    const QUrl url = writeFile(u"Tool.SARN"_s, sampleDocumentText());
    flows->openSarnFile(url);
    // Between the call and the next turn the file is only remembered as pending, and the editor
    // still has no document.
    EXPECT_EQ(flows->pendingExternalOpen(), (PendingExternalSarnOpen{url, url}));
    EXPECT_EQ(state.session().document(), std::nullopt);
    settle();
    EXPECT_EQ(flows->pendingExternalOpen(), std::nullopt);
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, url);
}

TEST_F(OpenDocumentTest, ofSeveralQueuedFilesOnlyTheLastSessionOpens)
{
    const QUrl first = writeFile(u"first.sarn"_s, sampleDocumentText());
    const QUrl second = writeFile(u"second.sarn"_s, sampleDocumentText());
    const QUrl text = writeFile(u"notes.txt"_s, "hello");
    // The text file comes last on purpose. It earns its notice, yet the last session before it,
    // second.sarn, is still the one that opens, and first.sarn is dropped rather than left in the
    // queue.
    for (const QUrl &url : {first, second, text})
        SarnViewerOpenURLQueue::enqueue(url);
    flows->processQueuedOpenURLs();
    EXPECT_EQ(notice.message(), chooseText);
    settle();
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, second);
    EXPECT_FALSE(SarnViewerOpenURLQueue::contains(first));
}

TEST_F(OpenDocumentTest, queuedFilesWaitForThePrimaryWindowAndStandaloneDropsThem)
{
    const QUrl url = writeFile(u"a.sarn"_s, sampleDocumentText());
    SarnViewerOpenURLQueue::enqueue(url);
    window.isPrimary = false;
    // The flows are built again after each change to the window, so that they start out with its
    // new role.
    makeFlows();
    flows->processQueuedOpenURLs();
    EXPECT_TRUE(SarnViewerOpenURLQueue::contains(url));

    window.isPrimary = true;
    // The file is still queued from the first half. The window is primary again, so the standalone
    // configuration, even a default one, is the only reason left for dropping it unopened.
    window.configuration = SarnStandaloneAppConfiguration{};
    makeFlows();
    flows->processQueuedOpenURLs();
    settle();
    EXPECT_FALSE(SarnViewerOpenURLQueue::contains(url));
    EXPECT_EQ(state.session().document(), std::nullopt);
}

TEST_F(OpenDocumentTest, aFileGoneBeforeValidationLeavesTheRecentList)
{
    const QUrl url = writeFile(u"gone.sarn"_s, sampleDocumentText());
    RecentSarnFileStore::record(url, u"gone.sarn"_s, QDateTime::currentDateTimeUtc(),
                                preferences->settings());
    flows->openSarnFile(url);
    // Removed after the name was accepted but before validation runs, which is the gap this test
    // is about. Validation then has to take the entry out of the recent list as well as show the
    // notice.
    QFile::remove(url.toLocalFile());
    settle();
    EXPECT_EQ(notice.message(), u"That .sarn file could not be found."_s);
    EXPECT_EQ(notice.fileName(), u"gone.sarn"_s);
    EXPECT_TRUE(RecentSarnFileStore::entries(preferences->settings()).isEmpty());
}

// A folder handed in as a document ("dir.sarn", remembered as the application delegate does, which
// gives back its address with a "/"), or that address itself, is named in the notice: not the
// document still open.
TEST_F(OpenDocumentTest, aFolderNamedLikeASessionIsRefusedByItsOwnName)
{
    // Another document is open so that a notice naming the wrong file would show up as open.sarn.
    openDocument(writeFile(u"open.sarn"_s, sampleDocumentText()));
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"dir.sarn"_s));
    const QUrl given = QUrl::fromLocalFile(folder.filePath(u"dir.sarn"_s));
    SecurityScopedFileAccess::rememberBookmark(given);
    // The second address ends in a slash, for which QUrl::fileName() is empty, so the expected
    // name dir.sarn has to be found another way.
    for (const QUrl &url : {given, QUrl::fromLocalFile(folder.filePath(u"dir.sarn/"_s))}) {
        SCOPED_TRACE(url.toString().toStdString());
        // Without this the first address's notice could satisfy the checks for the second.
        notice.clearErrorNotice();
        flows->openSarnFile(url);
        settle();
        EXPECT_EQ(notice.message(), chooseText);
        EXPECT_EQ(notice.fileName(), u"dir.sarn"_s);
        EXPECT_EQ(state.session().document()->url.fileName(), u"open.sarn"_s);
    }
}

// A link that leads back to itself is no missing file: the notice gives that reason.
TEST_F(OpenDocumentTest, aLinkThatLeadsBackToItselfSaysSo)
{
    const QString loop = folder.filePath(u"loop.sarn"_s);
    const QString other = folder.filePath(u"other.sarn"_s);
    // QFile::link takes the target first and the link second, and a symbolic link's target need
    // not exist yet. The two calls make loop.sarn point to other.sarn and other.sarn point back.
    ASSERT_TRUE(QFile::link(other, loop));
    ASSERT_TRUE(QFile::link(loop, other));
    const QString dangling = folder.filePath(u"dangling.sarn"_s);
    // The counterpart: this link cannot be followed either, but it ends at a missing file and so
    // gets the plain message.
    ASSERT_TRUE(QFile::link(folder.filePath(u"nowhere.sarn"_s), dangling));
    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {loop,
         u"That .sarn file is a link that leads back to itself, so it could not be opened."_s},
        {dangling, u"That .sarn file could not be found."_s},
    };
    for (const auto &row : cases) {
        notice.clearErrorNotice();
        flows->openSarnFile(QUrl::fromLocalFile(row.path));
        settle();
        EXPECT_EQ(notice.message(), row.message) << row.path.toStdString();
        EXPECT_EQ(notice.fileName(), QFileInfo(row.path).fileName());
        EXPECT_EQ(state.session().document(), std::nullopt);
    }
}

TEST_F(OpenDocumentTest, theOpenCommandAsksAboutEditsThenShowsThePanel)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    makeDirty();
    flows->openFileWithSavePrompt();
    ASSERT_EQ(host.alerts.size(), 1);
    // The question names the file, a.sarn without its suffix, and not the title "Sample" written
    // inside it.
    EXPECT_EQ(host.alerts.first().messageText, u"Save changes to a?"_s);
    // Alert buttons are answered by position: 0 saves, 1 is "Don't Save" and 2 cancels. The panel
    // may appear only after this answer.
    host.answerAlert(1);
    ASSERT_TRUE(host.pendingOpenPanel);
    EXPECT_EQ(host.openPanelMessage, u"Choose a .sarn file to preview."_s);
    const QUrl chosen = writeFile(u"b.sarn"_s, sampleDocumentText());
    host.answerOpenPanel(chosen);
    settle();
    EXPECT_EQ(state.session().document()->url, chosen);
    EXPECT_EQ(host.alerts.size(), 1); // the edits were dropped already
}

TEST_F(OpenDocumentTest, thePromptsSaveWritesTheEditsBeforeTheNextFileOpens)
{
    const QUrl first = writeFile(u"a.sarn"_s, sampleDocumentText());
    openDocument(first);
    makeDirty();
    const QUrl second = writeFile(u"b.sarn"_s, sampleDocumentText());
    flows->openSarnFile(second);
    // The question about the edits comes after validation, so there is no alert to answer before
    // this.
    settle();
    host.answerAlert(0);
    // Covers both the save of the first file and the read of the second that follows it.
    ASSERT_TRUE(waitForFileWork());
    // Read back from disk, since the editor already shows the second file. The sample is written
    // with speed 1 and makeDirty() sets 7, so 7 here proves that the save ran.
    EXPECT_EQ(SarnDocument::fromData(readFile(first), first, SarnDocumentSource::local())
                  .session.controls.first()
                  .value,
              SarnControlValue::fromNumber(7));
    EXPECT_EQ(state.session().document()->url, second);
}

TEST_F(OpenDocumentTest, cancellingThePromptKeepsTheDocumentAndForgetsTheFile)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    makeDirty();
    flows->openSarnFile(writeFile(u"b.sarn"_s, sampleDocumentText()));
    settle();
    // Cancelling must also clear the pending file, or it would stay waiting after the user turned
    // it down.
    host.answerAlert(2);
    EXPECT_EQ(state.session().document()->url.fileName(), u"a.sarn"_s);
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    EXPECT_EQ(flows->pendingExternalOpen(), std::nullopt);
}

TEST_F(OpenDocumentTest, dontSaveFollowedByAFailedReadKeepsTheEditsUnsaved)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    makeDirty();
    // The suffix is right, so the file passes validation and the question is asked; the broken
    // text is found only by the read after the answer. "Don't Save" therefore must not discard the
    // edits by itself.
    flows->openSarnFile(writeFile(u"broken.sarn"_s, "{not json"));
    settle();
    host.answerAlert(1);
    ASSERT_TRUE(waitForFileWork());
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url.fileName(), u"a.sarn"_s);
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(7));
    EXPECT_EQ(notice.title(), u"Not JSON"_s);
    EXPECT_EQ(notice.message(), u"This file doesn't look like a Sarn session: its text is not "_s
                                u"JSON: unterminated object at line 1, column 3."_s);
}

TEST_F(OpenDocumentTest, theOpenCommandsDontSaveGivesTheEditsUpOnlyToTheFileThatOpens)
{
    const QUrl open = writeFile(u"a.sarn"_s, sampleDocumentText());
    openDocument(open);
    makeDirty();
    // The panel cancelled after "Don't Save": nothing took the document's place.
    flows->openFileWithSavePrompt();
    host.answerAlert(1);
    // No URL stands for a cancelled panel.
    host.answerOpenPanel(std::nullopt);
    settle();
    EXPECT_EQ(state.session().document()->url, open);
    EXPECT_TRUE(state.runtime().isDocumentDirty()) << "the edits no longer count as unsaved";
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(7));

    // A file chosen after "Don't Save" opens without a second question.
    const QUrl chosen = writeFile(u"b.sarn"_s, sampleDocumentText());
    flows->openFileWithSavePrompt();
    // The second alert shows that the edits still counted as unsaved after the cancelled panel: an
    // earlier "Don't Save" does not carry over to a new open command.
    ASSERT_EQ(host.alerts.size(), 2);
    host.answerAlert(1);
    host.answerOpenPanel(chosen);
    settle();
    EXPECT_EQ(host.alerts.size(), 2) << "the question was asked again";
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, chosen);
    EXPECT_FALSE(state.runtime().isDocumentDirty());
}

TEST_F(OpenDocumentTest, aBadFileHandedOverKeepsTheCleanDocumentOpen)
{
    const QUrl open = writeFile(u"a.sarn"_s, sampleDocumentText());
    openDocument(open);
    flows->openSarnFile(writeFile(u"broken.sarn"_s, "{not json"));
    settle();
    // With no unsaved edits there is nothing to ask, and the failed read alone must leave the
    // document as it was.
    EXPECT_TRUE(host.alerts.isEmpty());
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, open);
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    EXPECT_EQ(notice.title(), u"Not JSON"_s);
    EXPECT_EQ(notice.message(), u"This file doesn't look like a Sarn session: its text is not "_s
                                u"JSON: unterminated object at line 1, column 3."_s);
}

TEST_F(OpenDocumentTest, reloadAsksFirstAndDontSaveDropsTheEdits)
{
    const QUrl url = writeFile(u"a.sarn"_s, sampleDocumentText());
    openDocument(url);
    makeDirty();
    flows->reloadDocument();
    host.answerAlert(2);
    // Cancel keeps the edited 7. The later "Don't Save" reads the file again, which still holds 1,
    // so the two values tell kept edits from dropped ones.
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(7));

    flows->reloadDocument();
    host.answerAlert(1);
    ASSERT_TRUE(waitForFileWork());
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(1));
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    EXPECT_EQ(state.session().document()->url, url);
}

TEST_F(OpenDocumentTest, droppedFilesOpenOnlyWhenTheyAreSessions)
{
    // Unlike a file handed to openSarnFile, a dropped file of another type is ignored without a
    // notice.
    flows->openDroppedFileURL(writeFile(u"notes.txt"_s, "hello"));
    EXPECT_EQ(notice.message(), QString());
    const QUrl url = writeFile(u"a.sarn"_s, sampleDocumentText());
    flows->openDroppedFileURL(url);
    settle();
    EXPECT_EQ(state.session().document()->url, url);
}

TEST_F(OpenDocumentTest, savingACloudDocumentFromThePromptSaysWhyAndRunsNoNextStep)
{
    // Loaded directly because openDocument() gives each file a local source, and the library
    // source is what changes the save button.
    ASSERT_TRUE(loadDocument(writeFile(u"c.sarn"_s, sampleDocumentText()),
                             SarnDocumentSource::mySarns(u"5"_s)));
    makeDirty();
    int nextRuns = 0;
    flows->confirmSaveChanges([&] { ++nextRuns; });
    EXPECT_EQ(host.alerts.first().buttons.first(), u"Save to My Sarns"_s);
    host.answerAlert(0);
    // The next step must not run after a save that did not happen, as it could replace a document
    // whose edits are still unsaved.
    EXPECT_EQ(nextRuns, 0);
    EXPECT_EQ(notice.message(), sarn::cloudSaveUnavailableMessage());
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    // The refusal must not turn into a save panel for a local copy either.
    EXPECT_EQ(host.savePanelCount, 0);
}

} // namespace documentflows_test
