/*
 * Checks how a document gets from the editor into a file: the suggested name and the question
 * asked before closing, the replacing write with its tags and error texts, and the whole save flow
 * in the window. The flow tests start a save, which hands the writing to a worker, and
 * `waitForFileWork` lets it finish before file, session and result are compared. What a test does
 * between those two calls happens while the save is under way, and the later tests use that gap
 * for edits, a second save, a close or a reload. A result held in an optional stays empty until
 * the save has answered.
 */
#include "documentflowsfixture.h"
#include "fakefiletags.h"

#include <app/documents/documentsaving.h>
#include <app/window/fileerrors.h>
#include <app/window/mainwindowsettings.h>
#include <document/jsontext.h>
#include <editor/session/editorsession.h>
#include <files/recentsarnfilestore.h>
#include <platform/filetags.h>
#include <platform/securityscopedfileaccess.h>
#include <support/sessiontestaccess.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

// Named after the file, so files compiled together keep their helpers apart.
namespace documentsaving_test {

using namespace Qt::Literals::StringLiterals;
using sarn::test::DocumentFlowsTest;
using sarn::test::sampleDocumentText;

// The text is parsed from memory and the /tmp path is only a name, so no file has to exist there.
SarnDocument documentNamed(const QString &fileName, const SarnDocumentSource &source,
                           const std::optional<QString> &title = std::nullopt)
{
    return SarnDocument::fromData(sampleDocumentText(), QUrl::fromLocalFile(u"/tmp/"_s + fileName),
                                  source, title);
}

// A gallery document takes its title, a local one its file name, and the cloud rows here their
// title. Cleaning shows in the first row: "  Neon/Rain.SARN " loses its outer spaces, the slash
// becomes a dash and the ending becomes ".sarn". The local "Poster.SARN" keeps its capitals,
// because it is a real file's name and not a title.
TEST(SuggestedSaveFileName, followsTheDocumentsNameOrCleanedTitle)
{
    struct Row
    {
        const char *name;
        SarnDocument document;
        bool isGallery;
        QString expected;
    };
    const Row rows[] = {
        {"galleryCleansTheTitle",
         documentNamed(u"dl.sarn"_s, SarnDocumentSource::gallery(), u"  Neon/Rain.SARN "_s), true,
         u"Neon-Rain.sarn"_s},
        {"localKeepsItsFileName", documentNamed(u"Poster.SARN"_s, SarnDocumentSource::local()),
         false, u"Poster.SARN"_s},
        {"otherwiseTheTitle",
         documentNamed(u"item.json"_s, SarnDocumentSource::mySarns(u"42"_s), u"Cloud Tool"_s),
         false, u"Cloud Tool.sarn"_s},
        // Titles from a server name a visible file in the folder, never a path or an option.
        {"galleryTitleClimbingFolders",
         documentNamed(u"dl.sarn"_s, SarnDocumentSource::gallery(), u"../../.profile"_s), true,
         u"profile.sarn"_s},
        {"cloudTitleWithSlashes",
         documentNamed(u"item.json"_s, SarnDocumentSource::mySarns(u"42"_s), u"/etc/x"_s), false,
         u"etc-x.sarn"_s},
        {"galleryTitleAnOption",
         documentNamed(u"dl.sarn"_s, SarnDocumentSource::gallery(), u"--help"_s), true,
         u"help.sarn"_s},
        {"titleOfDotsOnly", documentNamed(u"dl.sarn"_s, SarnDocumentSource::gallery(), u" .. "_s),
         true, u"Untitled.sarn"_s},
    };
    // The row's name is printed on failure, since the loop gives every row the same source line.
    for (const Row &row : rows)
        EXPECT_EQ(sarn::suggestedSaveFileName(row.document, row.isGallery), row.expected)
            << row.name;
}

TEST(NormalizedSaveDestination, addsTheExtensionOnlyWhenThereIsNone)
{
    // Any extension the user typed is kept, even ".json". The last row has its dot in the folder
    // name, which must not count as an extension of "Tool".
    const std::pair<QString, QString> rows[] = {
        {u"/a/Tool"_s, u"/a/Tool.sarn"_s},
        {u"/a/Tool.sarn"_s, u"/a/Tool.sarn"_s},
        {u"/a/Tool.json"_s, u"/a/Tool.json"_s},
        {u"/a.b/Tool"_s, u"/a.b/Tool.sarn"_s},
    };
    for (const auto &[chosen, expected] : rows)
        EXPECT_EQ(sarn::normalizedSaveDestination(QUrl::fromLocalFile(chosen)),
                  QUrl::fromLocalFile(expected));
}

TEST(SaveChangesAlert, namesTheDocumentAndOffersTheRightSave)
{
    // The same change goes to both alerts, so the differences below come from the document's
    // source alone.
    const QList<SarnUnsavedChange> values{SarnUnsavedChange::ControlValues};
    const auto local =
        sarn::saveChangesAlert(documentNamed(u"A.sarn"_s, SarnDocumentSource::local()), values);
    // The question shows the file name without its extension, so "A.sarn" is asked about as "A".
    EXPECT_EQ(local.messageText, u"Save changes to A?"_s);
    EXPECT_EQ(local.buttons, (QStringList{u"Save"_s, u"Don't Save"_s, u"Cancel"_s}));
    EXPECT_TRUE(local.isWarning);
    const auto cloud = sarn::saveChangesAlert(
        documentNamed(u"B.sarn"_s, SarnDocumentSource::mySarns(u"7"_s), u"Cloud"_s), values);
    // For a cloud document the first button and the sentence both name My Sarns, so the user sees
    // where the save would go.
    EXPECT_EQ(cloud.buttons.first(), u"Save to My Sarns"_s);
    EXPECT_EQ(cloud.informativeText,
              u"Your current control values have not been saved to My Sarns."_s);
}

// The question names the kinds of edit there are, and only those, in one fixed order.
TEST(SaveChangesAlert, namesOnlyTheKindsOfEditThereAre)
{
    using C = SarnUnsavedChange;
    // The rows cover each way of joining: one kind stands alone, two are joined by "and", and
    // three or more take commas with one before the "and" too.
    const struct
    {
        QList<SarnUnsavedChange> changes;
        QString text;
    } rows[] = {
        {{C::ControlValues}, u"Your current control values have not been saved."_s},
        {{C::CanvasRatio}, u"Your canvas ratio has not been saved."_s},
        {{C::HiddenItems, C::RenamedLabels},
         u"Your hidden items and renamed labels have not been "
         u"saved."_s},
        {{C::CanvasRatio, C::RenderResolution},
         u"Your canvas ratio and render resolution have not been saved."_s},
        {{C::OverlayLayers, C::ControlOrder, C::HiddenItems, C::RenamedLabels, C::ControlValues},
         u"Your overlay layers, reordered controls, hidden items, renamed labels, and current "
         u"control values have not been saved."_s},
        {{C::Assets, C::Typography, C::Camera},
         u"Your chosen media, typeface choices, and camera settings have not been saved."_s},
        // Without a clean state to compare with, nothing in particular is known.
        {{}, u"Your changes have not been saved."_s},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(sarn::saveChangesAlert(documentNamed(u"A.sarn"_s, SarnDocumentSource::local()),
                                         row.changes)
                      .informativeText,
                  row.text);
    }
}

// Each test gets its own folder and tag store. `tagStore` is a reference into `fakeTags`, so it
// must stay declared after it.
class WriteDocumentTextTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return folder.filePath(name); }
    QTemporaryDir folder;
    sarn::test::FakeFileTags fakeTags;
    QMap<QString, QStringList> &tagStore = fakeTags.stored;
};

