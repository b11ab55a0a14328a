/*
 * Feeds small JSON documents to the static functions of SarnSessionMetadata and compares the
 * results with expected values, mostly row by row from tables. The helpers at the top turn
 * literals into JSON objects, optional metadata and parsed sessions, and flatten a history into
 * short strings, so a row can hold plain text and a failure prints its input. The first tests go
 * through parse() for errors, defaults, names and ratios. The later ones also call the steps
 * separately: picking the active history entry, laying its state over the root, finding metadata
 * embedded in the code, and choosing a schema or capability from it. Many fixtures carry a "from"
 * member that names the place a value was taken from, so a wrong source shows up as a wrong word.
 */
#include "support/jsonfixtures.h"

#include <document/documenterror.h>
#include <document/jsontext.h>
#include <document/sessionmetadata.h>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

using Kind = SarnDocumentReadError::Kind;

namespace {

using sarn::test::qs;

// A literal that isn't an object is reported as a failure but doesn't stop the test: toObject()
// then returns an empty object and the caller carries on with it.
QJsonObject object(const char *json)
{
    const QJsonValue value = sarn::parseJson(QByteArray(json));
    EXPECT_TRUE(value.isObject()) << json;
    return value.toObject();
}

// Wraps the object in an optional, the form in which embedded metadata is handed to
// toolSchemaObject() and capabilityObject(), where std::nullopt stands for none found.
std::optional<QJsonObject> metadata(const char *json)
{
    return object(json);
}

// Returns Undefined both for an empty optional and for an object without "from". Neither equals a
// string, so comparing the result with an expected word fails cleanly instead of dereferencing an
// empty optional.
QJsonValue mark(const std::optional<QJsonObject> &capability)
{
    return capability ? capability->value(u"from") : QJsonValue(QJsonValue::Undefined);
}

SarnSessionMetadata parsed(const char *json, const char *fileName = "Tool.sarn")
{
    return SarnSessionMetadata::parse(qs(json), qs(fileName));
}

// What the session shows of its versions, newest first: "id#number" with a "*" on the active one.
QStringList versionSummary(const SarnSessionMetadata &session)
{
    QStringList summary;
    for (const SarnHistoryVersion &version : session.historyVersions) {
        summary.append(version.id + u'#' + QString::number(version.versionNumber) +
                       (version.isActive ? u"*"_s : QString()));
    }
    return summary;
}

// A script element holding embedded metadata, written the usual way.
QString script(const char *json)
{
    // The order of the attributes matters: embeddedMetadata() is expected to find nothing when
    // type comes before id, so swapping them here would break the tests that build their code with
    // this helper.
    return uR"(<script id="sarn-metadata" type="application/json">)"_s + qs(json) + u"</script>"_s;
}

} // namespace

// An array at the root is told apart from the rest as InvalidRoot. Scalars such as 1 or null are
// well-formed JSON, yet they count as NotJSON along with broken text, and so does 1e999, which is
// beyond the range of a double.
TEST(SessionMetadataParse, refusesTextsThatAreNotJSONObjects)
{
    const struct
    {
        const char *text;
        Kind kind;
    } cases[] = {
        {"[]", Kind::InvalidRoot}, {"[{}]", Kind::InvalidRoot}, {"", Kind::NotJSON},
        {"1", Kind::NotJSON},      {"\"text\"", Kind::NotJSON}, {"{", Kind::NotJSON},
        {"{} {}", Kind::NotJSON},  {"null", Kind::NotJSON},     {R"({"a":1e999})", Kind::NotJSON},
        {"  \n", Kind::NotJSON},
    };
    for (const auto &row : cases) {
        try {
            SarnSessionMetadata::parse(qs(row.text), u"Tool.sarn"_s);
            // Reached only when parse() returns normally. Without it, a text that is wrongly
            // accepted would pass unnoticed, because the checks sit in the catch block.
            ADD_FAILURE() << "no error for " << row.text;
        } catch (const SarnDocumentReadError &error) {
            EXPECT_EQ(error.kind(), row.kind) << row.text;
            // Both kinds share one message, so only kind() tells them apart.
            EXPECT_EQ(error.message(), u"This file doesn't look like a Sarn session."_s)
                << row.text;
        }
    }
}

