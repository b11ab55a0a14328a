/*
 * Checks how the configuration of an exported app, the draft an export starts from and the
 * manifest of a tool package are read from JSON, normalised and written back. Most reading tests
 * start from one small valid object, change a single member with withMember and pass the result to
 * read, so a failure points at that member. Two parameterised suites split bad input in two:
 * members that fall back to a default or a tidied text, and members that make reading throw. The
 * remaining tests cover the names, colours and raw values these types are built from, and round
 * trips through objects and file data.
 */
#include <document/sarndocument.h>
#include <export/standaloneconfiguration.h>
#include <support/jsonfixtures.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sarn::test::qs;
using sarn::test::rootOf;

namespace {

// The eight members a configuration file cannot do without.
const char *const kRequiredOnly =
    R"({"appName": "Orbit", "bundleIdentifier": "kelm.sarn.exported.orbit",
    "allowStillCapture": true, "allowVideoCapture": false, "overlayMode": "editable",
    "showsControlsSidebar": true, "allowsFullscreen": true, "allowsHistorySelection": true})";

// Parses the text anew on each call, so a test may change the object it gets without touching
// another test's.
QJsonObject requiredMembers()
{
    return rootOf(qs(kRequiredOnly));
}

// Works on its own copy of the object. An undefined value takes the member out, while a JSON null
// is inserted as null; the refusing cases need the two kept apart.
QJsonObject withMember(QJsonObject object, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// Throws SarnStandaloneDecodingError when a member cannot be read, so a test expecting success
// fails on the exception itself.
SarnStandaloneAppConfiguration read(const QJsonObject &object)
{
    return SarnStandaloneAppConfiguration::fromObject(object);
}

} // namespace

TEST(StandaloneConfiguration, readsTheRequiredMembersAndFillsTheDefaults)
{
    const auto config = read(requiredMembers());
    EXPECT_EQ(config.schemaVersion, 1);
    EXPECT_EQ(config.appName, u"Orbit"_s);
    EXPECT_FALSE(config.allowVideoCapture);
    EXPECT_EQ(config.overlayMode, SarnStandaloneOverlayMode::Editable);
    EXPECT_EQ(config.launchMode, SarnStandaloneLaunchMode::Editor);
    EXPECT_FALSE(config.startsFullscreen);
    EXPECT_EQ(config.appearanceModeRawValue, u"auto"_s);
    EXPECT_EQ(config.editorBackgroundModeRawValue, u"default"_s);
    EXPECT_EQ(config.editorBackgroundCustomColorHex, u"#FF2304"_s);
    EXPECT_EQ(config.iconFileName, std::nullopt);

    // Without a launchMode member the mode follows the sidebar flag: shown gives Editor, as above,
    // and hidden gives Visual.
    const auto hidden = read(withMember(requiredMembers(), u"showsControlsSidebar"_s, false));
    EXPECT_EQ(hidden.launchMode, SarnStandaloneLaunchMode::Visual);
}

// One member given as JSON text. The quotes are part of that text, so `json` must be a complete
// JSON value and not the bare word.
struct NormalisedCase
{
    const char *name;
    const char *key;
    const char *json;
    const char *expected; // the text the member reads as
};

// GoogleTest finds this overload through the type's namespace and shows the row's name in failure
// messages instead of its raw bytes.
void PrintTo(const NormalisedCase &row, std::ostream *out)
{
    *out << row.name;
}

class StandaloneConfigurationNormalising : public testing::TestWithParam<NormalisedCase>
{};

TEST_P(StandaloneConfigurationNormalising, readsTheMemberAsItsNormalisedText)
{
    const NormalisedCase &row = GetParam();
    const auto config =
        read(withMember(requiredMembers(), qs(row.key), sarn::test::json(row.json)));
    // The result is looked up in the written object rather than in a field, so one test body
    // serves both the text members and the launch mode, which is an enumeration in the
    // configuration.
    const QJsonValue written = config.jsonObject().value(qs(row.key));
    EXPECT_EQ(written.toString(), qs(row.expected));
}

