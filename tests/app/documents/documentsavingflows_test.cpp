// Saving as the window does it: Save As through the window's own panels broker (a typed name,
// the question before a file is replaced), a save that would replace a change another program
// made to the file, and the folders the open and save panels start in.
#include "documentflowsfixture.h"

#include <app/documents/documentsaving.h>
#include <app/window/windowdialogs.h>
#include <fcntl.h>
#include <files/recentsarnfilestore.h>
#include <sys/stat.h>

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace documentsavingflows_test {

using namespace Qt::Literals::StringLiterals;
using sarn::test::DocumentFlowsTest;
using sarn::test::sampleDocumentText;

// The flows of the fixture's window answering through a real panels broker.
class SaveAsTest : public DocumentFlowsTest
{
protected:
    // The flows are built from the fixture's state, notice, preferences, window and clock, and
    // preferences is dereferenced on the way, so the fixture's own set-up has to run first.
    void SetUp() override
    {
        DocumentFlowsTest::SetUp();
        brokered = std::make_unique<DocumentFileFlows>(state, dialogs, notice, *preferences, window,
                                                       FileTagAccess::system(), clock);
    }
    // Undoes the set-up in reverse: the flows go before the fixture objects they were built over.
    // The broker needs no reset, because dialogs is declared before brokered and so outlives it
    // even when members are destroyed in turn.
    void TearDown() override
    {
        brokered.reset();
        DocumentFlowsTest::TearDown();
    }

    // Needs a panel to be pending, since the request is dereferenced unchecked. The tests call it
    // afresh for each answer, because finishing one panel can put another in its place with an id
    // and folder of its own.
    const FilePanelRequest &panel() const { return *dialogs.pendingFilePanel(); }

    WindowDialogs dialogs;
    std::unique_ptr<DocumentFileFlows> brokered;
};

TEST_F(SaveAsTest, aTypedNameIsWrittenAndTheSavedFileBecomesTheOpenDocument)
{
    const QUrl original = writeFile(u"tool.sarn"_s, sampleDocumentText());
    openDocument(original);
    makeDirty();
    // Three states matter here: empty while the save is still under way, false once it was called
    // off, true once the file is written.
    std::optional<bool> result;
    brokered->saveDocument(true, [&](bool saved) { result = saved; });

    ASSERT_TRUE(dialogs.pendingFilePanel());
    EXPECT_TRUE(panel().savesFile);
    EXPECT_EQ(panel().folder, QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(panel().fileName, u"tool.sarn"_s);
    EXPECT_EQ(panel().acceptLabel, u"Save"_s);
    // Typed as the user would: no extension, characters a URL would read as a fragment or an
    // escape.
    dialogs.finishSavePanel(panel().id, panel().folder, u" Plan #2 50%25 "_s);
    ASSERT_TRUE(waitForFileWork(brokered.get()));

    // The blanks around the typed name are gone and the extension is added. The path goes through
    // fromLocalFile, so "#2" stays part of the name instead of starting a fragment, and "%25"
    // stays three characters instead of becoming a single percent sign.
    const QUrl saved = QUrl::fromLocalFile(folder.filePath(u"Plan #2 50%25.sarn"_s));
    EXPECT_EQ(result, true);
    EXPECT_TRUE(notice.message().isEmpty()) << notice.message().toStdString();
    EXPECT_FALSE(readFile(saved).isEmpty());
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, saved);
    // The title is the file name without its extension, again with "%25" left undecoded.
    EXPECT_EQ(state.session().document()->displayTitle(), u"Plan #2 50%25"_s);
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    EXPECT_EQ(RecentSarnFileStore::entries(preferences->settings()).first().path,
              saved.toLocalFile());
    // Save As writes only the new file, so the edits made before it must not reach the one that
    // was open.
    EXPECT_EQ(readFile(original), sampleDocumentText()) << "the original file stays as it was";
}

TEST_F(SaveAsTest, anExistingFileIsReplacedOnlyAfterTheUserSaysSo)
{
    openDocument(writeFile(u"tool.sarn"_s, sampleDocumentText()));
    makeDirty();
    const QUrl other = writeFile(u"other.sarn"_s, "someone's work");
    std::optional<bool> result;
    brokered->saveDocument(true, [&](bool saved) { result = saved; });
    // Typed without an extension although the file on disk is other.sarn: the question can only
    // appear if the extension is added before the flows look for an existing file.
    dialogs.finishSavePanel(panel().id, panel().folder, u"other"_s);

    ASSERT_TRUE(dialogs.pendingAlert());
    EXPECT_EQ(dialogs.pendingAlert()->messageText,
              u"\u201cother.sarn\u201d already exists. Do you want to replace it?"_s);
    EXPECT_EQ(dialogs.pendingAlert()->buttons, (QStringList{u"Replace"_s, u"Cancel"_s}));
    // The save is still waiting for the answer, so neither the callback nor the file may have been
    // touched yet.
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(readFile(other), "someone's work");

    // Cancel goes back to the panel with the name chosen.
    dialogs.finishAlert(dialogs.pendingAlert()->id, 1, {});
    // Buttons are answered by their place in the list, so 1 was Cancel and 0 is Replace.
    // Cancelling the question does not end the save; a new panel takes over, which is why result
    // stays empty below.
    ASSERT_TRUE(dialogs.pendingFilePanel());
    EXPECT_EQ(panel().fileName, u"other.sarn"_s);
    EXPECT_EQ(panel().folder, QUrl::fromLocalFile(folder.path()));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(readFile(other), "someone's work");

    // Choosing the file in the list asks too; Replace writes it.
    dialogs.finishFilePanel(panel().id, {other});
    // Picking from the list hands over a complete URL rather than a folder and a typed name, and
    // this way in must reach the same question.
    ASSERT_TRUE(dialogs.pendingAlert());
    dialogs.finishAlert(dialogs.pendingAlert()->id, 0, {});
    ASSERT_TRUE(waitForFileWork(brokered.get()));
    EXPECT_EQ(result, true);
    EXPECT_NE(readFile(other), "someone's work");
    EXPECT_EQ(state.session().document()->url, other);
}

TEST_F(SaveAsTest, aCancelledPanelOrQuestionSavesNothing)
{
    openDocument(writeFile(u"tool.sarn"_s, sampleDocumentText()));
    makeDirty();
    writeFile(u"other.sarn"_s, "someone's work");
    // Both rounds use the one document and the one other.sarn. Neither round saves anything, so
    // the document is still dirty for the second without being edited again.
    for (const bool atTheQuestion : {false, true}) {
        SCOPED_TRACE(atTheQuestion ? "at the question" : "at the panel");
        std::optional<bool> result;
        brokered->saveDocument(true, [&](bool saved) { result = saved; });
        if (atTheQuestion) {
            dialogs.finishSavePanel(panel().id, panel().folder, u"other.sarn"_s);
            // Another question takes its place: the replace is called off.
            dialogs.presentAlert({u"Another"_s, {}, {u"OK"_s}, false, std::nullopt},
                                 [](int, const QString &) {});
        } else {
            // An empty list of files is how a panel reports that it was cancelled.
            dialogs.finishFilePanel(panel().id, {});
        }
        // Checked without waiting for file work: a save called off here reports false at once,
        // before the answering call returns.
        EXPECT_EQ(result, false);
        EXPECT_TRUE(state.runtime().isDocumentDirty());
        EXPECT_EQ(readFile(QUrl::fromLocalFile(folder.filePath(u"other.sarn"_s))),
                  "someone's work");
    }
}

TEST_F(SaveAsTest, aTypedFolderNameOpensThatFolderInThePanel)
{
    openDocument(writeFile(u"tool.sarn"_s, sampleDocumentText()));
    // The folder must really exist, because it is what makes the typed "drafts" mean a place to go
    // to and not a file called drafts.sarn.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"drafts"_s));
    std::optional<bool> result;
    brokered->saveDocument(true, [&](bool saved) { result = saved; });
    dialogs.finishSavePanel(panel().id, panel().folder, u"drafts"_s);

    ASSERT_TRUE(dialogs.pendingFilePanel());
    EXPECT_EQ(panel().folder, QUrl::fromLocalFile(folder.filePath(u"drafts"_s)));
    // The panel comes back with the document's name, not with the folder's name that was typed
    // into the field.
    EXPECT_EQ(panel().fileName, u"tool.sarn"_s);
    EXPECT_FALSE(result.has_value());
    // Accepts the second panel as it stands. The new folder is empty, so no question about
    // replacing comes between this and the write.
    dialogs.finishSavePanel(panel().id, panel().folder, panel().fileName);
    ASSERT_TRUE(waitForFileWork(brokered.get()));
    EXPECT_EQ(result, true);
    EXPECT_EQ(state.session().document()->url,
              QUrl::fromLocalFile(folder.filePath(u"drafts/tool.sarn"_s)));
}

// Another program's change to the open file: its size, or only its modification time.
void changeElsewhere(const QUrl &url, bool keepSize)
{
    // The stat and utimensat calls below take a path in the file system's own bytes, not a
    // QString.
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    struct stat before = {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray old = file.readAll();
    // Reading everything left the position at the end, and writing from there would append instead
    // of overwrite.
    file.seek(0);
    // With old content of 100 bytes, keepSize writes 100 spaces, so the size says nothing;
    // otherwise the same 100 bytes are followed by two spaces and the size becomes 102.
    file.write(keepSize ? QByteArray(old.size(), ' ') : old + "  ");
    // Closing flushes what was written. It has to come before the times are set, or a later flush
    // would give the file a fresh modification time.
    file.close();
    // The same second and size would hide a change made within one clock tick: move the time on.
    const struct timespec times[2] = {
        before.st_atim, {before.st_mtim.tv_sec + (keepSize ? 1 : 0), before.st_mtim.tv_nsec}};
    // Sets the access time back and then the modification time: one second later than before when
    // the size was kept, exactly as before when it grew. Each case so leaves a single sign of the
    // change, and a check that looked at only one of the two would miss the other case.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
}

using ChangedElsewhereTest = DocumentFlowsTest;

TEST_F(ChangedElsewhereTest, aSaveOverAnotherProgramsChangeAsksFirst)
{
    for (const bool keepSize : {false, true}) {
        SCOPED_TRACE(keepSize ? "same size, newer time" : "other size, same time");
        // Each round writes the file anew and opens it again, so the second starts from a fresh
        // view of the file and not from what the first round left.
        const QUrl url = writeFile(u"tool.sarn"_s, sampleDocumentText());
        openDocument(url);
        makeDirty();
        changeElsewhere(url, keepSize);
        // Kept to tell the other program's version from ours: it must survive Cancel and be gone
        // after "Save anyway".
        const QByteArray theirs = readFile(url);

        std::optional<bool> result;
        flows->saveDocument(false, [&](bool saved) { result = saved; });
        ASSERT_EQ(host.alerts.size(), 1);
        EXPECT_EQ(host.alerts.first().messageText,
                  u"\u201ctool.sarn\u201d was changed by another program."_s);
        EXPECT_EQ(host.alerts.first().buttons, (QStringList{u"Save anyway"_s, u"Cancel"_s}));
        host.answerAlert(1);
        EXPECT_EQ(result, false);
        EXPECT_EQ(readFile(url), theirs);
        EXPECT_TRUE(state.runtime().isDocumentDirty());

        // Cancelling did not accept the change on disk, so the same save has to ask a second time.
        flows->saveDocument(false, [&](bool saved) { result = saved; });
        ASSERT_EQ(host.alerts.size(), 2);
        host.answerAlert(0);
        ASSERT_TRUE(waitForFileWork());
        EXPECT_EQ(result, true);
        EXPECT_NE(readFile(url), theirs);
        EXPECT_FALSE(state.runtime().isDocumentDirty());

        // The save's own write is the file as the window knows it now.
        flows->saveDocument(false, [&](bool saved) { result = saved; });
        // Still two alerts. The write just made altered size and time as well, and unless the
        // flows noted the file's new state after writing, this save would ask about their own
        // change.
        EXPECT_EQ(host.alerts.size(), 2);
        ASSERT_TRUE(waitForFileWork());
        EXPECT_EQ(result, true);
        // The counts of one and two above are exact, so the next round has to start with an empty
        // list.
        host.alerts.clear();
    }
}

TEST_F(ChangedElsewhereTest, aReloadTakesTheChangeInAndAFileGoneIsWrittenAgainWithoutAsking)
{
    const QUrl url = writeFile(u"tool.sarn"_s, sampleDocumentText());
    openDocument(url);
    changeElsewhere(url, false);
    // Reloading makes the changed file the known one. Without it the save below would meet the
    // same difference as in the test before and ask.
    flows->reloadDocument();
    ASSERT_TRUE(waitForFileWork());
    makeDirty();
    std::optional<bool> result;
    flows->saveDocument(false, [&](bool saved) { result = saved; });
    EXPECT_TRUE(host.alerts.isEmpty());
    ASSERT_TRUE(waitForFileWork());
    EXPECT_EQ(result, true);

    ASSERT_TRUE(QFile::remove(url.toLocalFile()));
    makeDirty();
    flows->saveDocument(false, [&](bool saved) { result = saved; });
    // With the file gone there is no one else's work to lose, so the save writes it again instead
    // of asking.
    EXPECT_TRUE(host.alerts.isEmpty());
    ASSERT_TRUE(waitForFileWork());
    EXPECT_EQ(result, true);
    EXPECT_FALSE(readFile(url).isEmpty());
}

TEST_F(ChangedElsewhereTest, aRenamedFileKeepsItsStampAndSaveAsElsewhereDoesNotAsk)
{
    const QUrl url = writeFile(u"tool.sarn"_s, sampleDocumentText());
    openDocument(url);
    const QUrl moved = QUrl::fromLocalFile(folder.filePath(u"moved.sarn"_s));
    // A rename within a folder keeps size and modification time, so what is known about the file
    // still fits it under its new name.
    ASSERT_TRUE(QFile::rename(url.toLocalFile(), moved.toLocalFile()));
    // Tells the session about the move, so that the next save goes to moved.sarn and compares that
    // file with what was known under the old name.
    state.current().open(state.session().document()->relocated(moved, SarnDocumentSource::local()),
                         {});
    makeDirty();
    flows->saveDocument(false);
    ASSERT_TRUE(waitForFileWork());
    EXPECT_TRUE(host.alerts.isEmpty()) << "a rename is no change to the file";

    changeElsewhere(moved, false);
    makeDirty();
    std::optional<bool> result;
    // The open file has been changed on disk, but Save As aims at copy.sarn, and only a file about
    // to be overwritten is worth a question.
    flows->saveDocument(true, [&](bool saved) { result = saved; });
    host.answerSavePanel(QUrl::fromLocalFile(folder.filePath(u"copy.sarn"_s)));
    EXPECT_TRUE(host.alerts.isEmpty()) << "the changed file is not written";
    ASSERT_TRUE(waitForFileWork());
    EXPECT_EQ(result, true);
}

using PanelFolderTest = DocumentFlowsTest;

TEST_F(PanelFolderTest, theOpenPanelStartsInTheDocumentsFolderElseTheLastOneElseARecentFilesOne)
{
    EXPECT_EQ(flows->openPanelStartFolder(), QUrl()) << "nothing known: the panel's own";

    ASSERT_TRUE(QDir(folder.path()).mkpath(u"recent"_s));
    // Only the folder exists, not r.sarn itself: the recent entry's folder is enough to start in.
    RecentSarnFileStore::record(QUrl::fromLocalFile(folder.filePath(u"recent/r.sarn"_s)),
                                u"r.sarn"_s, QDateTime::currentDateTime(), preferences->settings());
    EXPECT_EQ(flows->openPanelStartFolder(), QUrl::fromLocalFile(folder.filePath(u"recent"_s)));

    ASSERT_TRUE(QDir(folder.path()).mkpath(u"chosen"_s));
    flows->chooseFileToPreview();
    // Answering the panel is what makes "chosen" the last chosen folder. The file opened next
    // comes in without a panel and must not take that place.
    host.answerOpenPanel(writeFile(u"chosen/c.sarn"_s, sampleDocumentText()));
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitForFileWork());
    ASSERT_TRUE(state.session().document());

    ASSERT_TRUE(QDir(folder.path()).mkpath(u"elsewhere"_s));
    openDocument(writeFile(u"elsewhere/d.sarn"_s, sampleDocumentText()));
    flows->openFileWithSavePrompt();
    EXPECT_EQ(host.openPanelStart, QUrl::fromLocalFile(folder.filePath(u"elsewhere"_s)))
        << "the open document's folder";
    // Cancelling leaves the last choice alone, so after the document is closed the start folder
    // falls back to "chosen" and not to "elsewhere".
    host.answerOpenPanel(std::nullopt);

    flows->closeDocument();
    EXPECT_EQ(flows->openPanelStartFolder(), QUrl::fromLocalFile(folder.filePath(u"chosen"_s)))
        << "the folder last chosen in a panel";
    // A cloud or gallery document's cache folder is nobody's choice.
    ASSERT_TRUE(loadDocument(writeFile(u"cache.sarn"_s, sampleDocumentText()),
                             SarnDocumentSource::gallery(), u"Neon"_s));
    // The gallery document lies directly in the test's own folder, so taking its place by mistake
    // would show up here as that folder instead of "chosen".
    EXPECT_EQ(flows->openPanelStartFolder(), QUrl::fromLocalFile(folder.filePath(u"chosen"_s)));
}

} // namespace documentsavingflows_test