TEST(SessionMetadataParse, readsAnEmptyObjectWithEveryDefault)
{
    const SarnSessionMetadata session = parsed("{}", "My Tool.sarn");
    EXPECT_EQ(session.fileBaseName, u"My Tool"_s);
    EXPECT_EQ(session.ratio, u"free"_s);
    EXPECT_DOUBLE_EQ(session.aspectRatio, 16.0 / 9.0);
    EXPECT_TRUE(session.historyVersions.isEmpty());
    EXPECT_EQ(session.activeHistoryVersionID, std::nullopt);
    EXPECT_TRUE(session.controls.isEmpty());
    // Parsing the same input twice must give equal sessions, which also exercises operator== on
    // empty lists and on an unset active version.
    EXPECT_EQ(session, parsed("{}", "My Tool.sarn"));
}

// The ending is removed repeatedly and with regard to case: "a.sarn.sarn" gives "a", while
// "x.SARN" stays whole. A blank name in the document gives "Untitled" and does not fall back to
// the file name; an object in its place does fall back. A number is taken as its text, so 12
// becomes "12".
TEST(SessionMetadataParse, takesTheBaseNameFromTheDocumentElseFromTheFileName)
{
    const struct
    {
        const char *json;
        const char *fileName;
        const char *baseName;
    } cases[] = {
        {"{}", "My Tool.sarn", "My Tool"},
        {"{}", "a.sarn.sarn", "a"},
        {"{}", "x.SARN", "x.SARN"},
        {"{}", "plain", "plain"},
        {"{}", "", "Untitled"},
        {"{}", ".sarn", "Untitled"},
        {R"({"fileBaseName":"   "})", "Tool.sarn", "Untitled"},
        {R"({"fileBaseName":" Named \n"})", "Tool.sarn", "Named"},
        {R"({"fileBaseName":12})", "Tool.sarn", "12"},
        {R"({"fileBaseName":{"a":1}})", "Tool.sarn", "Tool"},
        // Not a version state key: the active entry cannot rename the tool.
        {R"({"fileBaseName":"Root","history":[{"fileBaseName":"Entry"}]})", "Tool.sarn", "Root"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(parsed(row.json, row.fileName).fileBaseName, qs(row.baseName))
            << row.json << " / " << row.fileName;
}

// The text and the number can part ways. " 16:9 " is trimmed and its colon becomes a slash, and A3
// turns into 297/420. Text that yields no usable pair, such as "4 / 3" or "3/2/1", is kept as
// written while the aspect ratio falls back to 16/9. Empty parts are skipped, so "//4//3/" still
// gives 4/3.
TEST(SessionMetadataParse, readsTheRatioFromACustomResolutionElseFromTheRatioText)
{
    const struct
    {
        const char *json;
        const char *ratio;
        // For a custom resolution this comes from the sides as stored, whereas the text drops
        // their fractions: a width of 1920.7 reads "1920/1080" but divides as 1920.7 / 1080. With
        // 1e18 over 1e-300 the quotient would be 1e318, more than a double can hold, so the ratio
        // member is used instead.
        double aspectRatio;
    } cases[] = {
        {R"({"ratio":" 16:9 "})", "16/9", 16.0 / 9.0},
        {R"({"ratio":"A3"})", "297/420", 297.0 / 420.0},
        {R"({"ratio":"4 / 3"})", "4 / 3", 16.0 / 9.0},
        {R"({"ratio":"1/0"})", "1/0", 16.0 / 9.0},
        {R"({"ratio":"3/2/1"})", "3/2/1", 16.0 / 9.0},
        {R"({"ratio":"free"})", "free", 16.0 / 9.0},
        {R"({"ratio":"a4"})", "a4", 16.0 / 9.0},
        {R"({"ratio":"   "})", "free", 16.0 / 9.0},
        {R"({"ratio":"//4//3/"})", "//4//3/", 4.0 / 3.0},
        {R"({"ratio":"1:1"})", "1/1", 1.0},
        {R"({"ratio":2})", "2", 16.0 / 9.0},
        {R"({"ratio":"-4/3"})", "-4/3", 16.0 / 9.0},
        {R"({"ratio":"4/3","resolution":{"mode":"custom","width":1920.7,"height":"1080"}})",
         "1920/1080", 1920.7 / 1080.0},
        {R"({"ratio":"4/3","resolution":{"mode":" custom ","width":800,"height":600}})", "800/600",
         800.0 / 600.0},
        {R"({"ratio":"4/3","resolution":{"mode":"Custom","width":1920,"height":1080}})", "4/3",
         4.0 / 3.0},
        {R"({"ratio":"4/3","resolution":{"mode":"custom","width":1920,"height":0}})", "4/3",
         4.0 / 3.0},
        {R"({"ratio":"4/3","resolution":{"mode":"custom","width":1920}})", "4/3", 4.0 / 3.0},
        {R"({"ratio":"4/3","resolution":{"mode":"custom","width":"inf","height":1080}})", "4/3",
         4.0 / 3.0},
        {R"({"ratio":"4/3","resolution":{"mode":"auto","width":1920,"height":1080}})", "4/3",
         4.0 / 3.0},
        {R"({"ratio":"4/3","resolution":[1920,1080]})", "4/3", 4.0 / 3.0},
        // Sides beyond any whole number the ratio text can hold count as missing.
        {R"({"ratio":"4/3","resolution":{"mode":"custom","width":1e300,"height":1080}})", "4/3",
         4.0 / 3.0},
        {R"({"ratio":"4/3","resolution":{"mode":"custom","width":1e18,"height":1e-300}})", "4/3",
         4.0 / 3.0},
    };
    for (const auto &row : cases) {
        const SarnSessionMetadata session = parsed(row.json);
        EXPECT_EQ(session.ratio, qs(row.ratio)) << row.json;
        EXPECT_DOUBLE_EQ(session.aspectRatio, row.aspectRatio) << row.json;
    }
}

// The active id is trimmed before matching but compared with regard to case: " b\n" finds b, "B"
// does not. When nothing matches, or the id is null or absent, the last entry in the document is
// active, here c.
TEST(SessionMetadataHistory, listsVersionsNewestFirstWithOnlyTheActiveOneMarked)
{
    const char *history = R"("history":[{"id":"a","ratio":"1:1"},{"id":"b","ratio":"4:3"},
                                          {"id":"c","ratio":"21:9"}])";
    const struct
    {
        // Each non-empty value must end in its own comma, since the pieces are simply joined: "b"
        // gives {"ratio":"free","activeVersionId":"b","history":[...]}.
        const char *activeVersionId; // the member written before "history", or nothing
        const char *active;
        const char *ratio;
    } cases[] = {
        {R"("activeVersionId":"b",)", "b", "4/3"},    {R"("activeVersionId":" b\n",)", "b", "4/3"},
        {R"("activeVersionId":"zzz",)", "c", "21/9"}, {R"("activeVersionId":"B",)", "c", "21/9"},
        {R"("activeVersionId":null,)", "c", "21/9"},  {"", "c", "21/9"},
    };
    for (const auto &row : cases) {
        const QByteArray json =
            QByteArray(R"({"ratio":"free",)") + row.activeVersionId + history + QByteArray("}");
        const SarnSessionMetadata session = parsed(json.constData());
        QStringList expected = {u"c#3"_s, u"b#2"_s, u"a#1"_s};
        // Adds the star to the one string that belongs to the active id: for b, "b#2" matches and
        // becomes "b#2*". The id goes into the pattern unescaped, which works as long as the table
        // uses plain letters.
        expected.replaceInStrings(QRegularExpression(u"^("_s + qs(row.active) + u"#\\d)$"_s),
                                  u"\\1*"_s);
        EXPECT_EQ(versionSummary(session), expected) << json.constData();
        EXPECT_EQ(session.activeHistoryVersionID, qs(row.active)) << json.constData();
        // The root says "free", so any other ratio proves that the active entry's value has
        // replaced it.
        EXPECT_EQ(session.ratio, qs(row.ratio)) << json.constData();
    }
}

// Numbers and booleans serve as ids through their text: 7 becomes "7", 2.5 becomes "2.5" and true
// becomes "1". Null, an object or no id gives "version-" plus the position counted from one. The
// numeric activeVersionId 7 is converted in the same way, so it matches the third entry.
TEST(SessionMetadataHistory, identifiesEntriesByTheirTrimmedIdOrTheirPosition)
{
    const SarnSessionMetadata session = parsed(R"({"activeVersionId":7,"history":[
        {}, {"id":" x "}, {"id":7}, {"id":2.5}, {"id":null}, {"id":{"a":1}}, {"id":""},
        {"id":true}]})");
    EXPECT_EQ(versionSummary(session),
              (QStringList{u"1#8"_s, u"#7"_s, u"version-6#6"_s, u"version-5#5"_s, u"2.5#4"_s,
                           u"7#3*"_s, u"x#2"_s, u"version-1#1"_s}));

    const QJsonObject root = object(R"({"activeVersionId":"x","history":[{"id":" x "},{}]})");
    EXPECT_EQ(SarnSessionMetadata::activeHistoryVersionIDOf(root), u"x"_s);
    // The index counts from zero in document order, oldest first. It is not a row of
    // historyVersions, which runs the other way: here entry 0 would be the last row.
    EXPECT_EQ(SarnSessionMetadata::activeHistoryIndex(root), 0);
    EXPECT_EQ(SarnSessionMetadata::historyEntryID(object(R"({"id":" x "})"), 0), u"x"_s);
    EXPECT_EQ(SarnSessionMetadata::historyEntryID(object("{}"), 4), u"version-5"_s);
    // Without an id of its own, the last entry is named by its position.
    EXPECT_EQ(SarnSessionMetadata::activeHistoryVersionIDOf(
                  object(R"({"activeVersionId":"zzz","history":[{"id":"a"},{}]})")),
              u"version-2"_s);
    // A name made from the position can be selected like a stored one. The first entry is chosen
    // here, although the fallback would have given the last, "version-2".
    EXPECT_EQ(SarnSessionMetadata::activeHistoryVersionIDOf(
                  object(R"({"activeVersionId":"version-1","history":[{},{}]})")),
              u"version-1"_s);
}

