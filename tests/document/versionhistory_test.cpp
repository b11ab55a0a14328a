/*
 * Checks the edits of a document's version history: choosing a version, deleting one and adding an
 * updated one, then the functions that build an entry, a time label and a title and that read a
 * reset wish from an instruction. Nearly all tests walk a table of JSON texts. For an edit, the
 * text becomes a document through `document()`, the edit returns a new document, and its text is
 * parsed again and compared as JSON. Where a version becomes active, the session is checked as
 * well, because it holds that fact separately from the text. Refused edits throw, and
 * `failureOf()` turns the exception into a value to compare.
 */
#include "support/jsonfixtures.h"

#include <document/jsontext.h>
#include <document/recordidentifier.h>
#include <document/sarndocument.h>
#include <document/versionhistory.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

// Named after the file, so files compiled together keep their helpers apart.
namespace versionhistory_test {

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

using sarn::test::json;
using sarn::test::qs;
using sarn::test::rootOf;

using Kind = SarnDocumentReadError::Kind;

QJsonArray historyOf(const QJsonObject &root)
{
    // A missing "history", or one that is not an array, gives an empty array here, so loops over
    // the result simply do nothing.
    return root.value(u"history").toArray();
}

// Nothing here creates a file at this path; the text is handed over directly and the URL just
// fills the document's place for one.
SarnDocument document(const QString &text)
{
    return SarnDocument{}.withText(text, QUrl::fromLocalFile(u"/tmp/x.sarn"_s),
                                   SarnDocumentSource::local());
}

SarnDocument document(const char *text)
{
    return document(qs(text));
}

// Returns nullopt when the call ends normally, so an edit that should have failed shows up as a
// mismatch with the expected kind. Exceptions of other types pass through and fail the test by
// themselves.
std::optional<Kind> failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const SarnDocumentReadError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// The version the session marks active, by identifier.
std::optional<QString> activeInSession(const SarnDocument &document)
{
    std::optional<QString> active;
    // Runs to the end instead of stopping at the first hit, so that a second active version is
    // noticed. With none marked the result is nullopt, which equals no expected identifier.
    for (const SarnHistoryVersion &version : document.session.historyVersions) {
        if (version.isActive) {
            EXPECT_FALSE(active) << "two active versions";
            active = version.id;
        }
    }
    return active;
}

// A document with `count` entries "e1"…, the last one active.
QString documentWithEntries(int count)
{
    QJsonArray entries;
    // Counts from 1 so that the identifiers match the places people see. No "activeVersionId" is
    // written; the last entry is active for lack of one.
    for (int i = 1; i <= count; ++i)
        entries.append(QJsonObject{{u"id"_s, QString(u"e"_s + QString::number(i))}});
    return *documentJsonText(QJsonObject{{u"history"_s, entries}});
}

// For labels made from the current clock, whose exact value a test cannot know. Hours run from 01
// to 12 with two digits, so "12:05 AM" matches while "00:05 AM", "9:30 AM" and "14:07 PM" do not.
const QRegularExpression &timeLabelPattern()
{
    static const QRegularExpression pattern(u"^(0[1-9]|1[0-2]):[0-5][0-9] (AM|PM)$"_s);
    return pattern;
}

TEST(VersionSelection, makesTheChosenEntryActiveAndChangesNothingElse)
{
    // An entry without a usable "id" answers to "version-N", N being its place counted from 1.
    // Choosing it writes that identifier into the entry, while its neighbours stay without one.
    // With repeated identifiers the first entry wins, and spaces around either the given or the
    // stored identifier do not count.
    const struct
    {
        const char *name;
        const char *text;
        const char *id;
        // Counted from 0, so the entry called "version-2" has index 1.
        qsizetype index;
        // JSON text rather than plain text, because a number must stay a number: the entry keeps 5
        // while "activeVersionId" becomes the text "5".
        const char *storedId; // the entry's "id" afterwards
        const char *active;
    } cases[] = {
        {"byId",
         R"({"title":"T","activeVersionId":"c","history":[{"id":"a"},{"id":"b","code":"x"},
                                                           {"id":"c"}]})",
         "b", 1, R"("b")", "b"},
        {"givenWithSpaces", R"({"history":[{"id":"a"},{"id":"b"}]})", " b\n", 1, R"("b")", "b"},
        {"positional", R"({"history":[{"code":"1"},{"code":"2"},{"code":"3"}]})", "version-2", 1,
         R"("version-2")", "version-2"},
        {"unusableIdIsPositional", R"({"history":[{"id":"a"},{"id":{"x":1}}]})", "version-2", 1,
         R"("version-2")", "version-2"},
        {"numberId", R"({"history":[{"id":5},{"id":"b"}]})", "5", 0, "5", "5"},
        {"idStoredWithSpaces", R"({"history":[{"id":" x "},{"id":"y"}]})", "x", 0, R"("x")", "x"},
        {"firstOfRepeatedIds", R"({"history":[{"id":"a","n":1},{"id":"a","n":2}]})", "a", 0,
         R"("a")", "a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected root is the input with two values changed, so an edit that touches anything
        // else fails. In "byId" the title stays, and the "code" of entry b is not copied to the
        // root.
        QJsonObject expected = rootOf(qs(c.text));
        QJsonArray entries = historyOf(expected);
        // `at()` and `toObject()` hand out copies, so the changed entry has to be put back into
        // the array, and the array back into the root.
        QJsonObject entry = entries.at(c.index).toObject();
        entry.insert(u"id"_s, json(c.storedId));
        entries.replace(c.index, entry);
        expected.insert(u"history"_s, entries);
        expected.insert(u"activeVersionId"_s, qs(c.active));

        const SarnDocument selected = document(c.text).selectingHistoryVersion(qs(c.id));
        // Compares parsed objects, so key order and spacing in the written text do not matter.
        EXPECT_EQ(rootOf(selected.text), expected);
        // The session names the active version twice, once by identifier and once as a flag on
        // each version; both must agree with the text.
        EXPECT_EQ(selected.session.activeHistoryVersionID, qs(c.active));
        EXPECT_EQ(activeInSession(selected), qs(c.active));
    }
}

