/*
 * Tests how a capture gets the path it is written to: the save location preference decides the
 * folder, a panel may ask for one, and a file name not yet taken is built in it. The fixture joins
 * the destination to a fake panel and a manual clock, so a test sets the preference and the
 * panel's next answer, requests a path, then looks at the path, the panels shown and what was
 * stored. A session's folder is kept in the recording controller, a custom folder in the
 * preferences.
 */
#include "app/window/windowmodelsfixture.h"
#include "capturetestfakes.h"

#include <app/capture/capturedestination.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/window/errornotice.h>
#include <capture/capturenaming.h>
#include <runtime/editorclock.h>
#include <settings/storedpreferences.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace capturedestination_test {

// The base class supplies the window state, the preferences and the temporary folder that the
// tests write into.
class CaptureDestinationTest : public sarn::test::WindowModelsTest
{
protected:
    void SetUp() override { openDocument(); }

    // The path asked for now, none when the capture is abandoned.
    std::optional<QString> outputPath(const QString &extension = u"png"_s)
    {
        std::optional<QString> result;
        bool answered = false;
        // The callback writes to locals by reference, so it must run before this method returns.
        // That holds while the fake panel answers at once; a test that keeps the panel open has to
        // call the destination directly.
        destination.captureOutputPath(*state.session().document(), extension,
                                      [&](const std::optional<QString> &path) {
                                          result = path;
                                          answered = true;
                                      });
        EXPECT_TRUE(answered);
        return result;
    }

    // Builds the name from the current document's title and the manual clock, so it stays the same
    // until the clock or the document changes. The suffix, such as "-2", goes between the
    // timestamp and the extension.
    QString expectedName(const QString &suffix, const QString &extension) const
    {
        return sarn::sanitizedCaptureFileStem(state.session().document()->displayTitle()) + u'_' +
               sarn::captureTimestamp(clock.currentDateTime().toLocalTime()) + suffix + u'.' +
               extension;
    }

    QString subfolder(const QString &name) const
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Makes an empty file, either to occupy a name or to stand where a folder would be needed. A
    // failed assertion leaves this helper but does not stop the calling test.
    static void touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    ManualEditorClock clock;
    SarnErrorNotice notice{clock};
    CaptureRecordingController capture;
    sarn::test::FakeCaptureFolderPanels panels;
    // Declared last because it is built from the members above, and so it is also destroyed before
    // them.
    CaptureDestination destination{preferences, capture, panels, notice, clock};
};

