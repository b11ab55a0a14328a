/*
 * Pins down the values behind a web export: the raw names of format, mode and layout, the proposed
 * file name, the output location, the page's reply and the size estimate. Plain tests cover the
 * enums, the draft and the options. The rest are tables whose rows each run through one TEST_P
 * body that compares results with the row's expected values. Each row type brings a name and a
 * PrintTo, so a failure shows which row it belongs to. Rows share no state that a test changes, so
 * they can run in any order.
 */
#include <export/webexportrecords.h>

#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

// Names each instance of a parameterised test after its row.
struct CaseName
{
    // Works for any row type with a name member. gtest accepts letters, digits and underscores in
    // such names and wants them unique within a suite, so row names are written as single words.
    template<typename Row>
    std::string operator()(const testing::TestParamInfo<Row> &row) const
    {
        return row.param.name;
    }
};

TEST(SarnWebExportFormat, namesItsCasesAndFilesAsThePageAndTheSavePanelExpect)
{
    // The lists are compared in order, so Html has to come before React. The assertion is fatal,
    // which ends the test before the single values are checked.
    ASSERT_EQ(sarn::allWebExportFormats(),
              QList<SarnWebExportFormat>({SarnWebExportFormat::Html, SarnWebExportFormat::React}));

    EXPECT_EQ(sarn::webExportFormatRawValue(SarnWebExportFormat::Html), u"html"_s);
    EXPECT_EQ(sarn::webExportFormatTitle(SarnWebExportFormat::Html), u"HTML"_s);
    EXPECT_EQ(sarn::webExportFormatFileExtension(SarnWebExportFormat::Html), u"html"_s);
    EXPECT_EQ(sarn::webExportFormatContentType(SarnWebExportFormat::Html), u"text/html"_s);

    EXPECT_EQ(sarn::webExportFormatRawValue(SarnWebExportFormat::React), u"react"_s);
    EXPECT_EQ(sarn::webExportFormatTitle(SarnWebExportFormat::React), u"React"_s);
    EXPECT_EQ(sarn::webExportFormatFileExtension(SarnWebExportFormat::React), u"jsx"_s);
    // Whatever the system calls ".jsx", the save panel never falls back to raw bytes.
    const QString reactType = sarn::webExportFormatContentType(SarnWebExportFormat::React);
    // The exact type is left open because it may differ between systems; what counts is that it is
    // neither empty nor the generic binary type.
    EXPECT_FALSE(reactType.isEmpty());
    EXPECT_NE(reactType, u"application/octet-stream"_s);
}

TEST(SarnWebExportFormat, readsOnlyExactRawValues)
{
    for (const SarnWebExportFormat format : sarn::allWebExportFormats())
        EXPECT_EQ(sarn::webExportFormatFromRawValue(sarn::webExportFormatRawValue(format)), format);
    // Each text is a near miss: wrong case, the file extension in place of the raw value, a
    // leading space, and a null string. Matching neither trims nor folds case.
    for (const QString &text : {u"HTML"_s, u"jsx"_s, u" html"_s, QString()})
        EXPECT_EQ(sarn::webExportFormatFromRawValue(text), std::nullopt) << text.toStdString();
}

TEST(SarnWebExportModeAndLayout, roundTripTheirRawValuesAndRefuseOthers)
{
    for (const auto mode : {SarnWebExportMode::Basic, SarnWebExportMode::Advanced})
        EXPECT_EQ(sarn::webExportModeFromRawValue(sarn::webExportModeRawValue(mode)), mode);
    for (const auto layout : {SarnWebExportLayout::Free, SarnWebExportLayout::Locked})
        EXPECT_EQ(sarn::webExportLayoutFromRawValue(sarn::webExportLayoutRawValue(layout)), layout);
    EXPECT_EQ(sarn::webExportModeRawValue(SarnWebExportMode::Advanced), u"advanced"_s);
    EXPECT_EQ(sarn::webExportLayoutRawValue(SarnWebExportLayout::Locked), u"locked"_s);
    // Shows that matching is case-sensitive, and the next line that a mere prefix of a raw value
    // is refused.
    EXPECT_EQ(sarn::webExportModeFromRawValue(u"Basic"_s), std::nullopt);
    EXPECT_EQ(sarn::webExportLayoutFromRawValue(u"lock"_s), std::nullopt);
}

