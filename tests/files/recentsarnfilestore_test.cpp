/*
 * Covers the list of recently opened files, which is kept as one JSON text under a single settings
 * key. Recording, replacing and removing each read that text, change the entries and write it
 * back, while normalize() sets the order, drops duplicates and limits the length. Fixture tests go
 * through a temporary settings file and see both the entries and the raw text. Tests of
 * normalize(), the coding and single entries need no settings, so they use plain TEST suites under
 * other names, as gtest does not allow TEST and TEST_F in one suite.
 */
#include "files/recentsarnfilestore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Stands outside the unnamed namespace, because gtest looks PrintTo up in the namespace of the
// printed type. Milliseconds are included so that dates differing by a fraction of a second can be
// told apart in a failure.
void PrintTo(const RecentSarnFileEntry &entry, std::ostream *out)
{
    *out << '{' << entry.path.toStdString() << ", " << entry.displayName.toStdString() << ", "
         << entry.openedAt.toString(Qt::ISODateWithMs).toStdString() << '}';
}

namespace {

// A moment after 10:00 UTC on one fixed day. Larger minutes are newer, so the numbers in the tests
// show the expected order; they must stay below 60 to give a valid time.
QDateTime at(int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, 1), QTime(10, minute, second), Qt::UTC);
}

QUrl fileAt(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

QStringList pathsOf(const QList<RecentSarnFileEntry> &entries)
{
    QStringList paths;
    for (const RecentSarnFileEntry &entry : entries)
        paths.append(entry.path);
    return paths;
}

class RecentSarnFileStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings =
            std::make_unique<QSettings>(folder.filePath(u"settings.ini"_s), QSettings::IniFormat);
    }

    // Reads the raw text past the store's decoder, for checks on what is written and not just on
    // how it reads back.
    QString storedText() const
    {
        return settings->value(RecentSarnFileStore::storageKey()).toString();
    }
    // Plants a text without any check, which lets tests begin with a damaged list.
    void storeText(const QString &text)
    {
        settings->setValue(RecentSarnFileStore::storageKey(), text);
    }
    QList<RecentSarnFileEntry> entries() const { return RecentSarnFileStore::entries(*settings); }
    // Without a name the store has to fall back to the file name.
    void record(const QString &path, int minute, std::optional<QString> name = std::nullopt)
    {
        RecentSarnFileStore::record(fileAt(path), name, at(minute), *settings);
    }

    QTemporaryDir folder;
    std::unique_ptr<QSettings> settings;
};

TEST_F(RecentSarnFileStoreTest, readsAMissingValueAsAnEmptyList)
{
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(RecentSarnFileStore::emptyStorageValue(), u"[]"_s);
}

TEST_F(RecentSarnFileStoreTest, recordingPutsTheFileFirstAndKeepsTwelve)
{
    // The minute rises with the number, so t0 is the oldest of the thirteen files and the one
    // pushed out. The list then runs from t12 down to t1.
    for (int i = 0; i < 13; ++i)
        record(u"/tools/t%1.sarn"_s.arg(i), i);

    const QList<RecentSarnFileEntry> list = entries();
    ASSERT_EQ(list.size(), 12);
    EXPECT_EQ(list.first().path, u"/tools/t12.sarn"_s);
    EXPECT_EQ(list.last().path, u"/tools/t1.sarn"_s);
    EXPECT_FALSE(pathsOf(list).contains(u"/tools/t0.sarn"_s));
}

TEST_F(RecentSarnFileStoreTest, recordingAListedFileReplacesItsEntry)
{
    record(u"/tools/a.sarn"_s, 1, u"Old"_s);
    record(u"/tools/b.sarn"_s, 2);
    record(u"/tools/a.sarn"_s, 3, u"New"_s);

    const QList<RecentSarnFileEntry> list = entries();
    ASSERT_EQ(list.size(), 2);
    // Name and date both come from the last call, which leaves nothing of the entry called "Old".
    EXPECT_EQ(list[0], (RecentSarnFileEntry{u"/tools/a.sarn"_s, u"New"_s, at(3)}));
    EXPECT_EQ(list[1].path, u"/tools/b.sarn"_s);
}

