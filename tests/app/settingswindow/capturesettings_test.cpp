// The Capture and Files section over a store of its own: what an empty store shows, the stored
// values each control writes, the custom folder's display text and its problems, and the folder
// panel's answer.
#include <app/settingswindow/capturesettings.h>
#include <platform/securityscopedfileaccess.h>
#include <settings/preferencesstore.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace capturesettings_test {

// Declaration order matters here: the store's path comes from the folder, and the section is built
// over the store. Destruction runs the other way, so the section goes first and the temporary
// folder last. GoogleTest builds a new fixture for each test, so no stored value carries over.
class CaptureSettingsTest : public testing::Test
{
protected:
    QTemporaryDir folder;
    SarnPreferencesStore preferences{folder.filePath(u"preferences.ini"_s)};
    SarnCaptureSettings section{preferences};
};

TEST_F(CaptureSettingsTest, anEmptyStoreShowsTheDefaultsAndHidesTheConditionalRows)
{
    EXPECT_EQ(section.saveLocationRawValue(), u"askEachTime"_s);
    EXPECT_EQ(section.saveLocationDetail(), u"Choose a folder once per open .sarn."_s);
    EXPECT_FALSE(section.showsCustomFolder());
    EXPECT_EQ(section.imageFormatRawValue(), u"png"_s);
    EXPECT_EQ(section.videoFormatRawValue(), u"mp4"_s);
    EXPECT_EQ(section.captureEngineRawValue(), u"standard"_s);
    EXPECT_FALSE(section.showsAdvancedRows());
    EXPECT_EQ(section.frameRate(), 30);
    EXPECT_FALSE(section.showsCursor());
    EXPECT_TRUE(section.capturesSystemAudio());
    // Asking for the key itself, not its value, proves that reading the defaults above did not
    // save them.
    EXPECT_FALSE(preferences.settings().contains(u"SarnViewerExportSaveLocation"_s))
        << "showing writes nothing";
    QStringList titles;
    for (const QVariant &option : section.saveLocations())
        titles << option.toMap()[u"title"_s].toString();
    EXPECT_EQ(titles,
              (QStringList{u"Ask each session"_s, u"Same as .sarn file"_s, u"Custom folder"_s}));
}

TEST_F(CaptureSettingsTest, eachControlStoresItsChoiceAndUnknownChoicesStoreNothing)
{
    section.chooseSaveLocation(u"customFolder"_s);
    // An unknown value must leave the earlier choice alone, so the store still holds customFolder
    // and the folder row stays visible, though no folder has been picked yet.
    section.chooseSaveLocation(u"nowhere"_s);
    EXPECT_EQ(preferences.exportSaveLocationRawValue(), u"customFolder"_s);
    EXPECT_TRUE(section.showsCustomFolder());
    EXPECT_EQ(section.customFolderDisplayText(), u"No folder selected."_s);
    EXPECT_FALSE(section.hasCustomFolder());

    section.chooseImageFormat(u"webp"_s);
    section.chooseVideoFormat(u"mov"_s);
    // The upper-case spelling must not reach the store: the value read back is still mov.
    section.chooseVideoFormat(u"MOV"_s);
    EXPECT_EQ(preferences.imageExportFormatRawValue(), u"webp"_s);
    EXPECT_EQ(preferences.videoExportFormatRawValue(), u"mov"_s);

    // 45 goes straight into the store, past the section, which then shows 30 instead of it.
    // Through the section, 60 is stored and the later 45 is refused, so 60 remains.
    preferences.setRecordingFrameRateRawValue(45);
    EXPECT_EQ(section.frameRate(), 30);
    section.chooseFrameRate(60);
    section.chooseFrameRate(45);
    EXPECT_EQ(preferences.recordingFrameRateRawValue(), 60);

    // This stored engine name reads back as advanced, so a store holding it still shows the
    // advanced rows.
    preferences.setCaptureEngineRawValue(u"screenCaptureKit"_s);
    EXPECT_EQ(section.captureEngineRawValue(), u"advanced"_s);
    EXPECT_TRUE(section.showsAdvancedRows());
    section.chooseCaptureEngine(u"standard"_s);
    EXPECT_FALSE(section.showsAdvancedRows());
    section.setShowsCursor(true);
    section.setCapturesSystemAudio(false);
    EXPECT_TRUE(preferences.recordingShowsCursor());
    EXPECT_FALSE(preferences.recordingCapturesSystemAudio());
}

TEST_F(CaptureSettingsTest, theChosenFolderIsRememberedAndStoredWithoutChangingTheLocation)
{
    const QString chosen = folder.filePath(u"shots"_s);
    ASSERT_TRUE(QDir().mkpath(chosen));
    // A web address names no local folder, so the section stays without one.
    section.useChosenFolder(QUrl(u"https://example.org/shots"_s));
    EXPECT_FALSE(section.hasCustomFolder());

    // The trailing "/./" is cleaned away before storing, so the setting, the bookmark and the URL
    // below all carry the same plain path.
    section.useChosenFolder(QUrl::fromLocalFile(chosen + u"/./"_s));
    EXPECT_EQ(preferences.customExportFolderPath(), chosen);
    // Picking a folder does not select the custom location; that takes a separate
    // chooseSaveLocation call.
    EXPECT_EQ(preferences.exportSaveLocationRawValue(), u"askEachTime"_s);
    EXPECT_TRUE(SecurityScopedFileAccess::loadBookmarks().contains(chosen));
    EXPECT_EQ(section.customFolderURL(), QUrl::fromLocalFile(chosen));
    EXPECT_EQ(section.customFolderProblem(), QString());
}

TEST_F(CaptureSettingsTest, theFolderShowsWithATildeAndSaysWhyItCannotTakeCaptures)
{
    preferences.setCustomExportFolderPath(QDir::homePath() + u"/Pictures/Sarns"_s);
    EXPECT_EQ(section.customFolderDisplayText(), u"~/Pictures/Sarns"_s);

    // Opening the temporary QFile for writing creates an empty file, and its destructor closes it
    // at the end of the statement. The second row needs a file at this path.
    QFile(folder.filePath(u"taken"_s)).open(QIODevice::WriteOnly);
    const QString readOnly = folder.filePath(u"locked"_s);
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // The owner can still list and enter the folder but not write into it, which sets the
    // read-only row apart from the missing one.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    const struct
    {
        const char *name;
        QString path;
        QString problem;
    } rows[] = {
        {"a folder that has gone", folder.filePath(u"gone"_s),
         u"This folder no longer exists. The next capture makes it again."_s},
        {"a file where the folder was", folder.filePath(u"taken"_s),
         u"This is no longer a folder. The next capture asks for another folder."_s},
        {"a read-only folder", readOnly,
         u"This folder is read-only. The next capture asks for another folder."_s},
        {"a folder that takes captures", folder.path(), {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The superuser writes anywhere: a read-only folder is no problem to it.
        if (row.path == readOnly && ::geteuid() == 0)
            continue;
        // One section serves every row, so it has to work out the problem from the path stored now
        // and not keep an earlier answer.
        preferences.setCustomExportFolderPath(row.path);
        EXPECT_EQ(section.customFolderProblem(), row.problem);
    }
    // Gives the owner write permission back before the fixture removes its temporary folder and
    // what is in it.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace capturesettings_test