// The tags are put in the store between two writes. Since the fake drops them when they are read,
// they can be there at the end only if the second write read them first and then stored them
// again.
TEST_F(WriteDocumentTextTest, replacesTheFileAndPutsItsTagsBack)
{
    const QUrl url = QUrl::fromLocalFile(path(u"tool.sarn"_s));
    sarn::writeDocumentText("old", url, fakeTags);
    tagStore.insert(url.toLocalFile(), {u"Blue"_s, u"Work"_s});
    // The replacing rename really drops them; the fake forgets them the same way.
    fakeTags.forgetsOnRead = true;

    sarn::writeDocumentText("new text", url, fakeTags);

    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new text");
    EXPECT_EQ(tagStore.value(url.toLocalFile()), (QStringList{u"Blue"_s, u"Work"_s}));
}

// Tags are secondary to the text: once the new text is in place, a failure to restore them must
// not reach the caller, who would take the save as failed.
TEST_F(WriteDocumentTextTest, tagsThatCannotBePutBackDoNotFailTheWrite)
{
    const QUrl url = QUrl::fromLocalFile(path(u"tool.sarn"_s));
    sarn::writeDocumentText("old", url, fakeTags);
    tagStore.insert(url.toLocalFile(), {u"Blue"_s});
    fakeTags.writeFailure = EROFS;

    EXPECT_NO_THROW(sarn::writeDocumentText("new text", url, fakeTags));
    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new text");
    // The recorded attempt shows that the tag error was really met, and not avoided by leaving the
    // tags out.
    EXPECT_EQ(fakeTags.writes.size(), 1);
}