TEST(SarnWebExportDraft, startsInBasicModeWithTheRatioLockedOnlyWhenAsked)
{
    const SarnWebExportDraft locked(SarnWebExportFormat::React, true);
    // Compares the two constructors: the one with a flag has to give the same draft as the one
    // with explicit mode and layout.
    EXPECT_EQ(locked, SarnWebExportDraft(SarnWebExportFormat::React, SarnWebExportMode::Basic,
                                         SarnWebExportLayout::Locked));
    EXPECT_FALSE(locked.isAdvancedMode());
    EXPECT_TRUE(locked.locksRatio());

    const SarnWebExportDraft free(SarnWebExportFormat::Html, false);
    EXPECT_EQ(free.layout, SarnWebExportLayout::Free);
    EXPECT_FALSE(free.locksRatio());
}

TEST(SarnWebExportDraft, switchesStoreTheModeAndLayoutTheyStandFor)
{
    // Starts from the opposite of both switches, so each setter has to change something to pass.
    // Switching back afterwards covers the other direction and checks that the format is left
    // alone.
    SarnWebExportDraft draft(SarnWebExportFormat::Html, false);
    draft.setIsAdvancedMode(true);
    draft.setLocksRatio(true);
    EXPECT_EQ(draft.mode, SarnWebExportMode::Advanced);
    EXPECT_EQ(draft.layout, SarnWebExportLayout::Locked);
    EXPECT_TRUE(draft.isAdvancedMode());

    draft.setIsAdvancedMode(false);
    draft.setLocksRatio(false);
    EXPECT_EQ(draft, SarnWebExportDraft(SarnWebExportFormat::Html, SarnWebExportMode::Basic,
                                        SarnWebExportLayout::Free));
}

// One title with the file name expected for each format, so both formats are checked against the
// same cleaning.
struct NameCase
{
    std::string name;
    QString title;
    QString html;
    QString react;
};

