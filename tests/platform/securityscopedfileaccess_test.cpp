#include "platform/securityscopedfileaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

void PrintTo(const QUrl &url, std::ostream *out)
{
    *out << url.toString().toStdString();
}

namespace {

constexpr auto storeKey = "SarnViewerSecurityScopedBookmarks"_L1;

// QSettings fixes its folder at its first use in a process, so every test shares one temporary
// configuration folder, set before that first use; the real user's settings are never touched.
const QString &isolatedConfigHome()
{
    static const QString path = [] {
        static QTemporaryDir configHome;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
        QCoreApplication::setOrganizationName(u"SarnTests"_s);
        QCoreApplication::setApplicationName(u"platform_tests"_s);
        return configHome.path();
    }();
    return path;
}

class SecurityScopedFileAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        const QString configHome = isolatedConfigHome();
        ASSERT_FALSE(configHome.isEmpty());
        ASSERT_TRUE(QSettings().fileName().startsWith(configHome + u'/'));
        QSettings().remove(storeKey);
        writeFile(u"a/f.txt"_s);
        writeFile(u"a/sub/g.txt"_s);
        ASSERT_TRUE(QDir(files.path()).mkpath(u"b"_s));
    }

    QString pathOf(const QString &relative) const { return files.filePath(relative); }
    QUrl urlOf(const QString &relative) const { return QUrl::fromLocalFile(pathOf(relative)); }
    // "{root}" in a URL text stands for the test's own folder.
    QUrl urlFromText(const QString &text) const
    {
        return QUrl(QString(text).replace(u"{root}"_s, files.path()));
    }
    QList<QUrl> urlsFromTexts(const QStringList &texts) const
    {
        QList<QUrl> urls;
        for (const QString &text : texts)
            urls.append(urlFromText(text));
        return urls;
    }
    void remember(const QString &relative) const
    {
        SecurityScopedFileAccess::rememberBookmark(urlOf(relative));
    }

    void writeFile(const QString &relative) const
    {
        const QString path = pathOf(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
    }
    // A save that writes a new file over the old one: same path, another inode.
    void replaceFile(const QString &relative) const
    {
        writeFile(relative + u".new"_s);
        ASSERT_TRUE(QFile::remove(pathOf(relative)));
        ASSERT_TRUE(QFile::rename(pathOf(relative + u".new"_s), pathOf(relative)));
    }

    QTemporaryDir files;
};

TEST(SecurityScopedFileAccessPaths, standardizesFileURLsAndIgnoresOthers)
{
    const struct
    {
        QString url;
        QString path;
    } cases[] = {
        {u"file:///a/./b/../c/"_s, u"/a/c"_s},
        {u"file:///a//b"_s, u"/a/b"_s},
        {u"file:///"_s, u"/"_s},
        {u"file:///a/../.."_s, u"/"_s},
        {u"file:///../x"_s, u"/x"_s},
        {u"file:///a%20b/c"_s, u"/a b/c"_s},
        {u"file:rel/./x"_s, QDir::currentPath() + u"/rel/x"_s},
        {u"https://example.com/a/b"_s, QString()},
        {u"file:"_s, QString()},
    };
    for (const auto &row : cases)
        EXPECT_EQ(SecurityScopedFileAccess::standardizedPath(QUrl(row.url)), row.path)
            << row.url.toStdString();
}

TEST_F(SecurityScopedFileAccessTest, remembersEverySpellingOfAPathUnderOneKey)
{
    const struct
    {
        QString remembered;
        QString forgotten;
        QString key;
    } cases[] = {
        {u"file://{root}/a/./f.txt"_s, u"file://{root}/a/sub/../f.txt"_s, u"a/f.txt"_s},
        {u"file://{root}/b/"_s, u"file://{root}/b"_s, u"b"_s},
        {u"file://{root}//a/sub/."_s, u"file://{root}/a/sub/"_s, u"a/sub"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.remembered.toStdString());
        SecurityScopedFileAccess::rememberBookmark(urlFromText(row.remembered));
        EXPECT_EQ(SecurityScopedFileAccess::loadBookmarks().keys(), QStringList{pathOf(row.key)});
        SecurityScopedFileAccess::forgetBookmark(urlFromText(row.forgotten));
        EXPECT_TRUE(SecurityScopedFileAccess::loadBookmarks().isEmpty());
    }

    // Each change keeps the other entries.
    remember(u"a/f.txt"_s);
    remember(u"b"_s);
    remember(u"a/f.txt"_s);
    EXPECT_EQ(SecurityScopedFileAccess::loadBookmarks().keys(),
              (QStringList{pathOf(u"a/f.txt"_s), pathOf(u"b"_s)}));
}