// Runs without the fake, so the tags pass through the real file system, where replacing a file by
// another also replaces its attributes.
TEST_F(WriteDocumentTextTest, keepsRealFileTagsAcrossTheReplacingWrite)
{
    const QUrl url = QUrl::fromLocalFile(path(u"tagged.sarn"_s));
    sarn::writeDocumentText("old", url);
    // Setting the tag doubles as the probe: where the file system refuses it there is nothing to
    // keep, and the test is skipped instead of failing.
    if (!sarn::setFileTags(url.toLocalFile(), {u"Red"_s}))
        GTEST_SKIP() << "the test folder's file system keeps no user attributes";
    sarn::writeDocumentText("new", url);
    EXPECT_EQ(sarn::fileTags(url.toLocalFile()), QStringList{u"Red"_s});
}

TEST_F(WriteDocumentTextTest, anInterruptedWriteLeavesTheOldFileWhole)
{
    const QUrl url = QUrl::fromLocalFile(path(u"tool.sarn"_s));
    // 100 bytes fit under the limit set below while the 64 KiB of new text do not, so only the
    // second write can fail.
    const QByteArray old(100, 'o');
    sarn::writeDocumentText(old, url, fakeTags);

    // A file size limit makes the write fail part-way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write call return an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; with the hard limit untouched, an ordinary user may raise it
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The message is kept for later, so that no assertion can leave the test while the limit is
    // still low.
    std::optional<QString> message;
    try {
        sarn::writeDocumentText(QByteArray(64 * 1024, 'n'), url, fakeTags);
    } catch (const SarnSystemError &error) {
        message = sarn::userFacingMessage(error);
    }
    // Limit and handler belong to the whole process, so they are put back before the checks and
    // before other tests write files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(message.has_value());
    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    // A half-written file left beside the target would show up as a second name here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"tool.sarn"_s});
}

// What the user is told when a write runs in a child process that file permissions hold back
// (the superuser's child becomes nobody); "written" when it succeeds.
QString messageOfUnprivilegedWrite(const std::function<void()> &write)
{
    // After the fork the two processes no longer share memory, so the child's answer has to travel
    // through a pipe.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return u"no pipe"_s;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        QByteArray answer = "written";
        // The superuser passes permission checks, so the child gives that up first. The group must
        // change before the user, because without the superuser's rights setgid would be refused.
        // Any other user is held back already and stays as is.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            answer = "could not leave the superuser";
        } else {
            // The exception has to end here: the child is a copy of the test process and must not
            // unwind into the test runner.
            try {
                write();
            } catch (const std::exception &error) {
                answer = sarn::userFacingMessage(error).toUtf8();
            }
        }
        // The leading `::` picks the system call over the parameter of the same name. The child
        // then ends with `_exit`, which skips the exit handlers and buffered output it copied from
        // the parent.
        const ssize_t sent = ::write(pipeEnds[1], answer.constData(), size_t(answer.size()));
        ::_exit(sent == answer.size() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    // The parent has closed its own writing end by now; otherwise the read below would never see
    // the end of the data.
    QByteArray answer;
    char buffer[512];
    // Reads until the child's end closes, so an answer longer than the buffer still arrives whole.
    // A child that dies before answering gives an empty text, which matches no expected message.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, qsizetype(got));
    ::close(pipeEnds[0]);
    // Waiting collects the finished child, so that none is left behind as a zombie.
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(answer);
}

