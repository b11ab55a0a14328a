/*
 * Keeps the recent files as one JSON text under a single settings key. Recording, replacing and
 * removing read the whole list, change a copy and write it back through store. Both store and
 * decodeEntries normalize, so the list is newest first, with one entry per path and a limited
 * length, whatever the settings held before. Damaged text reads as an empty list, which the next
 * write puts in its place.
 */
#include "files/recentsarnfilestore.h"

#include "document/jsontext.h"
#include "platform/securityscopedfileaccess.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QSettings>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The stored dates count from the start of 2001 (UTC), not from the Unix epoch.
qint64 referenceDateMSecs()
{
    static const qint64 msecs =
        QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return msecs;
}

// Far beyond any real date, yet small enough that the milliseconds fit in an integer.
constexpr double maximumStoredSeconds = 1e11;

// Trailing slashes are cut first, so "/data/tools/" gives "tools". The size test keeps "/" itself,
// whose last part is empty, so the path is returned whole.
QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QString last = trimmed.sliced(trimmed.lastIndexOf(u'/') + 1);
    return last.isEmpty() ? trimmed : last;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// A URL that is no file URL names no recent file, so it matches no entry.
QString standardizedPath(const QUrl &url)
{
    return SecurityScopedFileAccess::standardizedPath(url);
}

// The writes in this file go through here, so callers may pass a list that is unsorted or too
// long.
void store(const QList<RecentSarnFileEntry> &entries, QSettings &settings)
{
    settings.setValue(RecentSarnFileStore::storageKey(),
                      RecentSarnFileStore::encodeEntries(RecentSarnFileStore::normalize(entries)));
}

// The list is taken by value, so the caller's own stays unchanged. Paths are compared exactly,
// which is why callers pass them in standardized form.
QList<RecentSarnFileEntry> withoutPaths(QList<RecentSarnFileEntry> entries,
                                        const QStringList &paths)
{
    entries.removeIf([&](const RecentSarnFileEntry &entry) { return paths.contains(entry.path); });
    return entries;
}

void recordFileURL(const QUrl &url, const std::optional<QString> &displayName,
                   const QDateTime &openedAt, QSettings &settings)
{
    const QString path = standardizedPath(url);
    // An absent, an empty and a blank name all end up empty here and fall back to the last part of
    // the path.
    const QString givenName = displayName.value_or(QString()).trimmed();
    const RecentSarnFileEntry entry{path, givenName.isEmpty() ? lastPathComponent(path) : givenName,
                                    openedAt};
    // The path's earlier entry is taken out here rather than left to normalize, which keeps the
    // newest: if openedAt were older than the stored date, the old entry would win over this one.
    QList<RecentSarnFileEntry> entries =
        withoutPaths(RecentSarnFileStore::entries(settings), {path});
    // Placed in front so that, among equal dates, the stable sort in normalize keeps it ahead of
    // the others.
    entries.prepend(entry);
    store(entries, settings);
}

} // namespace

QString RecentSarnFileEntry::resolvedDisplayName() const
{
    return isBlank(displayName) ? lastPathComponent(path) : displayName;
}

QUrl RecentSarnFileEntry::fileURL() const
{
    return QUrl::fromLocalFile(path);
}

QJsonObject RecentSarnFileEntry::jsonObject() const
{
    // The fraction carries the milliseconds: 1,500 ms after the reference date is stored as 1.5,
    // and a date before it is negative.
    const double seconds = double(openedAt.toMSecsSinceEpoch() - referenceDateMSecs()) / 1000.0;
    return {{u"path"_s, path}, {u"displayName"_s, displayName}, {u"openedAt"_s, seconds}};
}

std::optional<RecentSarnFileEntry> RecentSarnFileEntry::fromObject(const QJsonObject &object)
{
    const QJsonValue path = object.value(u"path"_s);
    const QJsonValue displayName = object.value(u"displayName"_s);
    const QJsonValue openedAt = object.value(u"openedAt"_s);
    // An empty displayName is accepted, as resolvedDisplayName covers it; a missing one is not.
    if (!path.isString() || !displayName.isString() || !openedAt.isDouble())
        return std::nullopt;
    const double seconds = openedAt.toDouble();
    // Must come before the conversion below, as llround has no defined result for a number beyond
    // its range. At the limit, 1e11 seconds are 1e14 milliseconds, which fit easily.
    if (!std::isfinite(seconds) || std::abs(seconds) > maximumStoredSeconds)
        return std::nullopt;
    // Rounded, not truncated: most decimal fractions are inexact in binary, and cutting them off
    // could lose a millisecond on each load and save.
    const qint64 msecs = referenceDateMSecs() + std::llround(seconds * 1000.0);
    return RecentSarnFileEntry{path.toString(), displayName.toString(),
                               QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)};
}