TEST_F(CaptureDestinationTest, asksOncePerDocumentStartingInTheDocumentsFolder)
{
    const QString chosen = subfolder(u"shots"_s);
    panels.nextAnswer = QUrl::fromLocalFile(chosen);

    EXPECT_EQ(outputPath(), chosen + u'/' + expectedName({}, u"png"_s));
    // Stops the test here if no panel was shown, since the next lines index the list.
    ASSERT_EQ(panels.shown.size(), 1);
    EXPECT_EQ(panels.shown[0].startFolder, QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(panels.shown[0].message,
              u"Choose where Sarn.Kelm should save exports for this .sarn session."_s);
    EXPECT_EQ(panels.shown[0].prompt, u"Use Folder"_s);

    // The second capture of the same document goes to the same folder without a panel.
    EXPECT_EQ(outputPath(u"jpg"_s), chosen + u'/' + expectedName({}, u"jpg"_s));
    EXPECT_EQ(panels.shown.size(), 1);
    // A cleared session folder (a new document) asks again.
    capture.setSessionExportDirectory(std::nullopt);
    outputPath();
    EXPECT_EQ(panels.shown.size(), 2);
}

// Cancelling counts as a choice, not an error: no path, no session folder and no notice. As
// nothing is remembered, the second request shows a second panel.
TEST_F(CaptureDestinationTest, aCancelledPanelAbandonsTheCaptureAndAsksAgainNextTime)
{
    panels.nextAnswer = std::nullopt;
    EXPECT_EQ(outputPath(), std::nullopt);
    EXPECT_EQ(capture.sessionExportDirectory(), std::nullopt);
    EXPECT_EQ(outputPath(), std::nullopt);
    EXPECT_EQ(panels.shown.size(), 2);
    EXPECT_FALSE(notice.isShown());
}

TEST_F(CaptureDestinationTest, pickTheFolderOfEachSaveLocation)
{
    struct Case
    {
        const char *name;
        SarnExportSaveLocation location;
        QString storedCustomFolder; // relative to the test's folder; empty: none
        QString panelAnswer;        // relative; empty: the panel is cancelled
        QString expectedFolder;     // relative; empty: no capture
        int panelsShown;
        // Relative to the test's folder; empty means that the preference must be empty afterwards.
        QString storedAfter;
    };
    const QList<Case> cases = {
        {"next to the document", SarnExportSaveLocation::SameAsSarnFile, {}, {}, u"."_s, 0, {}},
        {"the stored custom folder",
         SarnExportSaveLocation::CustomFolder,
         u"mine"_s,
         {},
         u"mine"_s,
         0,
         u"mine"_s},
        {"a stored custom folder that has gone is still used",
         SarnExportSaveLocation::CustomFolder,
         u"gone/deeper"_s,
         {},
         u"gone/deeper"_s,
         0,
         u"gone/deeper"_s},
        {"a stored custom folder that is now a file is asked for again",
         SarnExportSaveLocation::CustomFolder, u"taken"_s, u"picked/again"_s, u"picked/again"_s, 1,
         u"picked/again"_s},
        {"no custom folder yet: asked and stored",
         SarnExportSaveLocation::CustomFolder,
         {},
         u"picked/new"_s,
         u"picked/new"_s,
         1,
         u"picked/new"_s},
        {"no custom folder and the panel cancelled",
         SarnExportSaveLocation::CustomFolder,
         {},
         {},
         {},
         1,
         {}},
    };
    // Puts a file at the path that one row has stored as its custom folder, which forces the panel
    // to appear there.
    touch(folder.filePath(u"taken"_s));
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so the panel list, both preferences and the next answer are
        // set anew for each row; otherwise a folder stored by one row would decide the next.
        panels.shown.clear();
        preferences.setExportSaveLocationRawValue(sarn::exportSaveLocationRawValue(row.location));
        preferences.setCustomExportFolderPath(
            row.storedCustomFolder.isEmpty() ? QString() : folder.filePath(row.storedCustomFolder));
        panels.nextAnswer =
            row.panelAnswer.isEmpty()
                ? std::nullopt
                : std::optional(QUrl::fromLocalFile(folder.filePath(row.panelAnswer)));

        const std::optional<QString> path = outputPath();
        if (row.expectedFolder.isEmpty()) {
            EXPECT_EQ(path, std::nullopt);
        } else {
            // The cleaning matters for the row with ".", whose joined path would otherwise end in
            // "/." and not match.
            EXPECT_EQ(path, QDir::cleanPath(folder.filePath(row.expectedFolder)) + u'/' +
                                expectedName({}, u"png"_s));
        }
        EXPECT_EQ(panels.shown.size(), row.panelsShown);
        if (row.panelsShown > 0) {
            EXPECT_EQ(panels.shown[0].message, u"Choose where Sarn.Kelm should save exports."_s);
        }
        EXPECT_EQ(preferences.customExportFolderPath(),
                  row.storedAfter.isEmpty() ? QString() : folder.filePath(row.storedAfter));
    }
}

// A package is recognised by the .sarntool ending of the folder, in upper or lower case. A folder
// named just "sarntool" has no such ending and is an ordinary folder, so the document's own folder
// is returned.
TEST(CaptureFolderBesideDocument, isTheDocumentsFolderOrTheFolderAPackageLiesIn)
{
    const struct
    {
        QString document;
        QString folder;
    } cases[] = {
        {u"/tools/wide.sarn"_s, u"/tools"_s},
        {u"/tools/Kit.sarntool/Embedded.sarn"_s, u"/tools"_s},
        {u"/tools/KIT.SARNTOOL/Embedded.sarn"_s, u"/tools"_s},
        {u"/tools/sarntool/Embedded.sarn"_s, u"/tools/sarntool"_s},
    };
    for (const auto &row : cases)
        EXPECT_EQ(sarn::captureFolderBesideDocument(row.document), row.folder)
            << row.document.toStdString();
}

TEST_F(CaptureDestinationTest, aPackagesDocumentIsCapturedBesideThePackageNeverInsideIt)
{
    const QString package = subfolder(u"Kit.sarntool"_s);
    // Replaces the document opened in SetUp. The expected name follows by itself, because it is
    // built from the title of whichever document is current.
    state.current().open(SarnDocument::fromData(R"({"title": "Kit", "code": "<canvas></canvas>"})",
                                                QUrl::fromLocalFile(package + u"/Embedded.sarn"_s),
                                                SarnDocumentSource::local()),
                         {});
    preferences.setExportSaveLocationRawValue(u"sameAsSarnFile"_s);
    EXPECT_EQ(outputPath(), folder.filePath(expectedName({}, u"png"_s)));

    // Asked for, the panel starts beside the package too.
    preferences.setExportSaveLocationRawValue(u"askEachTime"_s);
    panels.nextAnswer = std::nullopt;
    outputPath();
    ASSERT_EQ(panels.shown.size(), 1);
    EXPECT_EQ(panels.shown[0].startFolder, QUrl::fromLocalFile(QDir(folder.path()).absolutePath()));
}