TEST(VersionSelection, failsWhenNoEntryHasTheIdentifier)
{
    // "version-1" is refused when the first entry has an identifier of its own, and an empty
    // identifier matches nothing. One element that is not an object spoils the whole history: with
    // [{"id":"a"},7] even "a" is not found.
    const struct
    {
        const char *text;
        const char *id;
    } cases[] = {
        {R"({"title":"T"})", "a"},
        {R"({"history":[]})", "version-1"},
        {R"({"history":{"id":"a"}})", "a"},
        {R"({"history":[{"id":"a"},7]})", "a"},
        {R"({"history":[{"id":"a"},{"id":"b"}]})", "c"},
        {R"({"history":[{"id":"a"},{"id":"b"}]})", "version-1"},
        {R"({"history":[{"id":"a"},{"id":"b"}]})", ""},
    };
    for (const auto &c : cases) {
        // Carries both values because the same text appears in several rows with different
        // identifiers.
        SCOPED_TRACE(std::string(c.text) + " " + c.id);
        EXPECT_EQ(failureOf([&] { document(c.text).selectingHistoryVersion(qs(c.id)); }),
                  Kind::MissingHistoryVersion);
    }
    EXPECT_EQ(SarnDocumentReadError(Kind::MissingHistoryVersion).message(),
              u"That version is no longer available."_s);
}