// chmod sets exactly this mode, whereas the modes of newly made files are cut by the umask. A
// failed assertion leaves only this helper, not the calling test.
void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

TEST_F(WriteDocumentTextTest, aRefusedWriteSaysWhetherTheFileOrItsFolderIsReadOnly)
{
    // A file that may not be written, in a folder where anything may be made: the writer must
    // not replace it behind its permissions.
    const QString fileFolder = path(u"open"_s);
    ASSERT_TRUE(QDir().mkpath(fileFolder));
    const QUrl lockedFile = QUrl::fromLocalFile(fileFolder + u"/tool.sarn"_s);
    // The files are made while everything is still writable; the modes are tightened only
    // afterwards.
    sarn::writeDocumentText("kept", lockedFile, fakeTags);
    setMode(fileFolder, 0777);
    setMode(lockedFile.toLocalFile(), 0444);
    // A folder where nothing may be made, holding a file anyone may write.
    const QString lockedFolder = path(u"locked"_s);
    ASSERT_TRUE(QDir().mkpath(lockedFolder));
    const QUrl fileInLockedFolder = QUrl::fromLocalFile(lockedFolder + u"/tool.sarn"_s);
    sarn::writeDocumentText("kept", fileInLockedFolder, fakeTags);
    setMode(fileInLockedFolder.toLocalFile(), 0666);
    // The folder is locked last, since an ordinary user could not make the file in it any more.
    setMode(lockedFolder, 0555);
    // QTemporaryDir makes its folder for the owner alone. The child may run as another user and
    // needs to pass through it to reach the two folders inside.
    setMode(folder.path(), 0755);

    // Renaming over a file needs write permission on its folder only, so here a replacing write
    // could succeed. The writer must look at the file's own mode and blame the file.
    EXPECT_EQ(
        messageOfUnprivilegedWrite([&] { sarn::writeDocumentText("new", lockedFile, fakeTags); }),
        u"This file is read-only. Use Save As to keep your changes in another file."_s);
    // The file itself is writable this time, so the message has to blame the folder, where the
    // replacement cannot be made.
    EXPECT_EQ(messageOfUnprivilegedWrite(
                  [&] { sarn::writeDocumentText("new", fileInLockedFolder, fakeTags); }),
              u"This folder is read-only. Choose another folder and try again."_s);
    // With no file there yet, the folder is the only possible reason.
    const QUrl newFile = QUrl::fromLocalFile(lockedFolder + u"/new.sarn"_s);
    EXPECT_EQ(
        messageOfUnprivilegedWrite([&] { sarn::writeDocumentText("new", newFile, fakeTags); }),
        u"This folder is read-only. Choose another folder and try again."_s);

    // Unlocked again so that the temporary folder can be emptied when the test ends.
    setMode(lockedFolder, 0755);
    // The refusals must have left both files as they were, not just have given the right text.
    for (const QUrl &url : {lockedFile, fileInLockedFolder}) {
        QFile file(url.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "kept");
    }
    EXPECT_FALSE(QFile::exists(newFile.toLocalFile()));
}