TEST_F(RecentSarnFileStoreTest, ordersByDateNotByTheMomentOfRecording)
{
    // The newer date is recorded first. If the store simply put each new entry at the front,
    // "earlier" would lead the list.
    record(u"/tools/later.sarn"_s, 30);
    record(u"/tools/earlier.sarn"_s, 10);

    EXPECT_EQ(pathsOf(entries()), (QStringList{u"/tools/later.sarn"_s, u"/tools/earlier.sarn"_s}));
}

TEST_F(RecentSarnFileStoreTest, recordsOneEntryPerStandardizedPath)
{
    // All three spellings reduce to /tools/x.sarn, so each call replaces the entry before it and
    // the date of the third one stays.
    record(u"/tools/./x.sarn"_s, 1);
    record(u"/tools/sub/../x.sarn"_s, 2);
    record(u"/tools/x.sarn"_s, 3);

    const QList<RecentSarnFileEntry> list = entries();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].path, u"/tools/x.sarn"_s);
    EXPECT_EQ(list[0].openedAt, at(3));
}

TEST_F(RecentSarnFileStoreTest, recordingAnythingButAFileURLChangesNothing)
{
    record(u"/tools/a.sarn"_s, 1);
    const QString before = storedText();

    // A web address, an empty URL and a relative one without a scheme. Comparing the raw text
    // shows that the stored value is left exactly as it was.
    for (const QUrl &url : {QUrl(u"https://example.com/tools/b.sarn"_s), QUrl(), QUrl(u"b.sarn"_s)})
        RecentSarnFileStore::record(url, std::nullopt, at(5), *settings);

    EXPECT_EQ(storedText(), before);
}

TEST_F(RecentSarnFileStoreTest, recordsTheTrimmedNameOrElseTheFileName)
{
    struct Case
    {
        // As passed to record(): nullopt means no name was given, which has to give the same
        // result as an empty or blank one.
        std::optional<QString> given;
        QString stored;
    };
    const Case cases[] = {
        {std::nullopt, u"Tool One.sarn"_s},
        {u""_s, u"Tool One.sarn"_s},
        {u"  \n\t"_s, u"Tool One.sarn"_s},
        {u"  Poster  "_s, u"Poster"_s},
    };
    for (const Case &row : cases) {
        // Empties the list so that each row is judged by its own entry and not by one left from
        // the row before.
        RecentSarnFileStore::clear(*settings);
        RecentSarnFileStore::record(fileAt(u"/tools/Tool One.sarn"_s), row.given, at(1), *settings);
        ASSERT_EQ(entries().size(), 1);
        EXPECT_EQ(entries()[0].displayName, row.stored)
            << row.given.value_or(u"(none)"_s).toStdString();
    }
}

TEST(RecentSarnFileEntry, resolvesBlankNamesToTheFileNameAndKeepsOthersUntrimmed)
{
    struct Case
    {
        QString path;
        QString displayName;
        QString shown;
    };
    // Unlike record(), resolvedDisplayName() does not trim: "  Spaced  " is shown as it is, and
    // only a name made up of white space is replaced. The last row ends in a slash, where the
    // folder's own name is used and not the empty text behind the slash.
    const Case cases[] = {
        {u"/tools/a.sarn"_s, u""_s, u"a.sarn"_s},
        {u"/tools/a.sarn"_s, u" \n "_s, u"a.sarn"_s},
        {u"/tools/a.sarn"_s, u"  Spaced  "_s, u"  Spaced  "_s},
        {u"/tools/folder/"_s, u""_s, u"folder"_s},
    };
    for (const Case &row : cases) {
        const RecentSarnFileEntry entry{row.path, row.displayName, at(0)};
        EXPECT_EQ(entry.resolvedDisplayName(), row.shown) << row.displayName.toStdString();
        EXPECT_EQ(entry.fileURL(), fileAt(row.path));
    }
}