// First means first in the document, so of the two entries whose trimmed id is "a" the older one,
// number 1, is active, and it appears last in the list. The ratio 1/1 confirms that the state
// comes from that same entry and not from the 4:3 one.
TEST(SessionMetadataHistory, marksOnlyTheFirstOfRepeatedIdentifiersActive)
{
    const SarnSessionMetadata session = parsed(R"({"activeVersionId":"a","history":[
        {"id":"a","ratio":"1:1"},{"id":"b"},{"id":" a ","ratio":"4:3"}]})");
    EXPECT_EQ(versionSummary(session), (QStringList{u"a#3"_s, u"b#2"_s, u"a#1*"_s}));
    EXPECT_EQ(session.ratio, u"1/1"_s);
}

TEST(SessionMetadataHistory, fillsMissingEntryFieldsAndTrimsTheRest)
{
    const SarnSessionMetadata session = parsed(R"({"history":[{},
        {"id":"b","title":" Sketch ","time":" 10:42 ","thumbnail":" data:image/png;base64,AA "},
        {"title":3,"time":null,"thumbnail":null}]})");
    // Fatal on purpose, because the loop below indexes three rows.
    ASSERT_EQ(session.historyVersions.size(), 3);
    // Rows run newest first, so the third entry of the document comes first. It is active because
    // no activeVersionId is given. Its numeric title becomes "3", while the null time and
    // thumbnail are treated like absent ones.
    const SarnHistoryVersion expected[] = {
        {u"version-3"_s, u"3"_s, u"Saved version"_s, 3, true, std::nullopt},
        {u"b"_s, u"Sketch"_s, u"10:42"_s, 2, false, u"data:image/png;base64,AA"_s},
        {u"version-1"_s, u"Version 1"_s, u"Saved version"_s, 1, false, std::nullopt},
    };
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(session.historyVersions.at(i), expected[i]) << "row " << i;
}