TEST_F(WriteDocumentTextTest, aMissingFolderFailsWithTheNotFoundText)
{
    try {
        sarn::writeDocumentText("x", QUrl::fromLocalFile(path(u"gone/tool.sarn"_s)), fakeTags);
        // Reached only when nothing was thrown; without it a write that succeeded would pass
        // unnoticed.
        FAIL() << "the write succeeded";
    } catch (const SarnSystemError &error) {
        EXPECT_EQ(sarn::userFacingMessage(error),
                  u"This file could not be found. It may have been moved or deleted."_s);
    }
}

using SaveDocumentTest = DocumentFlowsTest;

// Follows one plain save through every place it must update: the file, the session, the dirty
// state, the recent files and the desktop's list.
TEST_F(SaveDocumentTest, savesALocalDocumentInPlaceWithTheEditorStateAndUnknownKeys)
{
    const QUrl url = writeFile(u"tool.sarn"_s, sampleDocumentText());
    openDocument(url);
    makeDirty();
    std::optional<bool> result;
    flows->saveDocument(false, [&](bool saved) { result = saved; });
    ASSERT_TRUE(waitForFileWork());

    EXPECT_EQ(result, true);
    EXPECT_EQ(host.savePanelCount, 0);
    const QByteArray written = readFile(url);
    const QJsonObject root = sarn::parseJson(written).toObject();
    // The sample carries a key the program does not know; its two-element array must survive being
    // read and written again.
    EXPECT_EQ(root.value(u"customerNote"_s).toObject().value(u"keep"_s).toArray().size(), 2);
    const SarnDocument reread = SarnDocument::fromData(written, url, SarnDocumentSource::local());
    ASSERT_FALSE(reread.session.controls.isEmpty());
    // 7 is the value `makeDirty` gave the control, while the sample text holds 1, so the file has
    // the editor's state and not the old text.
    EXPECT_EQ(reread.session.controls.first().value, SarnControlValue::fromNumber(7));
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    EXPECT_EQ(state.session().cleanSnapshot(), state.session().dirtySnapshot());
    // The session must hold exactly the bytes on disk, as the record of what the file contains.
    EXPECT_EQ(state.session().document()->text, written);
    EXPECT_EQ(RecentSarnFileStore::entries(preferences->settings()).first().path,
              url.toLocalFile());
    EXPECT_TRUE(desktopRecentList().contains(url.toEncoded()));

    // Without further edits a second save writes the same text again.
    flows->saveDocument(false);
    ASSERT_TRUE(waitForFileWork());
    // Byte equality shows that writing is stable: reading the saved text back adds, drops and
    // reorders nothing.
    EXPECT_EQ(readFile(url), written);
}

TEST_F(SaveDocumentTest, saveWaitsOutACloudSaveThatMayMakeTheDocumentItsItem)
{
    const QUrl url = writeFile(u"tool.sarn"_s, sampleDocumentText());
    openDocument(url);
    makeDirty();
    const QByteArray before = readFile(url);
    // Stands for a cloud save in progress, after which the open document may belong to the cloud
    // and no longer to this file.
    window.savingToMySarns = true;
    std::optional<bool> result;
    flows->saveDocument(false, [&](bool saved) { result = saved; });
    ASSERT_TRUE(waitForFileWork());
    // The save is answered with false, not left hanging, so a caller waiting to close the document
    // learns that nothing was written.
    EXPECT_EQ(result, false);
    EXPECT_EQ(readFile(url), before) << "Save wrote the file the cloud save was taking over";
    EXPECT_TRUE(state.runtime().isDocumentDirty());

    // Save As asks for a file of its own meanwhile.
    flows->saveDocument(true);
    // Only the panel's opening is checked, so it is left unanswered and nothing more is written.
    EXPECT_EQ(host.savePanelCount, 1);
}