// gtest finds this through the row's type when it prints a parameter. Without it a failure would
// show the struct as raw bytes.
void PrintTo(const NameCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProposedWebExportName : public testing::TestWithParam<NameCase>
{};

TEST_P(ProposedWebExportName, isTheCleanedTitleWithTheFormatsSuffixAndExtension)
{
    const NameCase &row = GetParam();
    EXPECT_EQ(sarn::webExportFileName(SarnWebExportFormat::Html, row.title), row.html);
    EXPECT_EQ(sarn::webExportFileName(SarnWebExportFormat::React, row.title), row.react);
}

// Expected cleaning, as the rows show it: each forbidden or format character and each kind of
// white space counts as a space, runs of spaces collapse to one, and the ends are trimmed.
// "Report: Q1/Q2" thus turns into "Report Q1 Q2", with ".html" or "-React.jsx" added. In "../../x"
// the slashes become spaces and the leading dots go too, which leaves "x". If nothing remains, as
// with "...", the name is "Untitled".
INSTANTIATE_TEST_SUITE_P(
    Titles, ProposedWebExportName,
    testing::Values(
        NameCase{"empty", QString(), u"Untitled.html"_s, u"Untitled-React.jsx"_s},
        NameCase{"onlyForbiddenAndSpaces", u" ** ?? * "_s, u"Untitled.html"_s,
                 u"Untitled-React.jsx"_s},
        NameCase{"colonAndSlash", u"Report: Q1/Q2"_s, u"Report Q1 Q2.html"_s,
                 u"Report Q1 Q2-React.jsx"_s},
        NameCase{"tabBetweenWords", u"Orbit\tStudy"_s, u"Orbit Study.html"_s,
                 u"Orbit Study-React.jsx"_s},
        NameCase{"lineBreakBetweenWords", u"Orbit\r\nStudy"_s, u"Orbit Study.html"_s,
                 u"Orbit Study-React.jsx"_s},
        NameCase{"spacesAround", u"   Tool  "_s, u"Tool.html"_s, u"Tool-React.jsx"_s},
        NameCase{"accentsDotsAndHyphens", u"Café 2.0 - final"_s, u"Café 2.0 - final.html"_s,
                 u"Café 2.0 - final-React.jsx"_s},
        NameCase{"everyForbiddenCharacter", u"a<b>c:d\"e/f\\g|h?i*j"_s,
                 u"a b c d e f g h i j.html"_s, u"a b c d e f g h i j-React.jsx"_s},
        // Format characters: a zero-width joiner and, beyond the basic plane, a language tag.
        NameCase{"formatCharacters", u"Neon\u200DGlow\U000E0001"_s, u"Neon Glow.html"_s,
                 u"Neon Glow-React.jsx"_s},
        NameCase{"unicodeSpacesCollapse", u"Wide\u00A0\u2003Gap"_s, u"Wide Gap.html"_s,
                 u"Wide Gap-React.jsx"_s},
        NameCase{"emojiStays", u"Sun 🌞"_s, u"Sun 🌞.html"_s, u"Sun 🌞-React.jsx"_s},
        // No hidden file, and nothing a command-line tool reads as an option.
        NameCase{"leadingDotsAndDashes", u"../../x"_s, u"x.html"_s, u"x-React.jsx"_s},
        NameCase{"anOption", u"--help"_s, u"help.html"_s, u"help-React.jsx"_s},
        NameCase{"onlyDots", u"..."_s, u"Untitled.html"_s, u"Untitled-React.jsx"_s}),
    CaseName());

// A location picked by the user and the location the export is expected to be written to.
struct LocationCase
{
    std::string name;
    SarnWebExportFormat format;
    QString chosen;
    QString expected;
};

void PrintTo(const LocationCase &row, std::ostream *out)
{
    *out << row.name;
}

class WebExportOutputLocation : public testing::TestWithParam<LocationCase>
{};

TEST_P(WebExportOutputLocation, carriesTheFormatsExtension)
{
    const LocationCase &row = GetParam();
    // Both sides are built with fromLocalFile, so the comparison covers characters that need
    // encoding in a URL, such as the percent sign in one of the rows.
    EXPECT_EQ(sarn::normalizedWebExportURL(QUrl::fromLocalFile(row.chosen), row.format),
              QUrl::fromLocalFile(row.expected));
}

// An extension is what follows the last dot of the file name, so "page.min.js" becomes
// "page.min.jsx". Dots in folder names do not count, nor does the leading dot of a hidden file:
// ".page" gets ".html" appended. A matching extension keeps the user's spelling, as in
// "page.HTML".
INSTANTIATE_TEST_SUITE_P(
    Choices, WebExportOutputLocation,
    testing::Values(LocationCase{"matchingExtensionIgnoresCase", SarnWebExportFormat::Html,
                                 u"/home/u/page.HTML"_s, u"/home/u/page.HTML"_s},
                    LocationCase{"otherExtensionIsReplaced", SarnWebExportFormat::Html,
                                 u"/home/u/page.txt"_s, u"/home/u/page.html"_s},
                    LocationCase{"missingExtensionIsAppended", SarnWebExportFormat::Html,
                                 u"/home/u/page"_s, u"/home/u/page.html"_s},
                    LocationCase{"reactReplacesHtml", SarnWebExportFormat::React,
                                 u"/home/u/page.html"_s, u"/home/u/page.jsx"_s},
                    LocationCase{"onlyTheLastExtensionCounts", SarnWebExportFormat::React,
                                 u"/home/u/v1.2/page.min.js"_s, u"/home/u/v1.2/page.min.jsx"_s},
                    LocationCase{"dottedFolderIsNoExtension", SarnWebExportFormat::Html,
                                 u"/home/u/v1.2/page"_s, u"/home/u/v1.2/page.html"_s},
                    LocationCase{"hiddenNameIsNoExtension", SarnWebExportFormat::Html,
                                 u"/home/u/.page"_s, u"/home/u/.page.html"_s},
                    LocationCase{"percentAndSpacesSurvive", SarnWebExportFormat::Html,
                                 u"/home/u/100% sure.txt"_s, u"/home/u/100% sure.html"_s}),
    CaseName());

struct EventCase
{
    std::string name;
    QJsonObject body;
    // True if the event should carry the request's own id, false if the message had no usable one.
    bool keepsID;
    QString content;
    // Stays nullopt when the message reports no error; an empty error text counts as none.
    std::optional<QString> errorMessage;
};

void PrintTo(const EventCase &row, std::ostream *out)
{
    *out << row.name;
}

class WebExportEventFromMessage : public testing::TestWithParam<EventCase>
{};

// A valid UUID text shared by the rows and the test body, which parses it again to compare ids.
const QString requestID = u"6f1c2d0e-3a4b-4c5d-9e8f-102132435465"_s;

TEST_P(WebExportEventFromMessage, readsTheIdTextsAndOnlyANonEmptyError)
{
    const EventCase &row = GetParam();
    const SarnWebExportEvent event = SarnWebExportEvent::fromMessage(row.body);
    // Holds even for rows without a usable id. The event then gets an id that is neither null nor
    // the request's, so it cannot be taken for the reply to that request.
    EXPECT_FALSE(event.id.isNull());
    EXPECT_EQ(event.id == QUuid::fromString(requestID), row.keepsID);
    EXPECT_EQ(event.content, row.content);
    EXPECT_EQ(event.errorMessage, row.errorMessage);
}

// Content and error are read independently, so a message with both keeps both. Values of another
// type do not fail the whole message: the number 42 as content reads as an empty text, and true as
// error reads as no error.
INSTANTIATE_TEST_SUITE_P(
    Messages, WebExportEventFromMessage,
    testing::Values(
        EventCase{"success",
                  {{u"requestID"_s, requestID},
                   {u"content"_s, u"<html>"_s},
                   {u"fileName"_s, u"a.html"_s},
                   {u"mime"_s, u"text/html"_s},
                   {u"error"_s, u""_s}},
                  true,
                  u"<html>"_s,
                  std::nullopt},
        EventCase{"errorWithContentIsAnError",
                  {{u"requestID"_s, requestID}, {u"content"_s, u"x"_s}, {u"error"_s, u"No."_s}},
                  true,
                  u"x"_s,
                  u"No."_s},
        EventCase{"missingIdMatchesNothing", {{u"content"_s, u"x"_s}}, false, u"x"_s, std::nullopt},
        EventCase{"idThatIsNoUUIDMatchesNothing",
                  {{u"requestID"_s, u"../../etc"_s}},
                  false,
                  QString(),
                  std::nullopt},
        EventCase{"textsOfAnotherTypeAreEmpty",
                  {{u"requestID"_s, requestID}, {u"content"_s, 42}, {u"error"_s, true}},
                  true,
                  QString(),
                  std::nullopt}),
    CaseName());

struct EstimateCase
{
    std::string name;
    qint64 documentBytes;
    SarnWebExportDraft draft;
    // Serves as the expected estimate and also as the input for the size text.
    qint64 size;
    QString text;
};

void PrintTo(const EstimateCase &row, std::ostream *out)
{
    *out << row.name;
}

class WebExportEstimate : public testing::TestWithParam<EstimateCase>
{};

TEST_P(WebExportEstimate, addsTheFormatsAndModesShareAndReadsAsFileSizes)
{
    const EstimateCase &row = GetParam();
    EXPECT_EQ(sarn::webExportEstimatedSize(row.documentBytes, row.draft), row.size);
    // Formats the row's size and not the computed one, so a wrong estimate does not also show up
    // as a wrong text.
    EXPECT_EQ(sarn::webExportSizeText(row.size), row.text);
}

// Drafts for the size table below. The first two use the two-argument constructor and so are in
// basic mode with a free layout.
const SarnWebExportDraft html(SarnWebExportFormat::Html, false);
const SarnWebExportDraft react(SarnWebExportFormat::React, false);
const SarnWebExportDraft advancedHtml(SarnWebExportFormat::Html, SarnWebExportMode::Advanced,
                                      SarnWebExportLayout::Free);
// Also used by the options test at the end, where it gives a value other than the default for mode
// and layout.
const SarnWebExportDraft advancedReact(SarnWebExportFormat::React, SarnWebExportMode::Advanced,
                                       SarnWebExportLayout::Locked);

// The rows add up from 24000 bytes plus the document, with 1200 more for React. Advanced mode adds
// 8000 or, for a large document, an eighth of it: 1000000 + 24000 + 125000 = 1149000, and 1150200
// with React. Those two lie on either side of a rounding step and read as 1.1 and 1.2 MB. Units
// are decimal, and 999600 reads as "1.0 MB" because it would otherwise round to 1000 KB.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WebExportEstimate,
    testing::Values(
        EstimateCase{"emptyDocument", 0, html, 24000, u"24 KB"_s},
        EstimateCase{"reactAddsItsWrapper", 0, react, 25200, u"25 KB"_s},
        EstimateCase{"advancedAddsAtLeast8KB", 0, advancedHtml, 32000, u"32 KB"_s},
        EstimateCase{"negativeCountsAsEmpty", -500, advancedHtml, 32000, u"32 KB"_s},
        EstimateCase{"aMegabyteInAdvancedMode", 1000000, advancedHtml, 1149000, u"1.1 MB"_s},
        EstimateCase{"aMegabyteInAdvancedReact", 1000000, advancedReact, 1150200, u"1.2 MB"_s},
        EstimateCase{"justUnderAMegabyteReadsInMegabytes", 975600, html, 999600, u"1.0 MB"_s},
        EstimateCase{"thirtyMegabytes", 30000000, html, 30024000, u"30.0 MB"_s}),
    CaseName());

TEST(SarnWebExportOptions, carryTheDraftsRawValues)
{
    // QJsonObject equality covers the whole object, so an additional key would fail here as well
    // as a wrong value.
    EXPECT_EQ(sarn::webExportOptions(advancedReact), QJsonObject({{u"format"_s, u"react"_s},
                                                                  {u"mode"_s, u"advanced"_s},
                                                                  {u"layout"_s, u"locked"_s}}));
}

} // namespace