// Modes match by exact spelling, so "Dark" falls back to "auto" and "grey" to "default". Colours
// are treated more freely: "  ab12cd \n" is trimmed, put in capitals and given its hash, but five
// digits are no colour and yield the default. The last row shows that a given launchMode stands
// even though the sidebar is shown. The row names become test names, so they must be unique and
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Members, StandaloneConfigurationNormalising,
    testing::Values(
        NormalisedCase{"darkInCapitals", "appearanceModeRawValue", R"("Dark")", "auto"},
        NormalisedCase{"light", "appearanceModeRawValue", R"("light")", "light"},
        NormalisedCase{"greyIsNoMode", "editorBackgroundModeRawValue", R"("grey")", "default"},
        NormalisedCase{"gray", "editorBackgroundModeRawValue", R"("gray")", "gray"},
        NormalisedCase{"colourInSpaces", "editorBackgroundCustomColorHex", R"("  ab12cd \n")",
                       "#AB12CD"},
        NormalisedCase{"fiveDigits", "editorBackgroundCustomColorHex", R"("#AB12C")", "#FF2304"},
        NormalisedCase{"visualWithSidebar", "launchMode", R"("visual")", "visual"}),
    [](const auto &row) { return std::string(row.param.name); });

struct FailingCase
{
    const char *name;
    const char *key;
    const char *json; // "undefined" removes the member
};

void PrintTo(const FailingCase &row, std::ostream *out)
{
    *out << row.name;
}

class StandaloneConfigurationRefusing : public testing::TestWithParam<FailingCase>
{};

// Uses try and catch instead of EXPECT_THROW because the message matters too: it has to contain
// the member's key. FAIL() returns from the test rather than throwing, so the handler below does
// not swallow it.
TEST_P(StandaloneConfigurationRefusing, throwsNamingTheMember)
{
    const FailingCase &row = GetParam();
    // JSON has no word for an absent value, so "undefined" is caught here before the parser would
    // see it.
    const QJsonValue value = qstrcmp(row.json, "undefined") == 0 ? QJsonValue(QJsonValue::Undefined)
                                                                 : sarn::test::json(row.json);
    try {
        read(withMember(requiredMembers(), qs(row.key), value));
        FAIL() << "read a configuration";
    } catch (const SarnStandaloneDecodingError &error) {
        EXPECT_TRUE(error.message.contains(qs(row.key))) << error.message.toStdString();
    }
}

// Unlike the appearance and background texts, an unknown overlay or launch mode is refused and not
// replaced by a default. Types are not converted either: 1 is no flag, the text "false" is no
// flag, and 1.5 is no schema version. Optional members are held to this as well once they are
// present with a value.
INSTANTIATE_TEST_SUITE_P(
    Members, StandaloneConfigurationRefusing,
    testing::Values(FailingCase{"missingAppName", "appName", "undefined"},
                    FailingCase{"nullAppName", "appName", "null"},
                    FailingCase{"overlayInCapitals", "overlayMode", R"("Locked")"},
                    FailingCase{"unknownLaunchMode", "launchMode", R"("fullscreen")"},
                    FailingCase{"flagAsNumber", "allowStillCapture", "1"},
                    FailingCase{"optionalFlagAsText", "startsFullscreen", R"("false")"},
                    FailingCase{"fractionalSchema", "schemaVersion", "1.5"},
                    FailingCase{"iconAsNumber", "iconFileName", "3"}),
    [](const auto &row) { return std::string(row.param.name); });

// Null counts as absent only for members that may be missing: schemaVersion falls back to 1 here,
// while a null appName is among the refused cases.
TEST(StandaloneConfiguration, readsNullAsAbsentAndIgnoresUnknownMembers)
{
    QJsonObject object = requiredMembers();
    object.insert(u"iconFileName"_s, QJsonValue::Null);
    object.insert(u"schemaVersion"_s, QJsonValue::Null);
    object.insert(u"futureOption"_s, u"on"_s);
    const auto config = read(object);
    EXPECT_EQ(config.iconFileName, std::nullopt);
    EXPECT_EQ(config.schemaVersion, 1);
}

// Building from arguments follows the rules of reading: "Light" becomes "auto" for its capital,
// the colour gains capitals, and the Editor mode passed in comes out as Visual.
TEST(StandaloneConfiguration, initialiserNormalisesLikeReading)
{
    const auto config = SarnStandaloneAppConfiguration::make(
        3, u" Name "_s, u"id"_s, false, false, SarnStandaloneOverlayMode::Remove, false,
        SarnStandaloneLaunchMode::Editor, true, false, true, u"Light"_s, u"black"_s, u"#0a0b0c"_s,
        u"icon.png"_s);
    EXPECT_EQ(config.launchMode, SarnStandaloneLaunchMode::Visual);
    EXPECT_EQ(config.appearanceModeRawValue, u"auto"_s);
    EXPECT_EQ(config.editorBackgroundModeRawValue, u"black"_s);
    EXPECT_EQ(config.editorBackgroundCustomColorHex, u"#0A0B0C"_s);
    // Names, identifiers and the schema are kept as given.
    EXPECT_EQ(config.appName, u" Name "_s);
    EXPECT_EQ(config.schemaVersion, 3);
    EXPECT_FALSE(config.allowsAnyCapture());
}

