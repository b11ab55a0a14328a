// The Appearance section over a store of its own: the mode is stored and applied to the whole
// application at once, unknown texts read as their fallbacks, and the editor background strip
// stores its mode and the picked colour.
#include <app/settingswindow/appearancesettings.h>
#include <app/shell/appappearance.h>
#include <platform/desktopcolorscheme.h>
#include <settings/preferencesstore.h>

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace appearancesettings_test {

// Each test has its own store in a temporary folder, but the palette belongs to the whole
// application and is shared between tests.
class AppearanceSettingsTest : public testing::Test
{
protected:
    // Puts back the default palette, or a dark one set here would carry over into the next test.
    ~AppearanceSettingsTest() override { QGuiApplication::setPalette(QPalette()); }

    // Lightness runs from 0 to 255, so 128 splits it in half. A window colour below that counts as
    // dark.
    static bool paletteIsDark()
    {
        return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    }

    // Declared in order of use: the store's file lies in the folder, the appearance is built from
    // the store and the desktop, and the section from the store and the appearance.
    QTemporaryDir folder;
    SarnPreferencesStore preferences{folder.filePath(u"preferences.ini"_s)};
    // No desktop answers: a light desktop.
    SarnDesktopColorScheme desktop{QDBusConnection(u"sarn-none"_s), folder.filePath(u"none"_s),
                                   false};
    SarnAppAppearance appearance{preferences, desktop};
    SarnAppearanceSettings section{preferences, appearance};
};

TEST_F(AppearanceSettingsTest, aChosenModeIsStoredAndAppliedToTheApplicationAtOnce)
{
    QSignalSpy darkness(&appearance, &SarnAppAppearance::isDarkChanged);
    EXPECT_FALSE(appearance.isDark());
    // The rows run in order and each starts from what the one before it left. "Dark" with a
    // capital must follow "dark", so that the kept value shows that the text was refused.
    const struct
    {
        QString chosen;
        QString stored;
        bool dark;
        QString symbol;
    } rows[] = {
        {u"dark"_s, u"dark"_s, true, u"moon.fill"_s},
        // Not a mode: nothing changes.
        {u"Dark"_s, u"dark"_s, true, u"moon.fill"_s},
        {u"light"_s, u"light"_s, false, u"sun.max.fill"_s},
        {u"auto"_s, u"auto"_s, false, u"circle.lefthalf.filled"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.chosen.toStdString());
        section.chooseAppearanceMode(row.chosen);
        EXPECT_EQ(preferences.appearanceModeRawValue(), row.stored);
        EXPECT_EQ(appearance.isDark(), row.dark);
        EXPECT_EQ(paletteIsDark(), row.dark) << "the application's palette follows";
        EXPECT_EQ(section.appearanceModeRawValue(), row.stored);
        EXPECT_EQ(section.appearanceSymbol(), row.symbol);
    }
    // Four rows but two changes: to dark in the first and back to light in the third. The second
    // is refused, and auto on a light desktop is light already.
    EXPECT_EQ(darkness.size(), 2);
}

TEST_F(AppearanceSettingsTest, automaticFollowsTheDesktopAndUnknownTextsReadAsTheirFallbacks)
{
    // Written straight to the store, past the section's choose methods, so the fallbacks are
    // tested on reading.
    preferences.setAppearanceModeRawValue(u"sepia"_s);
    preferences.setEditorBackgroundModeRawValue(u"plaid"_s);
    EXPECT_EQ(section.appearanceModeRawValue(), u"auto"_s);
    EXPECT_EQ(section.editorBackgroundRawValue(), u"default"_s);
    EXPECT_EQ(section.editorBackgroundDetail(), u"Original editor background."_s);

    // A dark desktop, with the mode following it.
    SarnDesktopColorScheme darkDesktop(QDBusConnection(u"sarn-none"_s), folder.filePath(u"none"_s),
                                       true);
    // The store still holds "sepia", which reads as auto, so this second appearance takes the dark
    // desktop's answer. Storing "light" then overrules the desktop.
    SarnAppAppearance following(preferences, darkDesktop);
    EXPECT_TRUE(following.isDark());
    preferences.setAppearanceModeRawValue(u"light"_s);
    EXPECT_FALSE(following.isDark());
}

TEST_F(AppearanceSettingsTest, theStripStoresItsModeAndThePickedColourWithoutChangingTheMode)
{
    section.chooseEditorBackground(u"gray"_s);
    EXPECT_EQ(preferences.editorBackgroundModeRawValue(), u"gray"_s);
    EXPECT_EQ(section.editorBackgroundDetail(), u"Gray window background."_s);
    EXPECT_FALSE(section.isColorPickerPresented());
    // The strip's swatches are read by position: 3 is the gray one, and 4, used at the end, is the
    // custom one.
    const QVariantMap gray = section.swatches().value(3).toMap();
    EXPECT_TRUE(gray[u"isSelected"_s].toBool());
    EXPECT_FALSE(gray[u"isLight"_s].toBool()) << "a white checkmark on the gray";
    EXPECT_EQ(gray[u"accessibleName"_s].toString(), u"Gray editor background"_s);

    // A custom text that is no colour opens the picker on the default custom colour.
    preferences.setEditorBackgroundCustomColorHex(u"#GG0000"_s);
    EXPECT_EQ(section.customColor(), QColor(0xff, 0x23, 0x04));
    section.chooseEditorBackground(u"custom"_s);
    EXPECT_TRUE(section.isColorPickerPresented());
    section.setColorPickerPresented(false);
    // The mode is custom already, so this choice changes no stored value. The picker has to open
    // on the click, not on a change of mode.
    section.chooseEditorBackground(u"custom"_s);
    EXPECT_TRUE(section.isColorPickerPresented()) << "a second click reopens the picker";

    section.chooseEditorBackground(u"white"_s);
    // The colour is picked while white is the mode: it is stored as upper-case hex and white stays
    // selected.
    section.chooseCustomColor(QColor(255, 0, 0));
    EXPECT_EQ(preferences.editorBackgroundCustomColorHex(), u"#FF0000"_s);
    EXPECT_EQ(preferences.editorBackgroundModeRawValue(), u"white"_s);
    // A default-constructed QColor is invalid. It is ignored, and the red stored before stays.
    section.chooseCustomColor(QColor());
    EXPECT_EQ(preferences.editorBackgroundCustomColorHex(), u"#FF0000"_s);
    // The custom swatch shows the stored colour even while another mode is selected.
    EXPECT_EQ(section.swatches().value(4).toMap()[u"fill"_s].value<QColor>(), QColor(255, 0, 0));
}

} // namespace appearancesettings_test
