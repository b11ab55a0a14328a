// The local .sarn files opened or saved most recently, newest first, kept as one JSON text in
// the settings under "SarnViewerRecentSarnFiles". The File menu's Open Recent submenu reads the
// same key. The desktop's own recently-used list is not written here.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QSettings;

struct RecentSarnFileEntry
{
    // Path of the file's standardized file URL: absolute, no "." or "..", no trailing slash.
    QString path;
    // May be empty or blank; resolvedDisplayName() then names the file.
    QString displayName;
    QDateTime openedAt;

    // The stored name, untrimmed, unless it is blank; else the last component of the path.
    QString resolvedDisplayName() const;
    QUrl fileURL() const;

    // {"path", "displayName", "openedAt"}; openedAt in seconds since 2001-01-01 00:00:00 UTC.
    QJsonObject jsonObject() const;
    // Every key is required and typed; anything else gives no entry.
    static std::optional<RecentSarnFileEntry> fromObject(const QJsonObject &object);

    bool operator==(const RecentSarnFileEntry &) const = default;
};

size_t qHash(const RecentSarnFileEntry &entry, size_t seed = 0);

class RecentSarnFileStore
{
public:
    RecentSarnFileStore() = delete;

    static constexpr int maximumEntryCount = 12;
    static QString storageKey();
    static QString emptyStorageValue();

    // The stored list, decoded and normalised; a missing value reads as "[]".
    static QList<RecentSarnFileEntry> entries(const QSettings &settings);
    // Any failure (not JSON, not an array, an entry missing a key or mistyped) gives no entries.
    static QList<RecentSarnFileEntry> decodeEntries(const QString &text);
    // Compact JSON of the list; "[]" when it cannot be written.
    static QString encodeEntries(const QList<RecentSarnFileEntry> &entries);
    // Newest first (stable), blank and repeated paths dropped, at most maximumEntryCount.
    static QList<RecentSarnFileEntry> normalize(const QList<RecentSarnFileEntry> &entries);

    // Puts a file URL first, dated openedAt; other URLs change nothing.
    static void record(const QUrl &url, const std::optional<QString> &displayName,
                       const QDateTime &openedAt, QSettings &settings);
    // Drops both paths, then records the new URL (when it is a file URL) dated now. The caller
    // passes now from its clock.
    static void replacePath(const QUrl &oldURL, const QUrl &newURL,
                            const std::optional<QString> &displayName, QSettings &settings,
                            const QDateTime &now);
    static void remove(const QUrl &url, QSettings &settings);
    static void clear(QSettings &settings);
};