// The count of 14 leaves out the icon, so a new member that is always written changes it. Reading
// the object back must give an equal configuration, which shows that no member is lost on the way.
TEST(StandaloneConfiguration, writesEveryMemberAndLeavesOutAnAbsentIcon)
{
    auto config = SarnStandaloneAppConfiguration::defaultConfiguration(u"Orbit/Lab"_s);
    const QJsonObject written = config.jsonObject();
    EXPECT_EQ(written.size(), 14);
    EXPECT_FALSE(written.contains(u"iconFileName"_s));
    EXPECT_EQ(written.value(u"overlayMode"_s), QJsonValue(u"locked"_s));
    EXPECT_EQ(read(written), config);

    const auto data = config.jsonFileData();
    ASSERT_TRUE(data);
    // Looks at the bytes, since a parser would hide the difference: the slash must stand
    // unescaped, not as "\/".
    EXPECT_TRUE(data->contains("\"appName\": \"Orbit/Lab\"")) << data->toStdString();
    // allowStillCapture before appName shows that the keys are not written in the order name
    // first.
    EXPECT_LT(data->indexOf("allowStillCapture"), data->indexOf("appName"));

    // Repeats the round trip with the optional icon present, this time through file data instead
    // of an object.
    config.iconFileName = u"AppIcon.png"_s;
    EXPECT_EQ(SarnStandaloneAppConfiguration::fromJsonData(*config.jsonFileData()), config);
}

