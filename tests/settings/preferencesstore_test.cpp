/*
 * Runs the preferences store against real settings files and checks defaults, persistence, change
 * signals and the handling of unreadable values. The fixture tests open their stores on an INI
 * file in a temporary directory and look at the result through the typed getters, through the
 * store's own QSettings or through a second reader of the same file. The last test instead covers
 * the process-wide store, which needs its environment and application names set before it is first
 * asked for.
 */
#include <settings/preferencesstore.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's file. Stores are locals
// of the test bodies and are destroyed before the directory is, which leaves QSettings a place to
// write pending changes.
class PreferencesStoreTest : public testing::Test
{
protected:
    // Gives a path without creating the file, so a test that writes nothing starts from an absent
    // file.
    QString iniPath() const { return m_dir.filePath(u"preferences.ini"_s); }

    QTemporaryDir m_dir;
};

TEST_F(PreferencesStoreTest, freshStoreReadsEveryDefaultAndWritesNothing)
{
    SarnPreferencesStore store(iniPath());

    EXPECT_EQ(store.appearanceModeRawValue(), u"auto"_s);
    EXPECT_EQ(store.editorBackgroundModeRawValue(), u"default"_s);
    EXPECT_EQ(store.editorBackgroundCustomColorHex(), u"#FF2304"_s);
    EXPECT_EQ(store.exportSaveLocationRawValue(), u"askEachTime"_s);
    EXPECT_EQ(store.customExportFolderPath(), QString());
    EXPECT_EQ(store.imageExportFormatRawValue(), u"png"_s);
    EXPECT_EQ(store.videoExportFormatRawValue(), u"mp4"_s);
    EXPECT_EQ(store.captureEngineRawValue(), u"standard"_s);
    EXPECT_EQ(store.recordingFrameRateRawValue(), 30);
    EXPECT_FALSE(store.recordingShowsCursor());
    EXPECT_TRUE(store.recordingCapturesSystemAudio());
    EXPECT_FALSE(store.gridIsVisible());
    EXPECT_EQ(store.gridMarginPercent(), 3.0);
    EXPECT_EQ(store.gridOpacityPercent(), 40.0);
    EXPECT_EQ(store.gridColumns(), 1);
    EXPECT_EQ(store.gridRows(), 1);
    EXPECT_EQ(store.editorSidebarWidth(), 312.0);
    EXPECT_EQ(store.editorSidebarPlacementRawValue(), u"leading"_s);
    EXPECT_EQ(store.recentFilesStorage(), u"[]"_s);
    EXPECT_FALSE(store.mobileRemoteEnabled());

    // Reading a default must not store it; otherwise a value the user never chose would be fixed
    // in the file.
    EXPECT_TRUE(store.settings().allKeys().isEmpty());
}

TEST_F(PreferencesStoreTest, writeReachesEveryReaderOfTheSameFile)
{
    SarnPreferencesStore writer(iniPath());
    writer.setAppearanceModeRawValue(u"dark"_s);
    writer.setRecordingFrameRateRawValue(60);
    writer.setRecordingCapturesSystemAudio(false);
    writer.setGridMarginPercent(7.5);
    writer.setEditorSidebarPlacementRawValue(u"trailing"_s);
    writer.setMobileRemoteEnabled(true);
    // sync() writes the pending changes out now, while the writer is still alive.
    writer.settings().sync();

    // Another run of the application: every value comes back from the file as text.
    SarnPreferencesStore reader(iniPath());
    EXPECT_EQ(reader.appearanceModeRawValue(), u"dark"_s);
    EXPECT_EQ(reader.recordingFrameRateRawValue(), 60);
    EXPECT_FALSE(reader.recordingCapturesSystemAudio());
    EXPECT_EQ(reader.gridMarginPercent(), 7.5);
    EXPECT_EQ(reader.editorSidebarPlacementRawValue(), u"trailing"_s);
    EXPECT_TRUE(reader.mobileRemoteEnabled());

    // Reads past the store's getters, so the key names and the text form of the number are pinned
    // too.
    QSettings raw(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.value(u"SarnViewerAppearanceMode"_s).toString(), u"dark"_s);
    EXPECT_EQ(raw.value(u"SarnViewerGridMarginPercent"_s).toString(), u"7.5"_s);
}