TEST(VersionDeletion, removesTheEntryAndKeepsAVersionActive)
{
    // When the active version goes, the one after it takes over, or the one before it if it was
    // the last: from a, b, c, deleting active a makes b active, deleting active c also makes b
    // active. Deleting an inactive version leaves the active one as it was, and without
    // "activeVersionId" the last entry counts as active.
    const struct
    {
        const char *name;
        const char *text;
        const char *id;
        // The version that ends up active gets its identifier written down. A successor without
        // one is named by its new place, so {"n":2} becomes "version-1" once a is gone. A version
        // already active as "version-3" keeps that name although it now stands second; left
        // unwritten, its name would shift to "version-2" and "activeVersionId" would point at
        // nothing.
        const char *history; // afterwards
        const char *active;
    } cases[] = {
        {"activeAndLast", R"({"activeVersionId":"c","history":[{"id":"a"},{"id":"b"},{"id":"c"}]})",
         "c", R"([{"id":"a"},{"id":"b"}])", "b"},
        {"activeAndFirst",
         R"({"activeVersionId":"a","history":[{"id":"a"},{"id":"b"},{"id":"c"}]})", "a",
         R"([{"id":"b"},{"id":"c"}])", "b"},
        {"inactive", R"({"activeVersionId":"c","history":[{"id":"a"},{"id":"b"},{"id":"c"}]})", "b",
         R"([{"id":"a"},{"id":"c"}])", "c"},
        {"noActiveIdMeansLast", R"({"history":[{"id":"a"},{"id":"b"},{"id":"c"}]})", "a",
         R"([{"id":"b"},{"id":"c"}])", "c"},
        {"successorWithoutId",
         R"({"activeVersionId":"a","history":[{"id":"a"},{"n":2},{"id":"c"}]})", "a",
         R"([{"id":"version-1","n":2},{"id":"c"}])", "version-1"},
        {"activeWithoutIdKeepsItsPlace", R"({"history":[{"id":"a"},{"id":"b"},{"n":3}]})", "a",
         R"([{"id":"b"},{"id":"version-3","n":3}])", "version-3"},
        {"activeIdStoredWithSpaces",
         R"({"activeVersionId":"x","history":[{"id":" x "},{"id":"b"}]})", "b", R"([{"id":"x"}])",
         "x"},
        {"deletedByTrimmedId", R"({"activeVersionId":"b","history":[{"id":" x "},{"id":"b"}]})",
         "x", R"([{"id":"b"}])", "b"},
        {"activeNumberId", R"({"activeVersionId":"5","history":[{"id":5},{"id":"b"}]})", "b",
         R"([{"id":5}])", "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject expected = rootOf(qs(c.text));
        expected.insert(u"history"_s, json(c.history));
        // Expected even when the input had no "activeVersionId": a deletion always records which
        // version is active.
        expected.insert(u"activeVersionId"_s, qs(c.active));

        const SarnDocument shortened = document(c.text).deletingHistoryVersion(qs(c.id));
        EXPECT_EQ(rootOf(shortened.text), expected);
        EXPECT_EQ(activeInSession(shortened), qs(c.active));
    }
}

TEST(VersionDeletion, failsForAMissingVersionAndNeverEmptiesTheHistory)
{
    // The rows fix the order of the checks. An unusable history such as [5] is a missing version,
    // not a last one. Then comes the count, so a single entry is protected even when the
    // identifier matches nothing. The lookup of the identifier comes last.
    const struct
    {
        const char *text;
        const char *id;
        Kind kind;
    } cases[] = {
        {R"({"history":[{"id":"a"}]})", "a", Kind::CannotDeleteLastHistoryVersion},
        {R"({"history":[{"id":"a"}]})", "missing", Kind::CannotDeleteLastHistoryVersion},
        {R"({"title":"T"})", "a", Kind::MissingHistoryVersion},
        {R"({"history":[]})", "a", Kind::MissingHistoryVersion},
        {R"({"history":[5]})", "version-1", Kind::MissingHistoryVersion},
        {R"({"history":[{"id":"a"},5]})", "a", Kind::MissingHistoryVersion},
        {R"({"history":[{"id":"a"},{"id":"b"}]})", "c", Kind::MissingHistoryVersion},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.id);
        EXPECT_EQ(failureOf([&] { document(c.text).deletingHistoryVersion(qs(c.id)); }), c.kind);
    }
    EXPECT_EQ(SarnDocumentReadError(Kind::CannotDeleteLastHistoryVersion).message(),
              u"Keep at least one version in the history."_s);
}

