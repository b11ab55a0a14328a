#include <app/documents/standaloneexportsheet.h>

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
    EXPECT_EQ(sheet.launchMode(), u"visual"_s);
}

TEST(StandaloneExportSheet, theExportButtonFollowsTheNameTheFormatAndTheRunningExport)
{
    StandaloneExportSheet sheet;
    sheet.present(nullptr);
    const struct
    {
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
    sheet.setDistributionFormat(u"dmg"_s);
    EXPECT_EQ(sheet.exportButtonTitle(), u"Export tar.xz"_s);
    EXPECT_EQ(sheet.formatSymbol(), u"externaldrive.fill"_s);
    sheet.setIsExporting(true);
    EXPECT_EQ(sheet.exportButtonTitle(), u"Exporting\u2026"_s);
    EXPECT_FALSE(sheet.canExport());
}

TEST(StandaloneExportSheet, aPickedColourIsStoredAsHexAndSelectsTheCustomSwatch)
{
    StandaloneExportSheet sheet;
    sheet.present(nullptr);
    sheet.setEditorBackgroundMode(u"white"_s);
    const struct
    {
        QColor colour;
        const char16_t *hex;
    } cases[] = {{QColor(255, 0, 0), u"#FF0000"}, {QColor::fromRgbF(0.5f, 0.5f, 0.5f), u"#808080"}};
    for (const auto &c : cases) {
        sheet.setCustomColor(c.colour);
        EXPECT_EQ(sheet.editorBackgroundCustomColorHex(), QString::fromUtf16(c.hex));
        EXPECT_EQ(sheet.editorBackgroundMode(), u"custom"_s);
    }
    // An unknown stored mode shows as the default one.
    sheet.setEditorBackgroundMode(u"plaid"_s);
    EXPECT_EQ(sheet.editorBackgroundMode(), u"custom"_s);
}

} // namespace standaloneexportsheet_test
