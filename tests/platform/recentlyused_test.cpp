#include "platform/recentlyused.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime firstUse(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
const QDateTime secondUse(QDate(2026, 3, 2), QTime(11, 30, 15, 250), Qt::UTC);

constexpr auto otherApplicationsList = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <!-- kept -->
  <bookmark href="file:///home/u/notes%20%C3%A4.txt" added="2025-01-01T08:00:00.000001Z" modified="2025-01-01T08:00:00.000001Z" visited="2025-01-01T08:00:00.000001Z">
    <title>Notes &amp; more</title>
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:groups><bookmark:group>Editors</bookmark:group></bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="Text Editor" exec="&apos;gedit %u&apos;" modified="2025-01-01T08:00:00.000001Z" count="3"/>
        </bookmark:applications>
        <bookmark:private/>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

// What one bookmark of a list says, read back namespace-aware.
struct BookmarkFacts
{
    QString href;
    QString added;
    QString modified;
    QString visited;
    QString mimeType;
    QStringList applications; // "name|exec|modified|count" of every application entry
};

std::optional<QList<BookmarkFacts>> readBookmarks(const QString &listPath)
{
    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader reader(&file);
    QList<BookmarkFacts> bookmarks;
    const auto bookmarkNamespace = u"http://www.freedesktop.org/standards/desktop-bookmarks"_s;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"bookmark" && reader.namespaceUri().isEmpty()) {
            bookmarks.append({attributes.value("href"_L1).toString(),
                              attributes.value("added"_L1).toString(),
                              attributes.value("modified"_L1).toString(),
                              attributes.value("visited"_L1).toString(),
                              {},
                              {}});
        } else if (reader.name() == u"mime-type" && !bookmarks.isEmpty()) {
            bookmarks.last().mimeType = attributes.value("type"_L1).toString();
        } else if (reader.name() == u"application" && reader.namespaceUri() == bookmarkNamespace &&
                   !bookmarks.isEmpty()) {
            bookmarks.last().applications.append(QStringList{
                attributes.value("name"_L1).toString(), attributes.value("exec"_L1).toString(),
                attributes.value("modified"_L1).toString(), attributes.value("count"_L1).toString()}
                                                     .join(u'|'));
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return bookmarks;
}

class RecentlyUsedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataHome.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        listPath = dataHome.filePath(u"recently-used.xbel"_s);
        document = QUrl::fromLocalFile(dataHome.filePath(u"Plan Week 2.sarn"_s));
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    void writeList(const QByteArray &bytes) const
    {
        QFile file(listPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray listBytes() const
    {
        QFile file(listPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dataHome;
    QString listPath;
    QUrl document;
};

TEST_F(RecentlyUsedTest, theListLivesInTheDataHomeOrTheDefaultDataFolder)
{
    EXPECT_EQ(sarn::recentlyUsedListPath(), listPath);
    qputenv("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(sarn::recentlyUsedListPath(), QDir::homePath() + u"/.local/share/recently-used.xbel");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(sarn::recentlyUsedListPath(), QDir::homePath() + u"/.local/share/recently-used.xbel");
}

TEST_F(RecentlyUsedTest, aMissingListIsCreatedWithTheFilesBookmarkForTheUserAlone)
{
    ASSERT_TRUE(sarn::addToRecentlyUsed(document, firstUse));

    const auto bookmarks = readBookmarks(listPath);
    ASSERT_TRUE(bookmarks);
    ASSERT_EQ(bookmarks->size(), 1);
    const BookmarkFacts &bookmark = bookmarks->first();
    EXPECT_EQ(bookmark.href, QString::fromUtf8(document.toEncoded()));
    EXPECT_TRUE(bookmark.href.endsWith(u"/Plan%20Week%202.sarn"));
    EXPECT_EQ(bookmark.added, u"2026-03-01T10:00:00.000Z");
    EXPECT_EQ(bookmark.modified, bookmark.added);
    EXPECT_EQ(bookmark.visited, bookmark.added);
    EXPECT_EQ(bookmark.mimeType, u"application/x-sarn");
    EXPECT_EQ(bookmark.applications,
              QStringList{u"Sarn.Kelm|sarn-viewer %u|2026-03-01T10:00:00.000Z|1"_s});
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFileInfo(listPath).permissions() & others);
}

TEST_F(RecentlyUsedTest, usingTheFileAgainUpdatesItsOneBookmarkAndCountsTheUse)
{
    ASSERT_TRUE(sarn::addToRecentlyUsed(document, firstUse));
    ASSERT_TRUE(sarn::addToRecentlyUsed(document, secondUse));

    const auto bookmarks = readBookmarks(listPath);
    ASSERT_TRUE(bookmarks);
    ASSERT_EQ(bookmarks->size(), 1);
    EXPECT_EQ(bookmarks->first().added, u"2026-03-01T10:00:00.000Z");
    EXPECT_EQ(bookmarks->first().modified, u"2026-03-02T11:30:15.250Z");
    EXPECT_EQ(bookmarks->first().visited, u"2026-03-02T11:30:15.250Z");
    EXPECT_EQ(bookmarks->first().applications,
              QStringList{u"Sarn.Kelm|sarn-viewer %u|2026-03-02T11:30:15.250Z|2"_s});
}

TEST_F(RecentlyUsedTest, otherApplicationsBookmarksStayAsTheyWere)
{
    writeList(otherApplicationsList);
    ASSERT_TRUE(sarn::addToRecentlyUsed(document, firstUse));

    const auto bookmarks = readBookmarks(listPath);
    ASSERT_TRUE(bookmarks);
    ASSERT_EQ(bookmarks->size(), 2);
    const BookmarkFacts &kept = bookmarks->at(0);
    EXPECT_EQ(kept.href, u"file:///home/u/notes%20%C3%A4.txt");
    EXPECT_EQ(kept.modified, u"2025-01-01T08:00:00.000001Z");
    EXPECT_EQ(kept.mimeType, u"text/plain");
    EXPECT_EQ(kept.applications,
              QStringList{u"Text Editor|'gedit %u'|2025-01-01T08:00:00.000001Z|3"_s});
    EXPECT_EQ(bookmarks->at(1).mimeType, u"application/x-sarn");

    const QByteArray written = listBytes();
    for (const char *part :
         {"<!-- kept -->", "<title>Notes &amp; more</title>",
          "<bookmark:group>Editors</bookmark:group>", "<bookmark:private/>",
          "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\""})
        EXPECT_TRUE(written.contains(part)) << part;
}

TEST_F(RecentlyUsedTest, anotherApplicationsBookmarkOfTheFileGainsThisApplication)
{
    const QByteArray href = document.toEncoded();
    writeList(QByteArray(otherApplicationsList).replace("file:///home/u/notes%20%C3%A4.txt", href));
    ASSERT_TRUE(sarn::addToRecentlyUsed(document, secondUse));

    const auto bookmarks = readBookmarks(listPath);
    ASSERT_TRUE(bookmarks);
    ASSERT_EQ(bookmarks->size(), 1);
    EXPECT_EQ(bookmarks->first().added, u"2025-01-01T08:00:00.000001Z");
    EXPECT_EQ(bookmarks->first().visited, u"2026-03-02T11:30:15.250Z");
    EXPECT_EQ(bookmarks->first().mimeType, u"application/x-sarn");
    EXPECT_EQ(bookmarks->first().applications,
              (QStringList{u"Text Editor|'gedit %u'|2025-01-01T08:00:00.000001Z|3"_s,
                           u"Sarn.Kelm|sarn-viewer %u|2026-03-02T11:30:15.250Z|1"_s}));
}

TEST_F(RecentlyUsedTest, aListThatCannotBeReadIsLeftAlone)
{
    const QList<QByteArray> unreadable{
        "<xbel version=\"1.0\"><bookmark href=\"file:///a\">",
        "not xml at all",
        "<?xml version=\"1.0\"?><opml/>",
        "<xbel version=\"1.0\"><bookmark href=\"&unknown;\"/></xbel>",
    };
    for (const QByteArray &bytes : unreadable) {
        writeList(bytes);
        EXPECT_FALSE(sarn::addToRecentlyUsed(document, firstUse)) << bytes.constData();
        EXPECT_EQ(listBytes(), bytes);
    }
}

TEST_F(RecentlyUsedTest, nothingIsWrittenWithoutTheListsFolderOrForAnythingButALocalFile)
{
    const QString nowhere = dataHome.filePath(u"missing/recently-used.xbel"_s);
    EXPECT_FALSE(sarn::addToRecentlyUsed(nowhere, document, firstUse));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(nowhere).path()));

    EXPECT_FALSE(sarn::addToRecentlyUsed(QUrl(u"https://example.com/a.sarn"_s), firstUse));
    EXPECT_FALSE(sarn::addToRecentlyUsed(document, QDateTime()));
    EXPECT_FALSE(QFileInfo::exists(listPath));
}

} // namespace