TEST(UpdatedVersion, makesTheCurrentStateTheFirstVersionOfADocumentWithoutHistory)
{
    // Without a history, the root's own state is saved as the first version before the new one is
    // added, so the old code is not lost. A history of non-objects such as [1,2] is treated the
    // same way and replaced, which is why the result has two entries and not four.
    const struct
    {
        const char *name;
        const char *text;
        const char *first; // the first entry, without its "time"
        const char *time;  // nullptr: the time label of now
    } cases[] = {
        {"describedRoot",
         R"({"id":"root-id","title":"My tool","time":"08:00 AM","code":"old","cfg":{"a":{"value":1}},
             "ratio":"4:3","thumbnail":"data:image/png;base64,AA","stage":{"color":"#fff"},
             "name":"not copied"})",
         R"({"id":"root-id","title":"My tool","code":"old","cfg":{"a":{"value":1}},"defaults":null,
             "ratio":"4:3","thumbnail":"data:image/png;base64,AA","stage":{"color":"#fff"}})",
         "08:00 AM"},
        {"bareRoot", R"({"code":"old"})",
         R"({"id":"version-1","title":"Version 01","code":"old","cfg":null,"defaults":null,
             "ratio":"free","thumbnail":null})",
         nullptr},
        {"unusableHistory", R"({"code":"old","history":[1,2]})",
         R"({"id":"version-1","title":"Version 01","code":"old","cfg":null,"defaults":null,
             "ratio":"free","thumbnail":null})",
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SarnDocument updated = document(c.text).addingUpdatedVersion(u"new"_s, u"go"_s);
        const QJsonObject root = rootOf(updated.text);
        const QJsonArray history = historyOf(root);
        // Ends the test on a wrong count, since the checks below read places 0 and 1.
        ASSERT_EQ(history.size(), 2);

        QJsonObject first = history.at(0).toObject();
        // `take()` also removes the time from the entry, so the rest can be compared as a whole
        // with the expected JSON.
        const QString time = first.take(u"time"_s).toString();
        EXPECT_EQ(QJsonValue(first), json(c.first));
        if (c.time) {
            EXPECT_EQ(time, qs(c.time));
        } else {
            EXPECT_TRUE(timeLabelPattern().match(time).hasMatch()) << time.toStdString();
        }

        const QJsonObject added = history.at(1).toObject();
        const QString id = added.value(u"id").toString();
        // The length of a UUID written with hyphens and without braces: 32 hex digits and 4
        // hyphens.
        EXPECT_EQ(id.size(), 36);
        // Reading the identifier and writing it again must give the same text, which also pins its
        // spelling. Unreadable text falls back to the null UUID and so fails the comparison
        // instead of dereferencing an empty optional.
        EXPECT_EQ(recordIdentifierText(recordIdentifierFromText(id).value_or(QUuid())), id);
        EXPECT_TRUE(timeLabelPattern().match(added.value(u"time").toString()).hasMatch());
        EXPECT_EQ(added.value(u"title"), u"Version 02"_s);
        EXPECT_EQ(added.value(u"code"), u"new"_s);
        // A missing key would read as Undefined, which differs from Null, so the key has to be
        // present with an explicit null.
        EXPECT_EQ(added.value(u"cfg"), QJsonValue(QJsonValue::Null));
        EXPECT_EQ(added.value(u"thumbnail"), QJsonValue(QJsonValue::Null));
        EXPECT_EQ(root.value(u"activeVersionId"), id);
        // Unlike choosing a version, adding one also writes its code and empty "cfg" to the root,
        // which `toolCode()` must then reflect.
        EXPECT_EQ(root.value(u"code"), u"new"_s);
        EXPECT_EQ(root.value(u"cfg"), QJsonValue(QJsonValue::Null));
        EXPECT_EQ(activeInSession(updated), id);
        EXPECT_EQ(updated.toolCode(), u"new"_s);
    }
}

TEST(UpdatedVersion, isTitledByItsPositionAndGetsAFreshIdentifier)
{
    // The number is the count of existing entries plus one: 9 entries lead to "Version 10".
    const struct
    {
        int entries;
        const char *title;
    } cases[] = {{1, "Version 02"}, {2, "Version 03"}, {9, "Version 10"}, {11, "Version 12"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entries);
        const SarnDocument original = document(documentWithEntries(c.entries));
        const QJsonArray history =
            historyOf(rootOf(original.addingUpdatedVersion(u"new"_s, QString()).text));
        ASSERT_EQ(history.size(), c.entries + 1);
        EXPECT_EQ(history.last().toObject().value(u"title"), qs(c.title));
        EXPECT_EQ(QJsonArray(history).first(), historyOf(rootOf(original.text)).first());
    }
    // Both additions start from the same unchanged document with the same code, so an identifier
    // derived from content or position would repeat and fail here.
    const SarnDocument original = document(documentWithEntries(2));
    EXPECT_NE(
        rootOf(original.addingUpdatedVersion(u"new"_s, QString()).text).value(u"activeVersionId"),
        rootOf(original.addingUpdatedVersion(u"new"_s, QString()).text).value(u"activeVersionId"));
}

