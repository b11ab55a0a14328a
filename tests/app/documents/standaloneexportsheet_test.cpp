/*
 * Drives the export sheet by itself, with no export flow or window behind it, and checks how its
 * values follow from one another. Each test makes its own sheet and presents it before anything
 * else, then sets one value and reads those that depend on it: launch mode, export button,
 * background mode and colour. The last test also counts change signals, because there the picker
 * has to react to a choice that leaves the mode as it was.
 */
#include <app/documents/standaloneexportsheet.h>
#include <settings/editorbackgroundswatches.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace standaloneexportsheet_test {

TEST(StandaloneExportSheet, hidingTheSidebarStartsOnTheVisualAndShowingItKeepsThat)
{
    StandaloneExportSheet sheet;
    sheet.present(nullptr);
    EXPECT_EQ(sheet.launchMode(), u"editor"_s);
    sheet.setShowsControlsSidebar(false);
    EXPECT_EQ(sheet.launchMode(), u"visual"_s);
    sheet.setShowsControlsSidebar(true);
    // Hiding the sidebar moved the launch mode from "editor" to "visual"; showing it again does
    // not move it back.
    EXPECT_EQ(sheet.launchMode(), u"visual"_s);
}

TEST(StandaloneExportSheet, theExportButtonFollowsTheNameTheFormatAndTheRunningExport)
{
    StandaloneExportSheet sheet;
    sheet.present(nullptr);
    const struct
    {
        // Only what is left after trimming counts: a blank and a line break are no name, while " A
        // " is one despite its blanks.
        const char16_t *name;
        bool enabled;
    } names[] = {{u" \n ", false}, {u" A ", true}, {u"", false}};
    for (const auto &c : names) {
        sheet.setAppName(QString::fromUtf16(c.name));
        EXPECT_EQ(sheet.canExport(), c.enabled) << QString::fromUtf16(c.name).toStdString();
    }
    sheet.setAppName(u"My Tool"_s);
    EXPECT_EQ(sheet.bundleIdentifier(),
              SarnStandaloneAppConfiguration::defaultBundleIdentifier(u"My Tool"_s));
    EXPECT_EQ(sheet.exportButtonTitle(), u"Export ZIP"_s);
    // The stored format value is not what the button shows: "dmg" stands here for a tar.xz export.
    sheet.setDistributionFormat(u"dmg"_s);
    EXPECT_EQ(sheet.exportButtonTitle(), u"Export tar.xz"_s);
    EXPECT_EQ(sheet.formatSymbol(), u"externaldrive.fill"_s);
    // The name is still valid, so it is the running export alone that turns the button off and
    // changes its title.
    sheet.setIsExporting(true);
    EXPECT_EQ(sheet.exportButtonTitle(), u"Exporting\u2026"_s);
    EXPECT_FALSE(sheet.canExport());
}

TEST(StandaloneExportSheet, aPickedColourIsStoredAsHexAndSelectsTheCustomSwatch)
{
    StandaloneExportSheet sheet;
    sheet.present(nullptr);
    // Starts on another swatch, so that the custom mode seen below must come from picking a
    // colour.
    sheet.setEditorBackgroundMode(u"white"_s);
    const struct
    {
        QColor colour;
        const char16_t *hex;
    } cases[] = {{QColor(255, 0, 0), u"#FF0000"}, {QColor::fromRgbF(0.5f, 0.5f, 0.5f), u"#808080"}};
    // A channel at one half comes out as 128, which is 80 in hex, so the second colour reads
    // #808080.
    for (const auto &c : cases) {
        sheet.setCustomColor(c.colour);
        EXPECT_EQ(sheet.editorBackgroundCustomColorHex(), QString::fromUtf16(c.hex));
        EXPECT_EQ(sheet.editorBackgroundMode(), u"custom"_s);
    }
    // An unknown stored mode shows as the default one.
    sheet.setEditorBackgroundMode(u"plaid"_s);
    EXPECT_EQ(sheet.editorBackgroundMode(), u"custom"_s);
}

// The strip's swatches are the settings window's: the draft's mode checked, the custom one in the
// draft's colour, the marks over the default swatch following the sheet's scheme; a choice of
// the custom swatch opens its picker, again while it shows.
TEST(StandaloneExportSheet, offersTheSettingsWindowsSwatchesAndOpensTheCustomPicker)
{
    StandaloneExportSheet sheet;
    sheet.present(nullptr);
    // Finds a swatch by its raw value in a list fetched anew on each call, so it shows the sheet
    // as it is now. An unknown value gives an empty map, whose isSelected reads as false.
    const auto swatch = [&](const QString &rawValue) {
        for (const QVariant &entry : sheet.swatches())
            if (entry.toMap().value(u"rawValue"_s) == rawValue)
                return entry.toMap();
        return QVariantMap();
    };
    for (const bool dark : {false, true}) {
        sheet.setIsDarkInterface(dark);
        EXPECT_EQ(sheet.swatches(),
                  sarn::editorBackgroundSwatchEntries(u"#FF2304"_s, dark, u"default"_s));
    }

    // The spies start after the loop over both schemes, so its changes are not in the counts
    // below.
    QSignalSpy swatchChanges(&sheet, &StandaloneExportSheet::swatchesChanged);
    QSignalSpy pickerChanges(&sheet, &StandaloneExportSheet::colorPickerChanged);
    sheet.chooseEditorBackground(u"gray"_s);
    EXPECT_TRUE(swatch(u"gray"_s).value(u"isSelected"_s).toBool());
    EXPECT_FALSE(sheet.isColorPickerPresented());
    EXPECT_EQ(pickerChanges.count(), 0);
    sheet.chooseEditorBackground(u"custom"_s);
    EXPECT_TRUE(sheet.isColorPickerPresented());
    sheet.chooseEditorBackground(u"custom"_s);
    // Three signals for two choices fit one opening, then a closing and a reopening. Merely
    // setting the picker to shown again would change nothing and announce nothing.
    EXPECT_EQ(pickerChanges.count(), 3) << "a second choice does not reopen the picker";
    sheet.setCustomColor(QColor(0, 128, 255));
    EXPECT_EQ(swatch(u"custom"_s).value(u"fill"_s).value<QColor>(), QColor(0, 128, 255));
    EXPECT_TRUE(swatch(u"custom"_s).value(u"isSelected"_s).toBool());
    // Gray, custom and the new colour each alter the swatches; the bound is a lower one, so extra
    // signals do no harm.
    EXPECT_GE(swatchChanges.count(), 3);
    sheet.chooseEditorBackground(u"plaid"_s);
    EXPECT_EQ(sheet.editorBackgroundMode(), u"custom"_s);

    sheet.dismiss();
    EXPECT_FALSE(sheet.isColorPickerPresented()) << "the picker outlives the sheet";
}

} // namespace standaloneexportsheet_test