// A single element that isn't an object discards the whole list: in the second case entry "a"
// matches the active id, yet its 1:1 ratio is not used and the root's 4:3 stays. Without a usable
// history, activeVersionObject() returns the root unchanged.
TEST(SessionMetadataHistory, ignoresHistoriesThatAreNotNonEmptyListsOfObjects)
{
    for (const char *history : {R"([1])", R"([{"id":"a","ratio":"1:1"},2])", R"([])", R"({})",
                                R"("a")", R"(null)", R"([[{"ratio":"1:1"}]])"}) {
        const QByteArray json = QByteArray(R"({"activeVersionId":"a","ratio":"4:3","history":)") +
                                history + QByteArray("}");
        const QJsonObject root = object(json.constData());
        const SarnSessionMetadata session = parsed(json.constData());
        EXPECT_TRUE(session.historyVersions.isEmpty()) << history;
        EXPECT_EQ(session.activeHistoryVersionID, std::nullopt) << history;
        EXPECT_EQ(session.ratio, u"4/3"_s) << history;
        EXPECT_EQ(SarnSessionMetadata::activeVersionObject(root), root) << history;
        EXPECT_EQ(SarnSessionMetadata::activeHistoryIndex(root), std::nullopt) << history;
    }
}

// Root and entry both hold a title, a base name, an active id and a history, with different
// values, so that an entry member outside the state keys would show if it leaked into the result.
TEST(SessionMetadataActiveVersion, laysOnlyTheStateKeysOfTheActiveEntryOverTheRoot)
{
    QJsonObject entry{{u"id"_s, u"b"_s},
                      {u"title"_s, u"Entry title"_s},
                      {u"fileBaseName"_s, u"Entry"_s},
                      {u"thumbnail"_s, u"entry-thumbnail"_s},
                      {u"activeVersionId"_s, u"other"_s},
                      {u"history"_s, QJsonArray()}};
    QJsonObject root{{u"title"_s, u"Root title"_s},
                     {u"fileBaseName"_s, u"Root"_s},
                     {u"unknownKey"_s, 1},
                     {u"activeVersionId"_s, u"b"_s}};
    // Every state key gets a different text on each side, "entry ..." against "root ...", so a key
    // taken from the wrong object can't go unnoticed.
    for (const QString &key : SarnSessionMetadata::versionStateKeys()) {
        entry.insert(key, QString(u"entry "_s + key));
        root.insert(key, QString(u"root "_s + key));
    }
    // A stored null overrides too.
    entry.insert(u"cfg"_s, QJsonValue::Null);
    const QJsonObject older{{u"id"_s, u"a"_s}, {u"code"_s, u"older code"_s}};
    // Must come after the last change to the entry: the array stores a copy, so later inserts into
    // entry would not reach the root.
    root.insert(u"history"_s, QJsonArray{older, entry});

    // Input and expectation are built from the same key list, so a key dropped from it would leave
    // the comparison below passing. The fixed count catches that, and has to change along with the
    // list.
    ASSERT_EQ(SarnSessionMetadata::versionStateKeys().size(), 19);
    QJsonObject expected = root;
    for (const QString &key : SarnSessionMetadata::versionStateKeys())
        expected.insert(key, entry.value(key));
    EXPECT_EQ(SarnSessionMetadata::activeVersionObject(root), expected);

    // An entry holding only some keys leaves the others to the root.
    root.insert(u"activeVersionId"_s, u"a"_s);
    // Starts again from the changed root, so the state keys return to their "root ..." texts. Only
    // code is replaced; the id of the older entry must not appear in the result.
    expected = root;
    expected.insert(u"code"_s, u"older code"_s);
    EXPECT_EQ(SarnSessionMetadata::activeVersionObject(root), expected);
}