TEST(RecentSarnFileStoreNormalize, sortsNewestFirstKeepingTheOrderOfEqualDates)
{
    // Long enough that an unstable sort would reorder the equal dates.
    QList<RecentSarnFileEntry> list;
    // The entry appended last has the newest date and must move to the front. The eleven places
    // left in a list of twelve go to p0 to p10, in the order they were added.
    QStringList expected{u"/newest"_s};
    for (int i = 0; i < 30; ++i) {
        list.append({u"/p%1"_s.arg(i), u""_s, at(1)});
        if (expected.size() < RecentSarnFileStore::maximumEntryCount)
            expected.append(u"/p%1"_s.arg(i));
    }
    list.append({u"/newest"_s, u""_s, at(2)});

    EXPECT_EQ(pathsOf(RecentSarnFileStore::normalize(list)), expected);
}

TEST(RecentSarnFileStoreNormalize, keepsTheNewestOrFirstOfAPathAndDropsBlankPaths)
{
    // The blank paths carry the newest dates, so they would lead the list if they were kept. Of
    // the three "/a" entries two share the newest date, and the first of those stays. " /a" counts
    // as a different path, since paths are compared without trimming.
    const QList<RecentSarnFileEntry> list{{u"/a"_s, u"first equal"_s, at(5)},
                                          {u"   "_s, u""_s, at(9)},
                                          {u"/a"_s, u"older"_s, at(1)},
                                          {u"/a"_s, u"second equal"_s, at(5)},
                                          {u""_s, u""_s, at(8)},
                                          {u" /a"_s, u"untrimmed path"_s, at(2)}};

    const QList<RecentSarnFileEntry> normalized = RecentSarnFileStore::normalize(list);
    ASSERT_EQ(normalized.size(), 2);
    EXPECT_EQ(normalized[0].displayName, u"first equal"_s);
    EXPECT_EQ(normalized[1].path, u" /a"_s);
}

TEST(RecentSarnFileStoreCoding, writesDatesAsSecondsSinceTheStartOf2001)
{
    // One minute and 500 milliseconds after the start of 2001, which has to be stored as 60.5. The
    // fraction shows that milliseconds survive the way there and back.
    const QDateTime opened(QDate(2001, 1, 1), QTime(0, 1, 0, 500), Qt::UTC);
    const QString text = RecentSarnFileStore::encodeEntries({{u"/tools/a.sarn"_s, u"A"_s, opened}});

    const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
    ASSERT_EQ(array.size(), 1);
    EXPECT_EQ(array[0].toObject().value(u"openedAt"_s), QJsonValue(60.5));
    // The JSON is written in compact form. The path and name hold no space, so any space found
    // would come from the layout.
    EXPECT_FALSE(text.contains(u' '));
    EXPECT_EQ(RecentSarnFileStore::decodeEntries(text),
              (QList<RecentSarnFileEntry>{{u"/tools/a.sarn"_s, u"A"_s, opened}}));
    EXPECT_EQ(RecentSarnFileStore::encodeEntries({}), u"[]"_s);
}

TEST(RecentSarnFileStoreCoding, decodesAnyDamagedTextAsAnEmptyList)
{
    // A single bad entry makes the whole list unreadable: in the rows with two elements the first
    // is valid and is lost as well. The cases cover an object in place of the array, a missing
    // key, null, values of the wrong type and a number too large for a date.
    const QString damaged[] = {
        u""_s,
        u"not json"_s,
        uR"({"path":"/a","displayName":"","openedAt":1})"_s,
        uR"([{"path":"/a","displayName":"","openedAt":1},{"path":"/b","displayName":""}])"_s,
        uR"([{"path":"/a","displayName":null,"openedAt":1}])"_s,
        uR"([{"path":"/a","displayName":"","openedAt":"2026-01-01T00:00:00Z"}])"_s,
        uR"([{"path":7,"displayName":"","openedAt":1}])"_s,
        uR"([{"path":"/a","displayName":"","openedAt":1}, 3])"_s,
        uR"([{"path":"/a","displayName":"","openedAt":1e300}])"_s,
    };
    for (const QString &text : damaged)
        EXPECT_TRUE(RecentSarnFileStore::decodeEntries(text).isEmpty()) << text.toStdString();

    // An unknown key does no harm. The text lists /a first, but /b has the later date, so decoding
    // also sorts.
    const QList<RecentSarnFileEntry> read = RecentSarnFileStore::decodeEntries(
        uR"([{"path":"/a","displayName":"","openedAt":1},{"path":"/b","displayName":"B","openedAt":2,"extra":true}])"_s);
    EXPECT_EQ(pathsOf(read), (QStringList{u"/b"_s, u"/a"_s}));
}