TEST_F(PreferencesStoreTest, notifiesOnlyWhenTheStoredValueChanges)
{
    SarnPreferencesStore store(iniPath());
    QSignalSpy appearance(&store, &SarnPreferencesStore::appearanceModeRawValueChanged);
    QSignalSpy columns(&store, &SarnPreferencesStore::gridColumnsChanged);
    QSignalSpy audio(&store, &SarnPreferencesStore::recordingCapturesSystemAudioChanged);

    // Writing the default changes no value but makes the key present.
    store.setAppearanceModeRawValue(u"auto"_s);
    // The getter already gave auto for the absent key, so no signal is due even though the key is
    // now written.
    EXPECT_EQ(appearance.count(), 0);
    EXPECT_TRUE(store.settings().contains(u"SarnViewerAppearanceMode"_s));

    store.setAppearanceModeRawValue(u"light"_s);
    store.setAppearanceModeRawValue(u"light"_s);
    store.setGridColumns(4);
    store.setRecordingCapturesSystemAudio(false);
    store.setRecordingCapturesSystemAudio(false);
    // Two equal writes in a row give one signal: auto to light counts, light to light does not.
    // The audio setting goes from its default true to false once in the same way.
    EXPECT_EQ(appearance.count(), 1);
    EXPECT_EQ(columns.count(), 1);
    EXPECT_EQ(audio.count(), 1);
    EXPECT_EQ(store.gridColumns(), 4);
}

TEST_F(PreferencesStoreTest, valuesOfTheWrongTypeReadAsDefaults)
{
    {
        // The inner block closes the file before the store opens it.
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\n"
                   "SarnViewerRecordingFrameRate=fast\n"
                   "SarnViewerRecordingShowsCursor=maybe\n"
                   "SarnViewerGridOpacityPercent=12,5\n"
                   "SarnViewerGridRows=3\n"
                   "SarnViewerRecordingSystemAudio=false\n");
    }
    SarnPreferencesStore store(iniPath());
    // Stored as an integer, not as text: the getter must give the default and not the text 7.
    store.settings().setValue(u"SarnViewerCaptureEngine"_s, 7);

    EXPECT_EQ(store.recordingFrameRateRawValue(), 30);
    // QVariant::toBool() would turn the text maybe into true, so a plain conversion would fail
    // here.
    EXPECT_FALSE(store.recordingShowsCursor());
    // QSettings splits an unquoted INI value at its comma, so 12,5 arrives as a list of two texts
    // and not as 12.5.
    EXPECT_EQ(store.gridOpacityPercent(), 40.0);
    EXPECT_EQ(store.captureEngineRawValue(), u"standard"_s);
    // Well-formed neighbours keep their stored values; both differ from the defaults 1 and true,
    // so falling back would show.
    EXPECT_EQ(store.gridRows(), 3);
    EXPECT_FALSE(store.recordingCapturesSystemAudio());
}

TEST_F(PreferencesStoreTest, notANumberWidthAlwaysNotifies)
{
    SarnPreferencesStore store(iniPath());
    QSignalSpy width(&store, &SarnPreferencesStore::editorSidebarWidthChanged);
    store.setEditorSidebarWidth(std::nan(""));
    store.setEditorSidebarWidth(std::nan(""));
    // NaN is unequal to itself, so the second write also counts as a change.
    EXPECT_EQ(width.count(), 2);
}

TEST(SharedPreferencesStore, isOneStoreOverTheApplicationsDefaultSettings)
{
    // Outlives the shared store, which writes its file when the program ends.
    static QTemporaryDir configHome;
    // On Unix, QSettings takes its user directory from this variable; set it and the names below
    // before the first shared() call, or the test could touch real settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    QCoreApplication::setOrganizationName(u"kelm.sarn.tests"_s);
    QCoreApplication::setApplicationName(u"preferencesstore_test"_s);

    SarnPreferencesStore &store = SarnPreferencesStore::shared();
    EXPECT_EQ(&store, &SarnPreferencesStore::shared());
    store.setCustomExportFolderPath(u"/tmp/exports"_s);
    // QSettings objects over the same storage in one process see each other's changes at once, so
    // no sync() is needed.
    EXPECT_EQ(QSettings().value(u"SarnViewerCustomExportFolderPath"_s).toString(),
              u"/tmp/exports"_s);
    store.settings().clear();
}

} // namespace