TEST_F(SaveDocumentTest, savesAGalleryDocumentThroughThePanelAndThenInPlace)
{
    const QUrl download = writeFile(u"download.sarn"_s, sampleDocumentText());
    // The title holds a slash, which must come out as a dash in the name offered by the panel.
    ASSERT_TRUE(loadDocument(download, SarnDocumentSource::gallery(), u"Neon/Rain"_s));
    flows->saveDocument(false);

    ASSERT_TRUE(host.pendingSavePanel);
    EXPECT_EQ(host.savePanelName, u"Neon-Rain.sarn"_s);
    // Without a known downloads folder both sides are an empty URL.
    EXPECT_EQ(host.savePanelStart,
              SarnMainWindowSettings::downloadsDirectoryURL().value_or(QUrl()));
    // Chosen without an extension, so the file has to appear as "Mine.sarn" and the session has to
    // carry that final URL.
    const QUrl chosen = QUrl::fromLocalFile(folder.filePath(u"Mine"_s));
    host.answerSavePanel(chosen);
    ASSERT_TRUE(waitForFileWork());

    const QUrl saved = QUrl::fromLocalFile(folder.filePath(u"Mine.sarn"_s));
    EXPECT_FALSE(readFile(saved).isEmpty());
    ASSERT_TRUE(state.session().document());
    // Saving turns the download into an ordinary local document: source and URL change, and the
    // gallery title is dropped so that the file's own name counts.
    EXPECT_EQ(state.session().document()->source, SarnDocumentSource::local());
    EXPECT_EQ(state.session().document()->url, saved);
    EXPECT_EQ(state.session().document()->displayTitleOverride, std::nullopt);

    flows->saveDocument(false);
    ASSERT_TRUE(waitForFileWork());
    // The count stays at 1 because the document is now local and has a file to be saved in.
    EXPECT_EQ(host.savePanelCount, 1);
}

TEST_F(SaveDocumentTest, saveAsKeepsAChosenExtensionAndCancelChangesNothing)
{
    openDocument(writeFile(u"tool.sarn"_s, sampleDocumentText()));
    makeDirty();
    std::optional<bool> result;
    flows->saveDocument(true, [&](bool saved) { result = saved; });
    // The panel opens in the document's own folder, unlike the gallery case above.
    EXPECT_EQ(host.savePanelStart, QUrl::fromLocalFile(folder.path()));
    // Cancelling answers at once, with no file work to wait for.
    host.answerSavePanel(std::nullopt);
    EXPECT_EQ(result, false);
    EXPECT_TRUE(state.runtime().isDocumentDirty());

    flows->saveDocument(true, [&](bool saved) { result = saved; });
    host.answerSavePanel(QUrl::fromLocalFile(folder.filePath(u"copy.json"_s)));
    ASSERT_TRUE(waitForFileWork());
    // The cancelled save left false here, so true can only come from the second one.
    EXPECT_EQ(result, true);
    EXPECT_EQ(state.session().document()->url.fileName(), u"copy.json"_s);
}

TEST_F(SaveDocumentTest, aFailedWriteShowsWhyAndKeepsTheDocumentUnsaved)
{
    const QUrl url = writeFile(u"tool.sarn"_s, sampleDocumentText());
    openDocument(url);
    makeDirty();
    // Copies, so that the comparisons at the end are made with the state before the save.
    const SarnDocument before = *state.session().document();
    const auto snapshotBefore = state.session().cleanSnapshot();
    std::optional<bool> result;
    flows->saveDocument(true, [&](bool saved) { result = saved; });
    // The folder "missing" does not exist, so the failure comes from the write itself, after the
    // panel was answered.
    host.answerSavePanel(QUrl::fromLocalFile(folder.filePath(u"missing/x.sarn"_s)));
    ASSERT_TRUE(waitForFileWork());

    EXPECT_EQ(result, false);
    EXPECT_EQ(notice.message(),
              u"This file could not be found. It may have been moved or deleted."_s);
    EXPECT_EQ(notice.fileName(), u"x.sarn"_s) << "the notice names the file that was not written";
    // The failed save must leave no trace in the session: the URL still points to the old file and
    // the edit still counts as unsaved.
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    EXPECT_EQ(state.session().document(), before);
    EXPECT_EQ(state.session().cleanSnapshot(), snapshotBefore);
}