// The search stops at the first matching script: if its content is broken, a valid second one is
// not tried. Letter case of tag, attribute names and type is ignored, and single quotes and extra
// attributes are accepted. An unclosed element, a list, or text after the object gives no
// metadata.
TEST(SessionMetadataEmbedded, readsTheFirstMatchingMetadataScriptOnly)
{
    const struct
    {
        QString code;
        const char *from; // the "from" of the metadata found, or nullptr for none
    } cases[] = {
        {script(R"({"from":"first"})") + script(R"({"from":"second"})"), "first"},
        {u"<html><body>"_s + script(R"({"from":"body"})") + u"</body></html>"_s, "body"},
        {uR"(<SCRIPT data-x="1" ID='sarn-metadata' class="m" TYPE='Application/JSON'>
            {"from":"loose"}
            </Script>)"_s,
         "loose"},
        {script(R"({"from":"broken")") + script(R"({"from":"second"})"), nullptr},
        {uR"(<script type="application/json" id="sarn-metadata">{"from":"x"}</script>)"_s, nullptr},
        {uR"(<script id="other" type="application/json">{"from":"x"}</script>)"_s, nullptr},
        {uR"(<script id="sarn-metadata" type="application/json">{"from":"x"})"_s, nullptr},
        {script(""), nullptr},
        {script(R"([{"from":"list"}])"), nullptr},
        {script(R"({"from":"x"} trailing)"), nullptr},
        {u"<html></html>"_s, nullptr},
        {QString(), nullptr},
    };
    for (const auto &row : cases) {
        const auto found = SarnSessionMetadata::embeddedMetadata(row.code);
        if (row.from)
            EXPECT_EQ(mark(found), qs(row.from)) << row.code.toStdString();
        else
            EXPECT_EQ(found, std::nullopt) << row.code.toStdString();
    }
    EXPECT_EQ(SarnSessionMetadata::embeddedMetadata(std::nullopt), std::nullopt);
}