TEST(UpdatedVersion, carriesTheControlSettingsUnlessTheInstructionAsksForAReset)
{
    // Each "cfg" names its origin under "from", so the resulting "defaults" show which one was
    // taken. The old settings move into the "defaults" of the new version, while its own "cfg"
    // starts as null.
    const char *const entryCfg = R"({"activeVersionId":"a","cfg":{"from":"root"},
        "history":[{"id":"a","cfg":{"from":"entry"}},{"id":"b","cfg":{"from":"other"}}]})";
    // The active entry's "cfg" is not an object, so the root's is used instead, not that of the
    // inactive entry b.
    const char *const rootCfg = R"({"activeVersionId":"a","cfg":{"from":"root"},
        "history":[{"id":"a","cfg":5},{"id":"b","cfg":{"from":"other"}}]})";
    // Neither place holds an object, so there is nothing to carry and "defaults" becomes null, as
    // after a reset.
    const char *const noCfg = R"({"cfg":[1],"history":[{"id":"a","cfg":null}]})";
    const char *const plainRoot = R"({"cfg":{"from":"root"}})";
    const struct
    {
        const char *name;
        const char *text;
        const char *instruction;
        const char *defaults;
    } cases[] = {
        {"plainInstruction", entryCfg, "make it blue", R"({"from":"entry"})"},
        {"emptyInstruction", entryCfg, "", R"({"from":"entry"})"},
        {"blankInstruction", entryCfg, " \n\t", R"({"from":"entry"})"},
        {"resetInCapitals", entryCfg, "RESET the colours", "null"},
        {"resetWordInsideAWord", entryCfg, "use the Defaults", "null"},
        {"portugueseReset", entryCfg, "Volte ao PADRÃO", "null"},
        {"entryCfgNotAnObject", rootCfg, "make it blue", R"({"from":"root"})"},
        {"noCfgObject", noCfg, "make it blue", "null"},
        {"noHistory", plainRoot, "make it blue", R"({"from":"root"})"},
        {"noHistoryReset", plainRoot, "start over", "null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject before = rootOf(qs(c.text));
        const QJsonObject root =
            rootOf(document(c.text).addingUpdatedVersion(u"new"_s, qs(c.instruction)).text);
        const QJsonObject added = historyOf(root).last().toObject();
        EXPECT_EQ(root.value(u"defaults"), json(c.defaults));
        EXPECT_EQ(added.value(u"defaults"), json(c.defaults));
        EXPECT_EQ(root.value(u"cfg"), QJsonValue(QJsonValue::Null));
        EXPECT_EQ(added.value(u"cfg"), QJsonValue(QJsonValue::Null));
        const QJsonArray old = historyOf(before);
        // Earlier entries must come through untouched, in the same places. For a text without
        // history the loop has no rounds.
        for (qsizetype i = 0; i < old.size(); ++i)
            EXPECT_EQ(historyOf(root).at(i), old.at(i)) << i;
    }
}

TEST(UpdatedVersion, startsFromTheActiveVersionAndKeepsTheRatioItShows)
{
    // A "ratio" key in the active entry decides even when it is null, which gives "free" and not
    // the root's "4:3"; the root is asked when the key is absent. Entry b is last but inactive, so
    // its "2:1" must not appear in any row.
    const struct
    {
        const char *name;
        const char *text;
        const char *ratio;
    } cases[] = {
        {"activeEntryRatio", R"({"ratio":"4:3","activeVersionId":"a",
            "history":[{"id":"a","ratio":"1:1","stage":{"from":"a"}},{"id":"b","ratio":"2:1"}]})",
         "1:1"},
        {"rootRatioWhenTheEntryHasNone", R"({"ratio":"4:3","activeVersionId":"a",
            "history":[{"id":"a","stage":{"from":"a"}},{"id":"b","ratio":"2:1"}]})",
         "4:3"},
        {"nullRatioInTheEntry", R"({"ratio":"4:3","activeVersionId":"a",
            "history":[{"id":"a","ratio":null,"stage":{"from":"a"}},{"id":"b","ratio":"2:1"}]})",
         "free"},
        {"noRatioAnywhere", R"({"activeVersionId":"a",
            "history":[{"id":"a","stage":{"from":"a"}},{"id":"b","ratio":"2:1"}]})",
         "free"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SarnDocument original = document(c.text);
        const SarnDocument updated = original.addingUpdatedVersion(u"new"_s, QString());
        const QJsonObject added = historyOf(rootOf(updated.text)).last().toObject();
        EXPECT_EQ(added.value(u"ratio"), qs(c.ratio));
        EXPECT_EQ(added.value(u"stage"), json(R"({"from":"a"})"));
        // State keys the active version lacks are left out of the new entry, not filled with null.
        EXPECT_FALSE(added.contains(u"toolSchema"));
        EXPECT_EQ(updated.session.ratio, original.session.ratio);
    }
}