TEST_F(SaveDocumentTest, aCloudDocumentIsNotSavedButSaveAsMakesItLocal)
{
    const QUrl cached = writeFile(u"cached.sarn"_s, sampleDocumentText());
    ASSERT_TRUE(loadDocument(cached, SarnDocumentSource::mySarns(u"9"_s), u"Cloud"_s));
    makeDirty();

    std::optional<bool> result;
    flows->saveDocument(false, [&](bool saved) { result = saved; });
    // The refusal comes before any file work, so no wait is needed here.
    EXPECT_EQ(result, false);
    EXPECT_EQ(notice.message(), sarn::cloudSaveUnavailableMessage());
    EXPECT_EQ(host.savePanelCount, 0);
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    // The cached copy must stay as it was, since a change there would not reach the cloud item.
    EXPECT_EQ(readFile(cached), sampleDocumentText());

    flows->saveDocument(true);
    // The cached file's name is offered and not the title "Cloud"; in the table above, the cloud
    // documents were called "item.json" and took their title.
    EXPECT_EQ(host.savePanelName, u"cached.sarn"_s);
    host.answerSavePanel(QUrl::fromLocalFile(folder.filePath(u"Local"_s)));
    ASSERT_TRUE(waitForFileWork());
    // From here on the document is the new local file and has lost its tie to the cloud item.
    EXPECT_EQ(state.session().document()->source, SarnDocumentSource::local());
    EXPECT_FALSE(state.runtime().isDocumentDirty());
}