// Sources are tried in order: an object under toolSchema in the metadata, then the metadata itself
// if its controls are an array, then the document's toolSchema. In the third row toolSchema is an
// array and controls an object, so both metadata sources drop out and the document wins.
TEST(SessionMetadataEmbedded, takesTheToolSchemaFromTheMetadataBeforeTheDocument)
{
    const char *documentSchema = R"({"toolSchema":{"from":"document"}})";
    const struct
    {
        const char *activeVersion;
        const char *embedded; // nullptr for no metadata
        const char *from;     // nullptr for no schema
    } cases[] = {
        {documentSchema, R"({"toolSchema":{"from":"embedded"},"controls":[]})", "embedded"},
        {documentSchema, R"({"from":"metadata","controls":[]})", "metadata"},
        {documentSchema, R"({"toolSchema":[1],"controls":{},"from":"metadata"})", "document"},
        {documentSchema, R"({"from":"metadata"})", "document"},
        {documentSchema, nullptr, "document"},
        {R"({"toolSchema":[1]})", nullptr, nullptr},
        {"{}", R"({"toolSchema":"x"})", nullptr},
    };
    for (const auto &row : cases) {
        const auto embedded = row.embedded ? metadata(row.embedded) : std::nullopt;
        const auto schema =
            SarnSessionMetadata::toolSchemaObject(object(row.activeVersion), embedded);
        // row.embedded can be null in the messages below; GoogleTest prints a null pointer as
        // "(null)".
        if (row.from)
            EXPECT_EQ(mark(schema), qs(row.from)) << row.activeVersion << " / " << row.embedded;
        else
            EXPECT_EQ(schema, std::nullopt) << row.activeVersion << " / " << row.embedded;
    }
}

// Three places offer a control under different keys: size in the root's code, color in the root's
// toolSchema, speed in the entry's code. The sole entry is active by default and its code replaces
// the root's, and embedded metadata goes before toolSchema, so speed is the one expected.
TEST(SessionMetadataEmbedded, readsControlsFromTheSchemaOfTheActiveVersionsCode)
{
    QJsonObject entry{
        {u"id"_s, u"b"_s},
        {u"code"_s, script(R"({"controls":[{"key":"speed","type":"slider"}]})")},
    };
    const QJsonObject root{
        {u"code"_s, script(R"({"controls":[{"key":"size","type":"slider"}]})")},
        {u"toolSchema"_s,
         QJsonObject{{u"controls"_s,
                      QJsonArray{QJsonObject{{u"key"_s, u"color"_s}, {u"type"_s, u"color"_s}}}}}},
        {u"history"_s, QJsonArray{entry}},
    };
    const auto text = sarn::compactJsonText(root);
    // Fatal, because the text is dereferenced just below.
    ASSERT_TRUE(text);
    const SarnSessionMetadata session = SarnSessionMetadata::parse(*text, u"Tool.sarn"_s);
    ASSERT_EQ(session.controls.size(), 1);
    EXPECT_EQ(session.controls.front().key, u"speed"_s);
}