TEST(VersionHistoryEdits, failOnTextsThatAreNotADocumentAndKeepTheFile)
{
    // All three edits use a valid target in the document further down, so one loop can test both
    // their failures and what they preserve.
    const std::function<SarnDocument(const SarnDocument &)> edits[] = {
        [](const SarnDocument &d) { return d.selectingHistoryVersion(u"a"_s); },
        [](const SarnDocument &d) { return d.deletingHistoryVersion(u"a"_s); },
        [](const SarnDocument &d) { return d.addingUpdatedVersion(u"new"_s, QString()); },
    };
    const struct
    {
        const char *text;
        // A bare 7 is reported as NotJSON although it is a JSON value, whereas an array parses and
        // is then refused as a root.
        Kind kind;
    } cases[] = {{"not json", Kind::NotJSON}, {"7", Kind::NotJSON}, {"[{}]", Kind::InvalidRoot}};
    for (size_t i = 0; i < std::size(edits); ++i) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.text) + " edit " + std::to_string(i));
            SarnDocument broken;
            // Set directly, bypassing `withText()`, so that the edit itself meets the broken text.
            broken.text = QByteArray(c.text);
            EXPECT_EQ(failureOf([&] { edits[i](broken); }), c.kind);
        }
        // Source, path and title differ from what `document()` sets, so an edit that rebuilt the
        // document with other values would be noticed.
        const SarnDocument original = SarnDocument{}.withText(
            u"{\"history\":[{\"id\":\"a\"},{\"id\":\"b\"}]}"_s,
            QUrl::fromLocalFile(u"/tmp/y.sarn"_s), SarnDocumentSource::gallery(), u"Title"_s);
        const SarnDocument edited = edits[i](original);
        EXPECT_EQ(edited.url, original.url);
        EXPECT_EQ(edited.source, original.source);
        EXPECT_EQ(edited.displayTitleOverride, u"Title"_s);
    }
}

TEST(HistoryEntry, takesTheVersionKeysOfAStateAndFillsTheRest)
{
    // A fixed moment passed in as an argument, so the label can be compared exactly: 14:07 becomes
    // "02:07 PM".
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7));
    const struct
    {
        const char *name;
        const char *state;
        // Counted from 0, while identifier and title count from 1: index 2 gives "version-3" and
        // "Version 03". The identifier is not padded.
        qsizetype index;
        // Numbers in text fields become text, 1.5 turning into "1.5"; nulls, arrays and objects
        // there give way to the default. "cfg" is taken as it is, even 5. The further state keys
        // are copied whatever their type, null included, and left out when absent, while
        // "history", "activeVersionId", "previewDataUrl" and "name" are not taken over.
        const char *entry;
    } cases[] = {
        {"empty", "{}", 2,
         R"({"id":"version-3","time":"02:07 PM","title":"Version 03","code":"","cfg":null,
             "defaults":null,"ratio":"free","thumbnail":null})"},
        {"numbersAsTexts",
         R"({"id":7,"time":"09:00 AM","title":12,"code":"x","cfg":5,"defaults":{"a":1},
             "ratio":1.5,"thumbnail":"t"})",
         0,
         R"({"id":"7","time":"09:00 AM","title":"12","code":"x","cfg":5,"defaults":{"a":1},
             "ratio":"1.5","thumbnail":"t"})"},
        {"unusableTextsAndNulls",
         R"({"id":null,"time":[1],"title":{"t":1},"code":null,"cfg":null,"ratio":null,
             "thumbnail":null,"defaults":null})",
         9,
         R"({"id":"version-10","time":"02:07 PM","title":"Version 10","code":"","cfg":null,
             "defaults":null,"ratio":"free","thumbnail":null})"},
        {"versionStateKeysCopied",
         R"({"resolution":1,"source":2,"assets":3,"contractVersion":4,"toolSchema":5,"stage":6,
             "typographyUi":7,"capabilitiesUi":8,"webcamUi":9,"controlLayout":10,"postEffects":11,
             "imageOverlays":12,"textOverlays":13,"sarnInstances":14,"overlayLayerOrder":null,
             "history":[],"activeVersionId":"a","previewDataUrl":"p","name":"n"})",
         0,
         R"({"id":"version-1","time":"02:07 PM","title":"Version 01","code":"","cfg":null,
             "defaults":null,"ratio":"free","thumbnail":null,
             "resolution":1,"source":2,"assets":3,"contractVersion":4,"toolSchema":5,"stage":6,
             "typographyUi":7,"capabilitiesUi":8,"webcamUi":9,"controlLayout":10,"postEffects":11,
             "imageOverlays":12,"textOverlays":13,"sarnInstances":14,"overlayLayerOrder":null})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QJsonValue(historyEntry(json(c.state).toObject(), c.index, now)), json(c.entry));
    }
}