TEST_F(SaveDocumentTest, withoutADocumentNothingIsSaved)
{
    std::optional<bool> result;
    // Even Save As, which would otherwise open the panel, answers false straight away.
    flows->saveDocument(true, [&](bool saved) { result = saved; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(host.savePanelCount, 0);
}

TEST_F(SaveDocumentTest, theSaveWritesTheStateOfItsStartAndEditsMadeMeanwhileStayUnsaved)
{
    const QUrl url = writeFile(u"tool.sarn"_s, sampleDocumentText());
    openDocument(url);
    makeDirty();
    std::optional<bool> result;
    flows->saveDocument(false, [&](bool saved) { result = saved; });
    EXPECT_EQ(result, std::nullopt) << "the save answered before its worker wrote";
    // Changes the control from 7 to 3 after the save has started but before it has answered.
    sarn::test::writableRuntime(state).setControlValues(
        {{u"speed"_s, SarnControlValue::fromNumber(3)}});
    ASSERT_TRUE(waitForFileWork());

    EXPECT_EQ(result, true);
    const SarnDocument written =
        SarnDocument::fromData(readFile(url), url, SarnDocumentSource::local());
    // The file has the 7 from the start of the save, and the session's text agrees with the file
    // and not with the editor.
    EXPECT_EQ(written.session.controls.first().value, SarnControlValue::fromNumber(7));
    EXPECT_EQ(state.session().document()->text, written.text);
    // The finished save may mark only what it wrote as clean. Clearing the dirty state outright
    // would let the 3 be lost on closing without a question.
    EXPECT_TRUE(state.runtime().isDocumentDirty()) << "the edit made during the save is lost";
    EXPECT_NE(state.session().cleanSnapshot(), state.session().dirtySnapshot());
}

TEST_F(SaveDocumentTest, aSecondSaveStartedBeforeTheFirstAnsweredIsTheFileAsTheWindowKnowsIt)
{
    const QUrl url = writeFile(u"tool.sarn"_s, sampleDocumentText());
    openDocument(url);
    makeDirty();
    std::optional<bool> first;
    std::optional<bool> second;
    // The first save is to write 7 and the second 3; both are started before the first has
    // answered.
    flows->saveDocument(false, [&](bool saved) { first = saved; });
    sarn::test::writableRuntime(state).setControlValues(
        {{u"speed"_s, SarnControlValue::fromNumber(3)}});
    flows->saveDocument(false, [&](bool saved) { second = saved; });
    ASSERT_TRUE(waitForFileWork());

    EXPECT_EQ(first, true);
    EXPECT_EQ(second, true);
    const QByteArray written = readFile(url);
    // The later save must win on disk, whichever state the first one took with it.
    EXPECT_EQ(SarnDocument::fromData(written, url, SarnDocumentSource::local())
                  .session.controls.first()
                  .value,
              SarnControlValue::fromNumber(3));
    // The session must end with the second text. Holding the first one, it would take its own file
    // for one changed elsewhere.
    EXPECT_EQ(state.session().document()->text, written);
    EXPECT_FALSE(state.runtime().isDocumentDirty());

    // The window knows the file as the second save left it: no question about other programs.
    makeDirty();
    EXPECT_TRUE(saveDocument(false));
    EXPECT_TRUE(host.alerts.isEmpty());
}

TEST_F(SaveDocumentTest, aSaveFinishingAfterTheDocumentWasClosedOrReplacedChangesNothing)
{
    const QUrl url = writeFile(u"tool.sarn"_s, sampleDocumentText());
    openDocument(url);
    makeDirty();
    std::optional<bool> result;
    flows->saveDocument(false, [&](bool saved) { result = saved; });
    // Closes while the write is still under way, so the answer arrives with no document open.
    flows->closeDocument();
    ASSERT_TRUE(waitForFileWork());
    EXPECT_EQ(result, true) << "the file was written";
    EXPECT_EQ(state.session().document(), std::nullopt);
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    // The late answer must not bring back a document or leave a clean snapshot behind for one that
    // is gone.
    EXPECT_EQ(state.session().cleanSnapshot(), std::nullopt);
    const SarnDocument written =
        SarnDocument::fromData(readFile(url), url, SarnDocumentSource::local());
    EXPECT_EQ(written.session.controls.first().value, SarnControlValue::fromNumber(7));

    // A document that took the editor before the save answered keeps its own record.
    const QUrl other = writeFile(u"other.sarn"_s, sampleDocumentText(u"Other"_s));
    openDocument(url);
    makeDirty();
    // The load is started first and the save straight after it, so the other document is already
    // in the editor when the save answers.
    flows->loadDocument(other, SarnDocumentSource::local());
    flows->saveDocument(false, [&](bool saved) { result = saved; });
    ASSERT_TRUE(waitForFileWork());
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, other);
    // Had the save recorded its own text here, the session would hold one file's content under the
    // other's URL.
    EXPECT_EQ(state.session().document()->text, sampleDocumentText(u"Other"_s));
    EXPECT_EQ(state.session().cleanSnapshot(), state.session().dirtySnapshot());
}

TEST_F(SaveDocumentTest, aSaveOvertakenByAReloadOfItsFileLeavesTheReloadedDocumentAsItIs)
{
    // The reload reads the file before the save writes it, and brings back a record equal to the
    // one the save started from: only the loader's move to another document tells the saver.
    const QUrl url = writeFile(u"tool.sarn"_s, sampleDocumentText());
    openDocument(url);
    makeDirty();
    std::optional<bool> reloaded;
    std::optional<bool> result;
    // Started before the save, so it reads the text from before the edit, with the speed still at
    // 1.
    flows->loadDocument(url, SarnDocumentSource::local(), std::nullopt,
                        [&](bool ok) { reloaded = ok; });
    flows->saveDocument(false, [&](bool saved) { result = saved; });
    ASSERT_TRUE(waitForFileWork());

    EXPECT_EQ(reloaded, true);
    EXPECT_EQ(result, true) << "the file was written";
    // The file ends with 7 although the editor shows 1: the write still counts, but its result
    // belongs to the document that was replaced.
    EXPECT_EQ(SarnDocument::fromData(readFile(url), url, SarnDocumentSource::local())
                  .session.controls.first()
                  .value,
              SarnControlValue::fromNumber(7));
    ASSERT_TRUE(state.session().document());
    // The session keeps the text the reload read. Taking over the save's text would pair the
    // file's 7 with an editor showing 1 and still call it clean.
    EXPECT_EQ(state.session().document()->text, sampleDocumentText());
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(1));
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    EXPECT_EQ(state.session().cleanSnapshot(), state.session().dirtySnapshot());
}

} // namespace documentsaving_test