size_t qHash(const RecentSarnFileEntry &entry, size_t seed)
{
    return qHashMulti(seed, entry.path, entry.displayName, entry.openedAt);
}

QString RecentSarnFileStore::storageKey()
{
    return u"SarnViewerRecentSarnFiles"_s;
}

QString RecentSarnFileStore::emptyStorageValue()
{
    return u"[]"_s;
}

QList<RecentSarnFileEntry> RecentSarnFileStore::entries(const QSettings &settings)
{
    const QVariant stored = settings.value(storageKey());
    if (!stored.isValid())
        return decodeEntries(emptyStorageValue());
    // Only a text is a stored list; anything else written under the key reads as damaged.
    if (stored.metaType() != QMetaType::fromType<QString>())
        return {};
    return decodeEntries(stored.toString());
}

QList<RecentSarnFileEntry> RecentSarnFileStore::decodeEntries(const QString &text)
{
    const QJsonValue parsed = sarn::parseJson(text);
    if (!parsed.isArray())
        return {};
    QList<RecentSarnFileEntry> entries;
    for (const QJsonValue &element : parsed.toArray()) {
        const std::optional<RecentSarnFileEntry> entry =
            element.isObject() ? RecentSarnFileEntry::fromObject(element.toObject()) : std::nullopt;
        // One unreadable element discards the whole list, including the entries already read.
        if (!entry)
            return {};
        entries.append(*entry);
    }
    return normalize(entries);
}

QString RecentSarnFileStore::encodeEntries(const QList<RecentSarnFileEntry> &entries)
{
    QJsonArray array;
    for (const RecentSarnFileEntry &entry : entries)
        array.append(entry.jsonObject());
    // If no text can be made, an empty list is stored, so the value under the key can still be
    // decoded.
    return sarn::compactJsonText(array).value_or(emptyStorageValue());
}

QList<RecentSarnFileEntry> RecentSarnFileStore::normalize(const QList<RecentSarnFileEntry> &entries)
{
    QList<RecentSarnFileEntry> sorted = entries;
    // Newest first; entries with equal dates keep the order they came in. The comparison has to
    // stay strict, as sorting requires it.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RecentSarnFileEntry &a, const RecentSarnFileEntry &b) {
                         return a.openedAt > b.openedAt;
                     });
    QList<RecentSarnFileEntry> kept;
    QSet<QString> keptPaths;
    for (const RecentSarnFileEntry &entry : sorted) {
        // Counts kept entries only, so blank paths and duplicates use up no place.
        if (kept.size() == maximumEntryCount)
            break;
        // As the list is sorted by now, the first entry met for a path is its newest, and later
        // ones are dropped.
        if (isBlank(entry.path) || keptPaths.contains(entry.path))
            continue;
        keptPaths.insert(entry.path);
        kept.append(entry);
    }
    return kept;
}

void RecentSarnFileStore::record(const QUrl &url, const std::optional<QString> &displayName,
                                 const QDateTime &openedAt, QSettings &settings)
{
    // Leaves before anything is read or written, so the stored list stays exactly as it was.
    if (!url.isLocalFile())
        return;
    recordFileURL(url, displayName, openedAt, settings);
}

void RecentSarnFileStore::replacePath(const QUrl &oldURL, const QUrl &newURL,
                                      const std::optional<QString> &displayName,
                                      QSettings &settings, const QDateTime &now)
{
    QStringList paths{standardizedPath(oldURL), standardizedPath(newURL)};
    // A null string equals an empty one, so this drops either kind; what remains are paths that
    // can name an entry.
    paths.removeAll(QString());
    // Has to run before recordFileURL, which reads the list stored here; the other way round it
    // would take the new entry out again. When newURL is no local file, the old entry still goes
    // and nothing takes its place.
    store(withoutPaths(entries(settings), paths), settings);
    if (newURL.isLocalFile())
        recordFileURL(newURL, displayName, now, settings);
}

void RecentSarnFileStore::remove(const QUrl &url, QSettings &settings)
{
    QStringList paths{standardizedPath(url)};
    paths.removeAll(QString());
    // Written back even when no entry matched, which also puts an empty list in place of damaged
    // text.
    store(withoutPaths(entries(settings), paths), settings);
}

void RecentSarnFileStore::clear(QSettings &settings)
{
    // The key stays in the settings with an empty list as its value; it is not removed.
    store({}, settings);
}