// Surrounding white space goes, one hash may lead, and exactly six hexadecimal digits must remain.
// "#abc" is not widened to six digits, and "##ff2304" fails because just one hash is taken off.
// Text that fails gives nullopt, leaving the choice of a default to the caller.
TEST(StandaloneConfiguration, colourHexAcceptsSixDigitsWithOneOptionalHash)
{
    const struct
    {
        const char *text;
        std::optional<QString> expected;
    } rows[] = {
        {"ff2304", u"#FF2304"_s},   {" #ff2304\n", u"#FF2304"_s}, {"#abc", std::nullopt},
        {"##ff2304", std::nullopt}, {"ff23g4", std::nullopt},     {"", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SarnStandaloneAppConfiguration::normalizedColorHex(qs(row.text)), row.expected)
            << row.text;
}

// The name is resolved first and the identifier made from the result, so a blank name gives "Sarn
// Tool" and then "sarn-tool". In the identifier letters turn small, each run of other characters
// becomes one dash, and dashes at the ends go: "My Tool 2.0!" ends as "my-tool-2-0". Accented
// letters count as letters. When nothing is left, as with "?!.,", the last part is "tool".
TEST(StandaloneConfiguration, namesResolveAndBecomeBundleIdentifiers)
{
    const struct
    {
        const char *name;
        const char *resolved;
        const char *identifier;
    } rows[] = {
        {"My Tool 2.0!", "My Tool 2.0!", "kelm.sarn.exported.my-tool-2-0"},
        {"  \n ", "Sarn Tool", "kelm.sarn.exported.sarn-tool"},
        {"?!.,", "?!.,", "kelm.sarn.exported.tool"},
        {"--A--", "--A--", "kelm.sarn.exported.a"},
        {"Café Über", "Café Über", "kelm.sarn.exported.café-über"},
        {"a__b", "a__b", "kelm.sarn.exported.a-b"},
    };
    for (const auto &row : rows) {
        const QString resolved = SarnStandaloneAppConfiguration::resolvedAppName(qs(row.name));
        EXPECT_EQ(resolved, qs(row.resolved));
        EXPECT_EQ(SarnStandaloneAppConfiguration::defaultBundleIdentifier(resolved),
                  qs(row.identifier));
    }
    // Without a trim first, trailing spaces become a dash that the final trim removes.
    EXPECT_EQ(SarnStandaloneAppConfiguration::defaultBundleIdentifier(u"Tool  "_s),
              u"kelm.sarn.exported.tool"_s);
}

// A null document is allowed and gives the unnamed draft.
TEST(StandaloneExportDraft, startsFromTheDocumentTitleOrAnUnnamedTool)
{
    const auto unnamed = SarnStandaloneExportDraft::defaultDraft(nullptr);
    EXPECT_EQ(unnamed.configuration.appName, u"Sarn Tool"_s);
    EXPECT_EQ(unnamed.configuration.bundleIdentifier, u"kelm.sarn.exported.sarn-tool"_s);
    EXPECT_EQ(unnamed.iconURL, std::nullopt);
    EXPECT_EQ(unnamed.distributionFormat, SarnStandaloneDistributionFormat::Zip);

    const SarnDocument document = SarnDocument::fromData(
        "{}", QUrl::fromLocalFile(u"/tmp/Wave Field.sarn"_s), SarnDocumentSource::local());
    const auto draft = SarnStandaloneExportDraft::defaultDraft(&document);
    // Compared with displayTitle() and not with a fixed text, so this test does not depend on how
    // a document derives its title.
    EXPECT_EQ(draft.configuration.appName, document.displayTitle());
    EXPECT_NE(draft, unnamed);
}

// The loops run over the published lists, so a mode or format added to a list is checked without a
// change here. The refusals below show that neither case nor surrounding space is forgiven.
TEST(StandaloneEnumerations, buildOnlyFromExactRawValues)
{
    for (const auto mode : sarn::standaloneOverlayModes())
        EXPECT_EQ(
            sarn::standaloneOverlayModeFromRawValue(sarn::standaloneOverlayModeRawValue(mode)),
            mode);
    for (const auto format : sarn::standaloneDistributionFormats())
        EXPECT_EQ(sarn::standaloneDistributionFormatFromRawValue(
                      sarn::standaloneDistributionFormatRawValue(format)),
                  format);
    EXPECT_EQ(sarn::standaloneLaunchModeFromRawValue(u"Visual"_s), std::nullopt);
    EXPECT_EQ(sarn::standaloneOverlayModeFromRawValue(u" locked"_s), std::nullopt);
    EXPECT_EQ(sarn::standaloneDistributionFormatFromRawValue(u"ZIP"_s), std::nullopt);
    EXPECT_EQ(sarn::standaloneLaunchModeDetail(SarnStandaloneLaunchMode::Editor),
              u"Start with the controls sidebar open."_s);
}

// The icon's name is written twice, at the top of the manifest and inside its configuration, and
// both must agree. Without an icon the top-level key is left out altogether, not written as null.
TEST(ToolPackageManifest, carriesTheConfigurationAndItsIcon)
{
    auto config = SarnStandaloneAppConfiguration::defaultConfiguration(u"Orbit"_s);
    EXPECT_FALSE(
        SarnToolPackageManifest::forConfiguration(config).jsonObject().contains(u"iconFileName"_s));

    config.iconFileName = u"AppIcon.png"_s;
    const auto manifest = SarnToolPackageManifest::forConfiguration(config);
    const QJsonObject written = manifest.jsonObject();
    EXPECT_EQ(written.value(u"iconFileName"_s), QJsonValue(u"AppIcon.png"_s));
    EXPECT_EQ(written.value(u"configuration"_s).toObject().value(u"iconFileName"_s),
              QJsonValue(u"AppIcon.png"_s));
    EXPECT_EQ(written.value(u"packageKind"_s), QJsonValue(u"kelm.sarn.tool"_s));
    EXPECT_EQ(written.value(u"documentFileName"_s), QJsonValue(u"Embedded.sarn"_s));
    EXPECT_EQ(SarnToolPackageManifest::fromJsonData(*manifest.jsonFileData()), manifest);
}

// An unfamiliar schema number or package kind does not stop reading, and the number is kept as
// found. What is refused is a missing displayName, a configuration that lacks its own required
// members, and data whose top level is no object.
TEST(ToolPackageManifest, readsWhatItNeedsAndChecksNoKindOrSchema)
{
    QJsonObject object = SarnToolPackageManifest::forConfiguration(
                             SarnStandaloneAppConfiguration::defaultConfiguration(u"Orbit"_s))
                             .jsonObject();
    object.insert(u"schemaVersion"_s, 7);
    object.insert(u"packageKind"_s, u"other.kind"_s);
    const auto manifest = SarnToolPackageManifest::fromObject(object);
    EXPECT_EQ(manifest.schemaVersion, 7);
    EXPECT_EQ(manifest.iconFileName, std::nullopt);

    // Each refusal starts from a copy of the object just read with success, so the one change made
    // to it is the cause of the exception.
    QJsonObject nameless = object;
    nameless.remove(u"displayName"_s);
    EXPECT_THROW(SarnToolPackageManifest::fromObject(nameless), SarnStandaloneDecodingError);

    QJsonObject badConfiguration = object;
    // Replaces the whole configuration, leaving appName as its only member; the rules for reading
    // a configuration by itself hold inside a manifest too.
    badConfiguration.insert(u"configuration"_s, QJsonObject{{u"appName"_s, u"x"_s}});
    EXPECT_THROW(SarnToolPackageManifest::fromObject(badConfiguration),
                 SarnStandaloneDecodingError);
    EXPECT_THROW(SarnToolPackageManifest::fromJsonData("[1]"), SarnStandaloneDecodingError);
}