// The huge numbers sit inside the code string, so the outer document parses normally, although a
// bare 1e999 in it would be refused. In the embedded schema only the limits concerned are lost:
// depth keeps its maximum of 10, and the other three controls are read in full.
TEST(SessionMetadataEmbedded, aNumberBeyondAnyFloatCostsOnlyTheControlThatHoldsIt)
{
    const QJsonObject root{
        {u"code"_s, script(R"({"toolSchema":{"controls":[
            {"key":"tint","type":"color","defaultValue":"#ff0000"},
            {"key":"shape","type":"select","options":["circle","square"]},
            {"key":"caption","type":"text","label":"Caption"},
            {"key":"depth","type":"slider","min":-1e999,"max":10,"step":1e-999}]}})")},
        {u"cfg"_s, QJsonObject{{u"depth"_s, QJsonObject{{u"value"_s, 4}}}}},
    };
    const SarnSessionMetadata session =
        SarnSessionMetadata::parse(*sarn::compactJsonText(root), u"Tool.sarn"_s);
    ASSERT_EQ(session.controls.size(), 4);
    // The schema's "select" is expected to come out as "dropdown"; the other type names stay as
    // written.
    const QStringList types{u"color"_s, u"dropdown"_s, u"text"_s, u"slider"_s};
    for (qsizetype i = 0; i < types.size(); ++i)
        EXPECT_EQ(session.controls[i].type, types[i]) << i;
    // The cfg object has no entry for tint, so the schema's default supplies the value. For depth,
    // the value 4 stored in cfg is used.
    EXPECT_EQ(session.controls[0].value, SarnControlValue::fromText(u"#ff0000"_s));
    EXPECT_EQ(session.controls[1].options, (QStringList{u"circle"_s, u"square"_s}));
    EXPECT_EQ(session.controls[2].label, u"Caption"_s);
    const SarnControl &depth = session.controls[3];
    EXPECT_EQ(depth.min, std::nullopt);
    EXPECT_EQ(depth.max, 10.0);
    EXPECT_EQ(depth.step, std::nullopt);
    EXPECT_EQ(depth.value, SarnControlValue::fromNumber(4));
}

// The fields are set directly, bypassing parse(), which trims titles. That is why a title with
// spaces around it can occur here: displayTitle() tests for blankness but returns any other title
// exactly as stored.
TEST(SessionMetadataHistory, titlesBlankVersionsByTheirNumber)
{
    const struct
    {
        QString title;
        qint64 number;
        QString displayTitle;
    } cases[] = {
        {u"  "_s, 4, u"Version 4"_s},
        {QString(), 1, u"Version 1"_s},
        {u"\n\t"_s, 12, u"Version 12"_s},
        {u" Sketch "_s, 4, u" Sketch "_s},
    };
    for (const auto &row : cases) {
        SarnHistoryVersion version;
        version.title = row.title;
        version.versionNumber = row.number;
        EXPECT_EQ(version.displayTitle(), row.displayTitle) << row.title.toStdString();
    }
}

// An entry under capabilities wins only if it is an object. The value true, a capabilities array
// or an empty capabilities object each lead on to the top-level member, which must be an object as
// well: the text "yes" yields nothing.
TEST(CapabilityObject, prefersTheCapabilitiesObjectAndFallsBackToTheTopLevel)
{
    const QString typography = QStringLiteral("typography");
    const auto both = metadata(R"({"capabilities":{"typography":{"from":"nested"}},
                                   "typography":{"from":"top"}})");
    EXPECT_EQ(mark(SarnSessionMetadata::capabilityObject(typography, both)), u"nested"_s);

    for (const char *json : {R"({"capabilities":{"typography":true},"typography":{"from":"top"}})",
                             R"({"capabilities":[1],"typography":{"from":"top"}})",
                             R"({"capabilities":{},"typography":{"from":"top"}})"}) {
        EXPECT_EQ(mark(SarnSessionMetadata::capabilityObject(typography, metadata(json))), u"top"_s)
            << json;
    }

    EXPECT_FALSE(SarnSessionMetadata::capabilityObject(typography, std::nullopt));
    EXPECT_FALSE(
        SarnSessionMetadata::capabilityObject(typography, metadata(R"({"typography":"yes"})")));
    // The metadata is present here but names no webcam at either level, a different route to an
    // empty result from passing no metadata.
    EXPECT_FALSE(SarnSessionMetadata::capabilityObject(QStringLiteral("webcam"), both));
}