TEST(HistoryTimeLabel, showsTheLocalTimeOnTheTwelveHourClockInEveryLocale)
{
    const struct
    {
        // Covers both turns of the clock: midnight and noon are written as 12, not 00. Seconds are
        // cut off, so 11:59:59 stays "11:59 AM" and does not round up to noon.
        QTime time;
        const char *label;
    } cases[] = {
        {QTime(0, 5), "12:05 AM"},  {QTime(9, 30), "09:30 AM"}, {QTime(11, 59, 59), "11:59 AM"},
        {QTime(12, 0), "12:00 PM"}, {QTime(13, 7), "01:07 PM"}, {QTime(23, 59), "11:59 PM"},
    };
    // A default-constructed QLocale holds the current default. That default is shared by the whole
    // process, so it is put back after the loop; otherwise later tests would run under German
    // settings.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QDateTime local(QDate(2024, 7, 1), c.time);
        EXPECT_EQ(historyTimeLabel(local), qs(c.label));
        // The same moment in another zone must give the same label, so it has to be converted to
        // local time before formatting. On a machine running in UTC this line cannot tell the
        // difference, but the half-hour offset of the next zone still can: 13:07 there would read
        // 18:37 without the conversion.
        EXPECT_EQ(historyTimeLabel(local.toUTC()), qs(c.label));
        EXPECT_EQ(historyTimeLabel(local.toTimeZone(QTimeZone(u"Asia/Kolkata"_s.toUtf8()))),
                  qs(c.label));
    }
    QLocale::setDefault(saved);
}

TEST(HistoryVersionTitle, padsNumbersBelowTenToTwoDigits)
{
    // Two digits are a minimum, not a limit, so 100 is written in full.
    const struct
    {
        qint64 number;
        const char *title;
    } cases[] = {
        {1, "Version 01"},  {9, "Version 09"},    {10, "Version 10"},
        {12, "Version 12"}, {100, "Version 100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(historyVersionTitle(c.number), qs(c.title)) << c.number;
}

TEST(ResetInstruction, keepsTheValuesUnlessAResetWordAppearsAsAWordOfItsOwn)
{
    // Matching ignores case and accents but needs whole words, with the spacing of a phrase
    // intact: "start  over" with two spaces is no reset. An underscore belongs to the word and a
    // hyphen does not, so "reset_button" keeps the values and "reset-button" drops them.
    const struct
    {
        // In the row with the combining mark, the hex escape ends at "o" because that is no hex
        // digit; a letter from a to f there would be read as part of the escape.
        const char *instruction;
        bool keeps;
    } cases[] = {
        {"", true},
        {" \n\t ", true},
        {"make the circles blue", true},
        {"restart the animation", true},
        {"start  over", true},
        {"reset", false},
        {"  RESET everything\n", false},
        {"Use the defaults", false},
        {"resetar as cores", false},
        {"pode redefinir?", false},
        {"reinicie", false},
        {"do it from scratch", false},
        {"Start Over", false},
        {"faz do zero", false},
        {"volta ao padrao", false},
        {"Volta ao PADRÃO", false},
        // The same word with its accent typed as a separate combining mark.
        {"volta ao padra\xCC\x83o", false},
        // A word that holds a reset word is no reset.
        {"Add a preset menu", true},
        {"keep the presets", true},
        {"the defaulted colours stay", true},
        {"undefault", true},
        {"zero padraoes", true},
        {"reset_button", true},
        // Beside punctuation, digits and line breaks it still is one, and so are its plurals.
        {"(reset)", false},
        {"reset-button please", false},
        {"colours:default.", false},
        {"resets the colours", false},
        {"redo it\nfrom scratch!", false},
        {"\"Start over\"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(instructionKeepsControlValues(qs(c.instruction)), c.keeps) << c.instruction;
}

} // namespace versionhistory_test
