#include "platform/securityscopedfileaccess.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>
#include <QVariant>
#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto storeKey = "SarnViewerSecurityScopedBookmarks"_L1;

// Bookmark data: this tag, then "<device> <inode>\n", then the path in the file system's encoding.
constexpr QByteArrayView recordTag("sarn-bookmark 1\n");

struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileIdentity &) const = default;
};

struct BookmarkRecord
{
    QString path;
    FileIdentity identity;
};

struct Resolution
{
    QUrl url;
    bool stale = false;
};

std::optional<FileIdentity> identityAt(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

std::optional<QByteArray> makeBookmarkData(const QString &path)
{
    const auto identity = identityAt(path);
    if (!identity)
        return std::nullopt;
    QByteArray data = recordTag.toByteArray();
    data.append(QByteArray::number(identity->device)).append(' ');
    data.append(QByteArray::number(identity->inode)).append('\n');
    data.append(QFile::encodeName(path));
    return data;
}

std::optional<BookmarkRecord> parseBookmarkData(const QByteArray &data)
{
    if (!data.startsWith(recordTag))
        return std::nullopt;
    const qsizetype lineEnd = data.indexOf('\n', recordTag.size());
    if (lineEnd < 0)
        return std::nullopt;
    const QList<QByteArray> numbers =
        data.sliced(recordTag.size(), lineEnd - recordTag.size()).split(' ');
    if (numbers.size() != 2)
        return std::nullopt;
    bool deviceRead = false;
    bool inodeRead = false;
    const FileIdentity identity{numbers[0].toULongLong(&deviceRead),
                                numbers[1].toULongLong(&inodeRead)};
    const QString path = QFile::decodeName(data.sliced(lineEnd + 1));
    if (!deviceRead || !inodeRead || !QDir::isAbsolutePath(path))
        return std::nullopt;
    return BookmarkRecord{path, identity};
}

// Folders resolve to a URL with a trailing slash, the way folder URLs are written.
QUrl urlOfPath(const QString &path)
{
    if (path != u"/" && QFileInfo(path).isDir())
        return QUrl::fromLocalFile(path + u'/');
    return QUrl::fromLocalFile(path);
}

std::optional<Resolution> resolveData(const QByteArray &data)
{
    const auto record = parseBookmarkData(data);
    if (!record)
        return std::nullopt;
    const auto identity = identityAt(record->path);
    if (!identity)
        return std::nullopt;
    return Resolution{urlOfPath(record->path), *identity != record->identity};
}

// Every change is a read, an edit and a write of the whole store: one at a time in the process,
// since files are read and written on worker threads too, or one change would undo another.
QMutex &bookmarkStoreMutex()
{
    static QMutex mutex;
    return mutex;
}

void storeBookmarks(const QMap<QString, QByteArray> &bookmarks)
{
    QVariantMap stored;
    for (auto entry = bookmarks.cbegin(); entry != bookmarks.cend(); ++entry)
        stored.insert(entry.key(), entry.value());
    QSettings().setValue(storeKey, stored);
}

void storeBookmark(const QString &path, const QByteArray &data)
{
    const QMutexLocker lock(&bookmarkStoreMutex());
    QMap<QString, QByteArray> bookmarks = SecurityScopedFileAccess::loadBookmarks();
    bookmarks.insert(path, data);
    storeBookmarks(bookmarks);
}

QString parentPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? u"/"_s : path.left(slash);
}

// A URL written as a folder ("dir/", "dir/.", "dir/..") names that folder, not its parent.
bool hasDirectoryPath(const QUrl &url)
{
    const QString last = url.path().section(u'/', -1);
    return last.isEmpty() || last == u"." || last == u"..";
}

// Accesses started and not stopped yet, per standardized path, across the whole process.
struct OpenAccesses
{
    QMutex mutex;
    QHash<QString, int> counts;
};

OpenAccesses &openAccesses()
{
    static OpenAccesses accesses;
    return accesses;
}

// There is no sandbox to ask: access "starts" when the path can be read.
bool startAccessingResource(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    if (!info.exists() || !info.isReadable())
        return false;
    OpenAccesses &accesses = openAccesses();
    const QMutexLocker lock(&accesses.mutex);
    ++accesses.counts[SecurityScopedFileAccess::standardizedPath(url)];
    return true;
}

void stopAccessingResource(const QUrl &url)
{
    OpenAccesses &accesses = openAccesses();
    const QMutexLocker lock(&accesses.mutex);
    const auto count = accesses.counts.find(SecurityScopedFileAccess::standardizedPath(url));
    if (count != accesses.counts.end() && --count.value() <= 0)
        accesses.counts.erase(count);
}

} // namespace