TEST_F(CaptureDestinationTest, takenNamesGetTheNextCounter)
{
    preferences.setExportSaveLocationRawValue(u"sameAsSarnFile"_s);
    // Being given a path does not reserve it, so the test has to create the file. The clock stands
    // still, which keeps the timestamp equal and makes the names collide.
    touch(folder.filePath(expectedName({}, u"png"_s)));
    EXPECT_EQ(outputPath(), folder.filePath(expectedName(u"-2"_s, u"png"_s)));
    touch(folder.filePath(expectedName(u"-2"_s, u"png"_s)));
    EXPECT_EQ(outputPath(), folder.filePath(expectedName(u"-3"_s, u"png"_s)));
    // Another extension does not collide.
    EXPECT_EQ(outputPath(u"mp4"_s), folder.filePath(expectedName({}, u"mp4"_s)));
}

TEST_F(CaptureDestinationTest, aCustomFolderThatCannotBeMadeIsShownAndNotStored)
{
    preferences.setExportSaveLocationRawValue(u"customFolder"_s);
    // With a file named blocker, no folder can be made below it, so the panel's answer is
    // unusable.
    touch(folder.filePath(u"blocker"_s));
    panels.nextAnswer = QUrl::fromLocalFile(folder.filePath(u"blocker/inside"_s));

    EXPECT_EQ(outputPath(), std::nullopt);
    EXPECT_TRUE(notice.isShown());
    EXPECT_TRUE(notice.message().contains(u"blocker/inside"_s)) << notice.message().toStdString();
    EXPECT_EQ(preferences.customExportFolderPath(), QString());
}

TEST_F(CaptureDestinationTest, changingTheDestinationStoresACustomFolderUnlessCancelled)
{
    // Set beforehand to show both outcomes: a cancelled change leaves the session folder alone,
    // while a completed one clears it.
    capture.setSessionExportDirectory(folder.path());
    preferences.setCustomExportFolderPath(folder.filePath(u"old"_s));

    panels.nextAnswer = std::nullopt;
    // Starts as true so that the check below fails unless the callback really reports false.
    bool chosen = true;
    destination.changeCaptureDestination([&](bool result) { chosen = result; });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(preferences.exportSaveLocationRawValue(), u"askEachTime"_s);
    EXPECT_EQ(capture.sessionExportDirectory(), folder.path());
    ASSERT_EQ(panels.shown.size(), 1);
    // The panel starts in the folder chosen before.
    EXPECT_EQ(panels.shown[0].startFolder, QUrl::fromLocalFile(folder.filePath(u"old"_s)));

    const QString next = subfolder(u"next"_s);
    panels.nextAnswer = QUrl::fromLocalFile(next);
    destination.changeCaptureDestination([&](bool result) { chosen = result; });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(preferences.exportSaveLocationRawValue(), u"customFolder"_s);
    EXPECT_EQ(preferences.customExportFolderPath(), next);
    EXPECT_EQ(capture.sessionExportDirectory(), std::nullopt);
    // The next capture goes there without a panel.
    EXPECT_EQ(outputPath(), next + u'/' + expectedName({}, u"png"_s));
    // Both panels came from the two changes of destination; the capture itself added none.
    EXPECT_EQ(panels.shown.size(), 2);
}

TEST_F(CaptureDestinationTest, aSecondRequestWhileThePanelIsOpenIsRefused)
{
    // Keeps the panel open after the request, until the test answers it by hand.
    panels.answersAtOnce = false;
    destination.captureOutputPath(*state.session().document(), u"png"_s, [](auto) {});
    EXPECT_TRUE(destination.isChoosingFolder());
    // Returns without showing a second panel, so the count stays at one and the first request
    // still owns the answer.
    destination.changeCaptureDestination();
    EXPECT_EQ(panels.shown.size(), 1);
    panels.answer(std::nullopt);
    EXPECT_FALSE(destination.isChoosingFolder());
}

} // namespace capturedestination_test