TEST_F(SecurityScopedFileAccessTest, keepsEveryBookmarkRememberedFromSeveralThreadsAtOnce)
{
    // Files are read and written on workers while the window remembers the files it opens.
    constexpr int threads = 4;
    constexpr int filesEach = 40;
    QList<QUrl> urls;
    for (int i = 0; i < threads * filesEach; ++i) {
        const QString name = u"many/%1.txt"_s.arg(i);
        writeFile(name);
        urls.append(urlOf(name));
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&urls, t] {
            for (int i = t * filesEach; i < (t + 1) * filesEach; ++i)
                SecurityScopedFileAccess::rememberBookmark(urls.at(i));
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    const QMap<QString, QByteArray> stored = SecurityScopedFileAccess::loadBookmarks();
    for (const QUrl &url : urls)
        EXPECT_TRUE(stored.contains(SecurityScopedFileAccess::standardizedPath(url)))
            << url.toLocalFile().toStdString();
}

TEST_F(SecurityScopedFileAccessTest, remembersNothingForOtherURLsOrMissingPaths)
{
    const QString urls[] = {u"https://example.com/a/f.txt"_s, u"file://{root}/a/missing.txt"_s,
                            u"file://{root}/gone/"_s, u"file:"_s};
    for (const QString &url : urls)
        SecurityScopedFileAccess::rememberBookmark(urlFromText(url));
    EXPECT_FALSE(QSettings().contains(storeKey));
}

TEST_F(SecurityScopedFileAccessTest, readsMalformedStoreAsEmptyAndReplacesItOnTheNextChange)
{
    const struct
    {
        const char *name;
        QVariant stored;
    } cases[] = {
        {"text", u"/a/f.txt"_s},
        {"list", QVariantList{QByteArray("data")}},
        {"map with text", QVariantMap{{u"/a"_s, u"data"_s}}},
        {"map with one number", QVariantMap{{u"/a"_s, QByteArray("data")}, {u"/b"_s, 5}}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QSettings().setValue(storeKey, row.stored);
        EXPECT_TRUE(SecurityScopedFileAccess::loadBookmarks().isEmpty());
        SecurityScopedFileAccess::forgetBookmark(urlOf(u"a/f.txt"_s));
        EXPECT_EQ(QSettings().value(storeKey), QVariant(QVariantMap()));

        QSettings().setValue(storeKey, row.stored);
        remember(u"b"_s);
        EXPECT_EQ(QSettings().value(storeKey).toMap().keys(), QStringList{pathOf(u"b"_s)});
    }
}

TEST_F(SecurityScopedFileAccessTest, resolvesFromTheGivenBookmarksOnly)
{
    remember(u"a/f.txt"_s);
    remember(u"b"_s);
    const QMap<QString, QByteArray> snapshot = SecurityScopedFileAccess::loadBookmarks();
    QSettings().remove(storeKey);

    EXPECT_EQ(SecurityScopedFileAccess::resolveBookmark(urlFromText(u"file://{root}/a/./f.txt"_s),
                                                        snapshot),
              urlOf(u"a/f.txt"_s));
    EXPECT_EQ(SecurityScopedFileAccess::resolveBookmark(urlOf(u"b"_s), snapshot), urlOf(u"b/"_s));
    EXPECT_EQ(SecurityScopedFileAccess::resolveBookmark(urlOf(u"a/sub/g.txt"_s), snapshot),
              std::nullopt);
    EXPECT_EQ(SecurityScopedFileAccess::resolveBookmark(urlOf(u"a/f.txt"_s), {}), std::nullopt);
    EXPECT_FALSE(QSettings().contains(storeKey));
}

TEST_F(SecurityScopedFileAccessTest, forgetsABookmarkThatFailsToResolve)
{
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"file deleted", {}},
        {"not a bookmark", "garbage"},
        {"no identity line", "sarn-bookmark 1\n"},
        {"identity not numbers", "sarn-bookmark 1\nx 12\n/a/f.txt"},
        {"relative path", "sarn-bookmark 1\n1 2\na/f.txt"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QSettings().remove(storeKey);
        writeFile(u"a/f.txt"_s);
        remember(u"a/f.txt"_s);
        remember(u"b"_s);
        QMap<QString, QByteArray> bookmarks = SecurityScopedFileAccess::loadBookmarks();
        if (row.data.isEmpty())
            ASSERT_TRUE(QFile::remove(pathOf(u"a/f.txt"_s)));
        else
            bookmarks[pathOf(u"a/f.txt"_s)] = row.data;

        EXPECT_EQ(SecurityScopedFileAccess::resolveBookmark(urlOf(u"a/f.txt"_s), bookmarks),
                  std::nullopt);
        EXPECT_EQ(SecurityScopedFileAccess::loadBookmarks().keys(), QStringList{pathOf(u"b"_s)});
    }
}

TEST_F(SecurityScopedFileAccessTest, refreshesAStaleBookmarkOfAReplacedFile)
{
    remember(u"a/f.txt"_s);
    const QByteArray before = SecurityScopedFileAccess::loadBookmarks().value(pathOf(u"a/f.txt"_s));
    replaceFile(u"a/f.txt"_s);

    EXPECT_EQ(SecurityScopedFileAccess::resolvedURL(urlOf(u"a/f.txt"_s)), urlOf(u"a/f.txt"_s));
    const QByteArray refreshed =
        SecurityScopedFileAccess::loadBookmarks().value(pathOf(u"a/f.txt"_s));
    EXPECT_NE(refreshed, before);
    EXPECT_FALSE(refreshed.isEmpty());

    // Fresh data is no longer stale, so it stays as it is.
    EXPECT_EQ(SecurityScopedFileAccess::resolvedURL(urlOf(u"a/f.txt"_s)), urlOf(u"a/f.txt"_s));
    EXPECT_EQ(SecurityScopedFileAccess::loadBookmarks().value(pathOf(u"a/f.txt"_s)), refreshed);
}

TEST_F(SecurityScopedFileAccessTest, resolvesURLsThroughTheirBookmarkOrKeepsThem)
{
    remember(u"a/f.txt"_s);
    remember(u"a/sub/g.txt"_s);
    ASSERT_TRUE(QFile::remove(pathOf(u"a/sub/g.txt"_s)));
    const struct
    {
        QString url;
        QString resolved;
    } cases[] = {
        {u"https://example.com/a/f.txt"_s, u"https://example.com/a/f.txt"_s},
        {u"file://{root}/a/./f.txt"_s, u"file://{root}/a/f.txt"_s},
        {u"file://{root}/b/../a/sub/./g.txt"_s, u"file://{root}/b/../a/sub/./g.txt"_s},
        {u"file://{root}/a/missing.txt"_s, u"file://{root}/a/missing.txt"_s},
    };
    for (const auto &row : cases)
        EXPECT_EQ(SecurityScopedFileAccess::resolvedURL(urlFromText(row.url)),
                  urlFromText(row.resolved))
            << row.url.toStdString();
    EXPECT_EQ(SecurityScopedFileAccess::loadBookmarks().keys(), QStringList{pathOf(u"a/f.txt"_s)});
}

TEST_F(SecurityScopedFileAccessTest, listsOwnBookmarkThenEnclosingFoldersOutwardsThenTheURL)
{
    remember(u"a/sub/g.txt"_s);
    remember(u"a"_s);
    remember(u""_s);
    SecurityScopedFileAccess::rememberBookmark(QUrl(u"file:///"_s));
    ASSERT_TRUE(SecurityScopedFileAccess::loadBookmarks().contains(u"/"_s));

    const QUrl url = urlFromText(u"file://{root}/a/sub/./g.txt"_s);
    EXPECT_EQ(SecurityScopedFileAccess::accessCandidates(url),
              (QList<QUrl>{urlOf(u"a/sub/g.txt"_s), urlOf(u"a/"_s),
                           urlFromText(u"file://{root}/"_s), url}));
}

TEST_F(SecurityScopedFileAccessTest, dropsAFolderBookmarkThatFailsToResolve)
{
    remember(u"b"_s);
    remember(u"a"_s);
    ASSERT_TRUE(QDir(pathOf(u"b"_s)).removeRecursively());

    const QUrl url = urlOf(u"b/new.txt"_s);
    EXPECT_EQ(SecurityScopedFileAccess::accessCandidates(url), (QList<QUrl>{url}));
    EXPECT_EQ(SecurityScopedFileAccess::loadBookmarks().keys(), QStringList{pathOf(u"a"_s)});
}

TEST_F(SecurityScopedFileAccessTest, startsEachPathOnceThroughItsFirstCandidate)
{
    const struct
    {
        const char *name;
        QStringList remembered;
        QStringList urls;
        QStringList started;
    } cases[] = {
        {"a URL that is no file URL", {}, {u"https://example.com/a/f.txt"_s}, {}},
        {"a file without bookmarks",
         {},
         {u"file://{root}/a/f.txt"_s},
         {u"file://{root}/a/f.txt"_s}},
        {"a missing file without bookmarks", {}, {u"file://{root}/a/missing.txt"_s}, {}},
        {"a file whose own bookmark resolves to its path",
         {u"a/f.txt"_s},
         {u"file://{root}/a/./f.txt"_s},
         {u"file://{root}/a/f.txt"_s}},
        {"a file below a bookmarked folder",
         {u"a"_s},
         {u"file://{root}/a/sub/g.txt"_s},
         {u"file://{root}/a/"_s, u"file://{root}/a/sub/g.txt"_s}},
        {"a file and its bookmarked folder",
         {u"a"_s},
         {u"file://{root}/a/f.txt"_s, u"file://{root}/a"_s},
         {u"file://{root}/a/"_s, u"file://{root}/a/f.txt"_s}},
        {"a file still to be written and its folder",
         {u"a"_s},
         {u"file://{root}/a/new.txt"_s, u"file://{root}/a/"_s},
         {u"file://{root}/a/"_s}},
        {"a bookmarked folder inside another",
         {u"a/sub"_s, u""_s},
         {u"file://{root}/a/sub/"_s, u"https://example.com/"_s},
         {u"file://{root}/a/sub/"_s, u"file://{root}/"_s}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QSettings().remove(storeKey);
        for (const QString &relative : row.remembered)
            remember(relative);

        const QList<QUrl> started =
            SecurityScopedFileAccess::startAccessing(urlsFromTexts(row.urls));
        EXPECT_EQ(started, urlsFromTexts(row.started));
        for (const QUrl &url : started)
            EXPECT_EQ(SecurityScopedFileAccess::openAccessCount(url), 1)
                << url.toString().toStdString();
        SecurityScopedFileAccess::stopAccessing(started);
        for (const QUrl &url : started)
            EXPECT_EQ(SecurityScopedFileAccess::openAccessCount(url), 0)
                << url.toString().toStdString();
    }
}

struct BodyFailure
{
    int code = 0;
};

TEST_F(SecurityScopedFileAccessTest, runsTheBodyInsideAccessAndStopsAfterItReturnsOrThrows)
{
    remember(u"a"_s);
    const QList<QUrl> urls{urlOf(u"a/f.txt"_s), urlOf(u"b"_s)};
    const auto openCounts = [&] {
        return QList<int>{SecurityScopedFileAccess::openAccessCount(urlOf(u"a"_s)),
                          SecurityScopedFileAccess::openAccessCount(urlOf(u"a/f.txt"_s)),
                          SecurityScopedFileAccess::openAccessCount(urlOf(u"b"_s))};
    };

    QList<int> inside;
    EXPECT_EQ(SecurityScopedFileAccess::withAccess(urls,
                                                   [&] {
                                                       inside = openCounts();
                                                       return u"read"_s;
                                                   }),
              u"read"_s);
    EXPECT_EQ(inside, (QList<int>{1, 1, 1}));
    EXPECT_EQ(openCounts(), (QList<int>{0, 0, 0}));

    inside.clear();
    try {
        SecurityScopedFileAccess::withAccess(urls, [&] {
            inside = openCounts();
            throw BodyFailure{7};
        });
        ADD_FAILURE() << "the body's failure was swallowed";
    } catch (const BodyFailure &failure) {
        EXPECT_EQ(failure.code, 7);
    }
    EXPECT_EQ(inside, (QList<int>{1, 1, 1}));
    EXPECT_EQ(openCounts(), (QList<int>{0, 0, 0}));

    bool ran = false;
    SecurityScopedFileAccess::withAccess({QUrl(u"https://example.com/"_s), urlOf(u"gone.txt"_s)},
                                         [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(SecurityScopedFileAccessTest, findsFilesThroughTheirBookmarks)
{
    remember(u"a/sub/g.txt"_s);
    ASSERT_TRUE(QFile::remove(pathOf(u"a/sub/g.txt"_s)));
    remember(u"a/f.txt"_s);
    replaceFile(u"a/f.txt"_s);
    const struct
    {
        QString url;
        bool exists;
    } cases[] = {
        {u"file://{root}/a/f.txt"_s, true},
        {u"file://{root}/a/./f.txt"_s, true},
        {u"file://{root}/b"_s, true},
        {u"file://{root}/b/"_s, true},
        {u"file://{root}/a/sub/g.txt"_s, false},
        {u"file://{root}/a/missing.txt"_s, false},
        {u"https://example.com{root}/a"_s, false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(SecurityScopedFileAccess::fileExists(urlFromText(row.url)), row.exists)
            << row.url.toStdString();
    EXPECT_EQ(SecurityScopedFileAccess::loadBookmarks().keys(), QStringList{pathOf(u"a/f.txt"_s)});
}

} // namespace