void SecurityScopedFileAccess::rememberBookmark(const QUrl &url)
{
    const QString path = standardizedPath(url);
    if (path.isEmpty())
        return;
    if (const auto data = makeBookmarkData(path))
        storeBookmark(path, *data);
}

QMap<QString, QByteArray> SecurityScopedFileAccess::loadBookmarks()
{
    const QVariant stored = QSettings().value(storeKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap entries = stored.toMap();
    QMap<QString, QByteArray> bookmarks;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        if (entry.value().typeId() != QMetaType::QByteArray)
            return {};
        bookmarks.insert(entry.key(), entry.value().toByteArray());
    }
    return bookmarks;
}

void SecurityScopedFileAccess::forgetBookmark(const QUrl &url)
{
    const QMutexLocker lock(&bookmarkStoreMutex());
    QMap<QString, QByteArray> bookmarks = loadBookmarks();
    if (const QString path = standardizedPath(url); !path.isEmpty())
        bookmarks.remove(path);
    storeBookmarks(bookmarks);
}

std::optional<QUrl>
SecurityScopedFileAccess::resolveBookmark(const QUrl &url,
                                          const QMap<QString, QByteArray> &bookmarks)
{
    const QString path = standardizedPath(url);
    const auto entry = bookmarks.constFind(path);
    if (path.isEmpty() || entry == bookmarks.cend())
        return std::nullopt;
    const auto resolution = resolveData(entry.value());
    if (!resolution) {
        forgetBookmark(url);
        return std::nullopt;
    }
    // The entry that was looked up stays; the refreshed data goes under the resolved path.
    if (resolution->stale && resolution->url.isLocalFile()) {
        const QString resolvedPath = standardizedPath(resolution->url);
        if (const auto fresh = makeBookmarkData(resolvedPath))
            storeBookmark(resolvedPath, *fresh);
    }
    return resolution->url;
}

QUrl SecurityScopedFileAccess::resolvedURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return url;
    return resolveBookmark(url, loadBookmarks()).value_or(url);
}

QList<QUrl> SecurityScopedFileAccess::accessCandidates(const QUrl &url)
{
    const QString path = standardizedPath(url);
    if (path.isEmpty())
        return {url};
    const QMap<QString, QByteArray> snapshot = loadBookmarks();
    QList<QUrl> candidates;
    if (const auto own = resolveBookmark(url, snapshot))
        candidates.append(*own);
    QString folder = hasDirectoryPath(url) ? path : parentPath(path);
    while (folder != u"/") {
        if (snapshot.contains(folder)) {
            if (const auto granted = resolveBookmark(QUrl::fromLocalFile(folder), snapshot))
                candidates.append(*granted);
        }
        const QString parent = parentPath(folder);
        if (parent == folder)
            break;
        folder = parent;
    }
    candidates.append(url);
    return candidates;
}

QList<QUrl> SecurityScopedFileAccess::startAccessing(const QList<QUrl> &urls)
{
    QSet<QString> seen;
    QList<QUrl> started;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        for (const QUrl &candidate : accessCandidates(url)) {
            const QString path = standardizedPath(candidate);
            // Marked before the attempt: a path that failed once is not tried again.
            if (seen.contains(path))
                continue;
            seen.insert(path);
            if (startAccessingResource(candidate))
                started.append(candidate);
        }
    }
    return started;
}

void SecurityScopedFileAccess::stopAccessing(const QList<QUrl> &urls)
{
    for (auto url = urls.crbegin(); url != urls.crend(); ++url)
        stopAccessingResource(*url);
}

bool SecurityScopedFileAccess::fileExists(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QUrl resolved = resolvedURL(url);
    return withAccess({resolved}, [&] { return QFileInfo::exists(resolved.toLocalFile()); });
}

QString SecurityScopedFileAccess::standardizedPath(const QUrl &url)
{
    const QString local = url.isLocalFile() ? url.toLocalFile() : QString();
    if (local.isEmpty())
        return {};
    QString path = QDir::cleanPath(QDir::current().absoluteFilePath(local));
    // ".." above the root stays at the root.
    while (path == u"/.." || path.startsWith(u"/../"))
        path = path.size() == 3 ? u"/"_s : path.sliced(3);
    return path;
}

int SecurityScopedFileAccess::openAccessCount(const QUrl &url)
{
    OpenAccesses &accesses = openAccesses();
    const QMutexLocker lock(&accesses.mutex);
    return accesses.counts.value(standardizedPath(url));
}