TEST_F(RecentSarnFileStoreTest, aDamagedStoredListIsReplacedByTheNextWrite)
{
    // Valid JSON, but an object where an array is expected, so it reads as an empty list. The next
    // record() starts from that and overwrites the text.
    storeText(uR"({"path":"/old.sarn"})"_s);
    EXPECT_TRUE(entries().isEmpty());

    record(u"/tools/a.sarn"_s, 1);

    EXPECT_EQ(pathsOf(RecentSarnFileStore::decodeEntries(storedText())),
              (QStringList{u"/tools/a.sarn"_s}));
}

TEST_F(RecentSarnFileStoreTest, aStoredPathOfSpacesDisappearsAtTheNextWrite)
{
    // The entry is well-formed, so decoding does not fail on it; it is dropped for its blank path.
    // Searching the raw text for its name shows that it is gone from the settings too.
    storeText(uR"([{"path":"   ","displayName":"ghost","openedAt":900000000}])"_s);

    record(u"/tools/a.sarn"_s, 1);

    EXPECT_FALSE(storedText().contains(u"ghost"_s));
    EXPECT_EQ(entries().size(), 1);
}

TEST_F(RecentSarnFileStoreTest, replacingAPathLeavesOneEntryForTheNewPathDatedNow)
{
    record(u"/tools/old.sarn"_s, 1);
    record(u"/tools/new.sarn"_s, 2, u"Before"_s);
    record(u"/tools/other.sarn"_s, 3);

    // Both the old path and the earlier entry for the new path have to go, or the file would be
    // listed twice. The new path is standardized and the name trimmed, as in record(), and the
    // date passed in puts the entry first.
    RecentSarnFileStore::replacePath(fileAt(u"/tools/old.sarn"_s), fileAt(u"/tools/./new.sarn"_s),
                                     u"  Renamed "_s, *settings, at(40));

    EXPECT_EQ(entries(),
              (QList<RecentSarnFileEntry>{{u"/tools/new.sarn"_s, u"Renamed"_s, at(40)},
                                          {u"/tools/other.sarn"_s, u"other.sarn"_s, at(3)}}));
}

TEST_F(RecentSarnFileStoreTest, replacingWithAWebURLKeepsNeitherPath)
{
    record(u"/tools/old.sarn"_s, 1);
    record(u"/tools/other.sarn"_s, 2);

    // The old entry is removed although the new URL cannot be listed, so the call still changes
    // the list.
    RecentSarnFileStore::replacePath(fileAt(u"/tools/old.sarn"_s),
                                     QUrl(u"https://example.com/old.sarn"_s), std::nullopt,
                                     *settings, at(9));

    EXPECT_EQ(pathsOf(entries()), (QStringList{u"/tools/other.sarn"_s}));
}

TEST_F(RecentSarnFileStoreTest, removesTheEntryOfAStandardizedPathOnly)
{
    record(u"/tools/a.sarn"_s, 1);
    record(u"/tools/b.sarn"_s, 2);

    // Paths are standardized before they are compared, so this spelling matches the stored
    // /tools/a.sarn.
    RecentSarnFileStore::remove(fileAt(u"/tools/sub/../a.sarn"_s), *settings);
    EXPECT_EQ(pathsOf(entries()), (QStringList{u"/tools/b.sarn"_s}));

    // A web URL names no local file, even when its path matches a stored one.
    RecentSarnFileStore::remove(QUrl(u"https://example.com/tools/b.sarn"_s), *settings);
    EXPECT_EQ(pathsOf(entries()), (QStringList{u"/tools/b.sarn"_s}));
}

TEST_F(RecentSarnFileStoreTest, clearingStoresExactlyAnEmptyArray)
{
    record(u"/tools/a.sarn"_s, 1);

    RecentSarnFileStore::clear(*settings);

    // Clearing writes the empty array, the same text as emptyStorageValue(), and does not remove
    // the key: a missing value would read back here as an empty string.
    EXPECT_EQ(storedText(), u"[]"_s);
    EXPECT_TRUE(entries().isEmpty());
}

} // namespace
