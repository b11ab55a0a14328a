/*
 * Pins how stored preference values become typed cases and how those cases turn back into raw
 * values, titles, colours and formats. The tests call free functions and share no state, so they
 * may run in any order. Two kinds of reader are kept apart: the exact ones give nothing for an
 * unknown value, while the fromStored ones give a fallback. The background tests follow a custom
 * colour text from normalising through luminance to the light-or-dark decision and the colour
 * painted.
 */
#include <settings/storedpreferences.h>

#include <QColor>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A stored text read through one type's fromStored, given back as the raw value of the case.
struct StoredTextCase
{
    const char *name;
    // Reads the text into its type and writes the case back as a raw value, so types with
    // unrelated enums fit into one table.
    std::function<QString(const QString &)> readAsRawValue;
    QString stored;
    // Equals the stored text for an exact match and differs from it where a fallback or an
    // accepted alias applies.
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on failure; without
// it the struct would be shown as raw bytes.
void PrintTo(const StoredTextCase &row, std::ostream *out)
{
    *out << row.name;
}

// This and the helpers below go from text to case and back to text. The result therefore shows the
// case chosen: Dark comes back as auto, because the capital letter makes it unknown.
QString appearance(const QString &text)
{
    return sarn::appearanceModeRawValue(sarn::appearanceModeFromStored(text));
}
QString background(const QString &text)
{
    return sarn::editorBackgroundModeRawValue(sarn::editorBackgroundModeFromStored(text));
}
QString saveLocation(const QString &text)
{
    return sarn::exportSaveLocationRawValue(sarn::exportSaveLocationFromStored(text));
}
QString imageFormat(const QString &text)
{
    return sarn::imageExportFormatRawValue(sarn::imageExportFormatFromStored(text));
}
QString videoFormat(const QString &text)
{
    return sarn::videoExportFormatRawValue(sarn::videoExportFormatFromStored(text));
}
// The one helper here with an alias among its rows: screenCaptureKit comes back as advanced, so
// the text returned can differ from the input without being the fallback.
QString captureEngine(const QString &text)
{
    return sarn::captureEngineRawValue(sarn::captureEngineFromStored(text));
}

// The suite needs no set-up; it exists to bind the parameter type, and its name must match the one
// used in TEST_P and in the instantiation.
class StoredTextReading : public testing::TestWithParam<StoredTextCase>
{};

TEST_P(StoredTextReading, givesTheExactCaseOrTheTypesFallback)
{
    const StoredTextCase &row = GetParam();
    EXPECT_EQ(row.readAsRawValue(row.stored), row.expected);
}

// The lambda makes each row's name part of the test name, so names must be unique and hold no
// blanks or punctuation. The rows pair accepted texts with near misses: jpg is a file extension
// and not a raw value, so it reads as png, and a leading blank is enough to turn white into
// default.
INSTANTIATE_TEST_SUITE_P(
    StoredPreferences, StoredTextReading,
    testing::Values(
        StoredTextCase{"appearanceDark", appearance, u"dark"_s, u"dark"_s},
        StoredTextCase{"appearanceCapitalDark", appearance, u"Dark"_s, u"auto"_s},
        StoredTextCase{"appearanceEmpty", appearance, QString(), u"auto"_s},
        StoredTextCase{"backgroundGray", background, u"gray"_s, u"gray"_s},
        StoredTextCase{"backgroundCaseName", background, u"defaultBackground"_s, u"default"_s},
        StoredTextCase{"backgroundPadded", background, u" white"_s, u"default"_s},
        StoredTextCase{"locationCustom", saveLocation, u"customFolder"_s, u"customFolder"_s},
        StoredTextCase{"locationUnknown", saveLocation, u"desktop"_s, u"askEachTime"_s},
        StoredTextCase{"imageJpeg", imageFormat, u"jpeg"_s, u"jpeg"_s},
        StoredTextCase{"imageExtensionIsNoRawValue", imageFormat, u"jpg"_s, u"png"_s},
        StoredTextCase{"videoMov", videoFormat, u"mov"_s, u"mov"_s},
        StoredTextCase{"videoCapitalMov", videoFormat, u"MOV"_s, u"mp4"_s},
        StoredTextCase{"videoWebm", videoFormat, u"webm"_s, u"webm"_s},
        StoredTextCase{"engineAdvanced", captureEngine, u"advanced"_s, u"advanced"_s},
        StoredTextCase{"engineOlderName", captureEngine, u"screenCaptureKit"_s, u"advanced"_s},
        StoredTextCase{"engineCapitalAdvanced", captureEngine, u"Advanced"_s, u"standard"_s},
        StoredTextCase{"engineEmpty", captureEngine, QString(), u"standard"_s}),
    [](const testing::TestParamInfo<StoredTextCase> &caseInfo) { return caseInfo.param.name; });

// Every list is appended to the same two lists in the same order, so entry n of the raw values and
// entry n of the titles belong to one case. A new case must be added to both expectations at the
// same place.
TEST(StoredPreferences, listCasesInPickerOrderWithTheirRawValuesAndTitles)
{
    QStringList raw;
    QStringList titles;
    for (SarnAppearanceMode mode : sarn::allAppearanceModes()) {
        raw << sarn::appearanceModeRawValue(mode);
        titles << sarn::appearanceModeTitle(mode);
    }
    for (SarnEditorBackgroundMode mode : sarn::allEditorBackgroundModes()) {
        raw << sarn::editorBackgroundModeRawValue(mode);
        titles << sarn::editorBackgroundModeTitle(mode);
    }
    for (SarnExportSaveLocation location : sarn::allExportSaveLocations()) {
        raw << sarn::exportSaveLocationRawValue(location);
        titles << sarn::exportSaveLocationTitle(location);
    }
    for (SarnImageExportFormat format : sarn::allImageExportFormats()) {
        raw << sarn::imageExportFormatRawValue(format);
        titles << sarn::imageExportFormatTitle(format);
    }
    for (SarnVideoExportFormat format : sarn::allVideoExportFormats()) {
        raw << sarn::videoExportFormatRawValue(format);
        titles << sarn::videoExportFormatTitle(format);
    }
    for (SarnCaptureEngine engine : sarn::allCaptureEngines()) {
        raw << sarn::captureEngineRawValue(engine);
        titles << sarn::captureEngineTitle(engine);
    }
    for (SarnRecordingFrameRate rate : sarn::allRecordingFrameRates()) {
        // Frame rates have integer raw values; they are turned into text here to fit the common
        // list.
        raw << QString::number(sarn::recordingFrameRateRawValue(rate));
        titles << sarn::recordingFrameRateTitle(rate);
    }
    // The seven lists add 3, 5, 3, 3, 3, 2 and 2 entries, 21 in all. These texts are what gets
    // stored, so changing one makes values already saved under it read as the fallback.
    EXPECT_EQ(raw,
              (QStringList{u"auto"_s,        u"light"_s,          u"dark"_s,         u"default"_s,
                           u"white"_s,       u"black"_s,          u"gray"_s,         u"custom"_s,
                           u"askEachTime"_s, u"sameAsSarnFile"_s, u"customFolder"_s, u"png"_s,
                           u"jpeg"_s,        u"webp"_s,           u"mp4"_s,          u"mov"_s,
                           u"webm"_s,        u"standard"_s,       u"advanced"_s,     u"30"_s,
                           u"60"_s}));
    // Titles are separate from raw values and need not be unique: Default stands for both the
    // default background and the standard capture engine.
    EXPECT_EQ(titles, (QStringList{u"Auto"_s,
                                   u"Light"_s,
                                   u"Dark"_s,
                                   u"Default"_s,
                                   u"White"_s,
                                   u"Black"_s,
                                   u"Gray"_s,
                                   u"Custom"_s,
                                   u"Ask each session"_s,
                                   u"Same as .sarn file"_s,
                                   u"Custom folder"_s,
                                   u"PNG"_s,
                                   u"JPEG"_s,
                                   u"WebP"_s,
                                   u"MP4"_s,
                                   u"MOV"_s,
                                   u"WebM"_s,
                                   u"Default"_s,
                                   u"Advanced"_s,
                                   u"30 fps"_s,
                                   u"60 fps"_s}));
}

// Ties each default to the head of its list, so reordering a list without moving its default fails
// here.
TEST(StoredPreferences, defaultsAreTheFirstCasesAndTheFixedKeys)
{
    EXPECT_EQ(sarn::defaultAppearanceMode, sarn::allAppearanceModes().first());
    EXPECT_EQ(sarn::defaultEditorBackgroundMode, sarn::allEditorBackgroundModes().first());
    EXPECT_EQ(sarn::defaultExportSaveLocation, sarn::allExportSaveLocations().first());
    EXPECT_EQ(sarn::defaultImageExportFormat, sarn::allImageExportFormats().first());
    EXPECT_EQ(sarn::defaultVideoExportFormat, sarn::allVideoExportFormats().first());
    EXPECT_EQ(sarn::defaultCaptureEngine, sarn::allCaptureEngines().first());
    // The frame rate is compared with a named case and not with the first of its list.
    EXPECT_EQ(sarn::defaultRecordingFrameRate, SarnRecordingFrameRate::Fps30);
    EXPECT_FALSE(SarnRecordingCursorPreference::defaultValue);
    EXPECT_TRUE(SarnRecordingSystemAudioPreference::defaultValue);
    EXPECT_EQ(sarn::editorBackgroundDefaultCustomColorHex, u"#FF2304"_s);
    // The store's own test reads the folder back under this same key, so both must change
    // together.
    EXPECT_EQ(sarn::exportSaveLocationCustomFolderPathStorageKey,
              u"SarnViewerCustomExportFolderPath"_s);
}

TEST(StoredPreferences, rawValueReadersMatchExactlyAndCaseSensitively)
{
    EXPECT_EQ(sarn::appearanceModeFromRawValue(u"light"_s), SarnAppearanceMode::Light);
    EXPECT_EQ(sarn::appearanceModeFromRawValue(u"Light"_s), std::nullopt);
    // The exact reader refuses the alias that captureEngineFromStored accepts as advanced; the two
    // must not be swapped for each other.
    EXPECT_EQ(sarn::captureEngineFromRawValue(u"screenCaptureKit"_s), std::nullopt);
    EXPECT_EQ(sarn::recordingFrameRateFromRawValue(60), SarnRecordingFrameRate::Fps60);
    EXPECT_EQ(sarn::recordingFrameRateFromRawValue(45), std::nullopt);
}

// There is no rounding to the nearest rate: 59 reads as 30 although 60 is closer, and so does 120.
TEST(StoredPreferences, frameRateReadsSixtyOnlyForExactlySixty)
{
    // The stored type is a signed 64-bit integer, so a negative number can reach the reader; -60
    // must not pass as 60.
    const struct
    {
        qint64 stored;
        SarnRecordingFrameRate expected;
    } cases[] = {{30, SarnRecordingFrameRate::Fps30},  {60, SarnRecordingFrameRate::Fps60},
                 {45, SarnRecordingFrameRate::Fps30},  {59, SarnRecordingFrameRate::Fps30},
                 {120, SarnRecordingFrameRate::Fps30}, {-60, SarnRecordingFrameRate::Fps30}};
    for (const auto &row : cases)
        EXPECT_EQ(sarn::recordingFrameRateFromStored(row.stored), row.expected) << row.stored;
}

TEST(StoredPreferences, appearanceModesGiveTheirColourSchemes)
{
    // Auto forces no scheme and so gives no value, whereas its CSS text below names both schemes
    // and leaves the choice to the page's environment.
    EXPECT_EQ(sarn::appearanceModeColorScheme(SarnAppearanceMode::Auto), std::nullopt);
    EXPECT_EQ(sarn::appearanceModeColorScheme(SarnAppearanceMode::Light), SarnColorScheme::Light);
    EXPECT_EQ(sarn::appearanceModeColorScheme(SarnAppearanceMode::Dark), SarnColorScheme::Dark);
    EXPECT_EQ(sarn::appearanceModeCSSColorScheme(SarnAppearanceMode::Auto), u"light dark"_s);
    EXPECT_EQ(sarn::appearanceModeCSSColorScheme(SarnAppearanceMode::Light), u"light"_s);
    EXPECT_EQ(sarn::appearanceModeCSSColorScheme(SarnAppearanceMode::Dark), u"dark"_s);
    EXPECT_EQ(sarn::appearanceModeSystemImage(SarnAppearanceMode::Auto),
              u"circle.lefthalf.filled"_s);
}

TEST(StoredPreferences, formatsCarryTheirExtensionsAndTheRendererAsksInPreferenceOrder)
{
    // The extension differs from the raw value here: the case is stored as jpeg but its files end
    // in jpg.
    EXPECT_EQ(sarn::imageExportFormatFileExtension(SarnImageExportFormat::Jpeg), u"jpg"_s);
    EXPECT_EQ(sarn::imageExportFormatFileExtension(SarnImageExportFormat::Webp), u"webp"_s);
    // The order matters as much as the content: the list goes from the most specific codec text to
    // the bare container, so a caller trying them in turn reaches the loosest one last.
    EXPECT_EQ(sarn::videoExportFormatRendererMimeTypes(),
              (QStringList{u"video/mp4;codecs=avc1.42E01E"_s, u"video/mp4;codecs=h264"_s,
                           u"video/mp4"_s}));
}

TEST(EditorBackgroundColourText, normalisesToSixUpperCaseDigitsOrNothing)
{
    // Number signs are dropped wherever they stand, so 00#FF#00 leaves six digits and passes. A
    // blank is dropped at the ends alone: 12 456 keeps its inner one and fails. Seven digits are
    // refused, not cut to six.
    const struct
    {
        QString text;
        std::optional<QString> expected;
    } cases[] = {
        {u" ff2304\n"_s, u"#FF2304"_s}, {u"##00ff00"_s, u"#00FF00"_s},
        {u"00#FF#00"_s, u"#00FF00"_s},  {u"#abc"_s, std::nullopt},
        {u"12 456"_s, std::nullopt},    {u"#GG0000"_s, std::nullopt},
        {QString(), std::nullopt},      {u"#FF23041"_s, std::nullopt},
        {u"#ＦＦ2304"_s, std::nullopt}, // full-width letters are not hexadecimal digits
    };
    for (const auto &row : cases)
        EXPECT_EQ(sarn::editorBackgroundNormalizedCustomHex(row.text), row.expected)
            << row.text.toStdString();
}

// The expected numbers fit the weights 0.299, 0.587 and 0.114 for red, green and blue. For #FF2304
// that is 0.299 + 0.587 × 35/255 + 0.114 × 4/255, about 0.381.
TEST(EditorBackgroundColourText, luminanceWeighsTheChannelsAndIsZeroForUnreadableText)
{
    EXPECT_NEAR(sarn::relativeLuminance(u"#73757A"_s), 0.459, 0.0005);
    EXPECT_NEAR(sarn::relativeLuminance(u"#FF2304"_s), 0.381, 0.0005);
    // The weights add up to one, so white gives the top of the range; pure blue on the next line
    // shows its weight alone.
    EXPECT_DOUBLE_EQ(sarn::relativeLuminance(u"#FFFFFF"_s), 1.0);
    EXPECT_DOUBLE_EQ(sarn::relativeLuminance(u"#0000FF"_s), 0.114);
    // A colour name is not hexadecimal text, so white gives zero, the same result as black. A
    // caller cannot tell unreadable text from black by this number.
    EXPECT_DOUBLE_EQ(sarn::relativeLuminance(u"white"_s), 0.0);
    // Despite its name the function also takes lower-case digits without a number sign; five
    // digits give no colour.
    EXPECT_EQ(sarn::colorFromNormalizedHex(u"ff2304"_s), QColor(0xFF, 0x23, 0x04));
    EXPECT_EQ(sarn::colorFromNormalizedHex(u"#ff230"_s), std::nullopt);
}

TEST(EditorBackgroundMode, resolvesFixedAndCustomColourTexts)
{
    using Mode = SarnEditorBackgroundMode;
    // The default mode has no single colour text, and the custom text passed along is ignored.
    EXPECT_EQ(sarn::editorBackgroundResolvedHex(Mode::DefaultBackground, u"#000000"_s),
              std::nullopt);
    EXPECT_EQ(sarn::editorBackgroundResolvedHex(Mode::White, u"#000000"_s), u"#FFFFFF"_s);
    EXPECT_EQ(sarn::editorBackgroundResolvedHex(Mode::Black, QString()), u"#000000"_s);
    EXPECT_EQ(sarn::editorBackgroundResolvedHex(Mode::Gray, QString()), u"#73757A"_s);
    // A readable custom text comes back normalised, with the sign and capitals added; on the next
    // line an unreadable one gives the fallback red, so custom mode gives a colour in both cases.
    EXPECT_EQ(sarn::editorBackgroundResolvedHex(Mode::Custom, u"00ff00"_s), u"#00FF00"_s);
    EXPECT_EQ(sarn::editorBackgroundResolvedHex(Mode::Custom, u"12 456"_s), u"#FF2304"_s);
}

TEST(EditorBackgroundMode, isLightOnlyAboveTheLuminanceThreshold)
{
    using Mode = SarnEditorBackgroundMode;
    // The two greys enclose the threshold: 0x94 is 148/255, about 0.580, and light, while 0x93 is
    // 147/255, about 0.576, and dark. The interface flag decides the default mode alone: white
    // stays light under a dark interface, and the default is dark there even with a white custom
    // text.
    const struct
    {
        const char *name;
        Mode mode;
        QString customHex;
        bool isDarkInterface;
        bool expected;
    } cases[] = {
        {"white", Mode::White, QString(), true, true},
        {"black", Mode::Black, QString(), false, false},
        {"gray", Mode::Gray, QString(), false, false},
        {"fallback red", Mode::Custom, u"nonsense"_s, false, false},
        {"grey 0x94", Mode::Custom, u"#949494"_s, true, true},
        {"grey 0x93", Mode::Custom, u"#939393"_s, false, false},
        {"default on light", Mode::DefaultBackground, u"#FFFFFF"_s, false, true},
        {"default on dark", Mode::DefaultBackground, u"#FFFFFF"_s, true, false},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(
            sarn::editorBackgroundIsLightBackground(row.mode, row.customHex, row.isDarkInterface),
            row.expected)
            << row.name;
    }
}

TEST(EditorBackgroundMode, paintsTheResolvedColourOrTheTranslucentDefault)
{
    using Mode = SarnEditorBackgroundMode;
    // G is no hexadecimal digit, so the fallback red is painted instead of an invalid colour.
    EXPECT_EQ(sarn::editorBackgroundColor(Mode::Custom, u"#GG0000"_s, true),
              QColor(0xFF, 0x23, 0x04));
    EXPECT_EQ(sarn::editorBackgroundColor(Mode::Gray, QString(), false), QColor(0x73, 0x75, 0x7A));

    // The default follows the interface flag and not the white custom text. Channels are compared
    // with a tolerance because QColor keeps them as integers, so 0.05 does not come back exactly.
    const QColor dark = sarn::editorBackgroundColor(Mode::DefaultBackground, u"#FFFFFF"_s, true);
    EXPECT_NEAR(dark.redF(), 0.05, 0.001);
    EXPECT_NEAR(dark.blueF(), 0.06, 0.001);
    EXPECT_NEAR(dark.alphaF(), 0.72, 0.001);
    // The light default is translucent as well, at 0.78 against 0.72 for the dark one, so what
    // lies behind the editor shows through in both.
    const QColor light = sarn::editorBackgroundColor(Mode::DefaultBackground, QString(), false);
    EXPECT_NEAR(light.greenF(), 0.97, 0.001);
    EXPECT_NEAR(light.blueF(), 0.95, 0.001);
    EXPECT_NEAR(light.alphaF(), 0.78, 0.001);
}

} // namespace
