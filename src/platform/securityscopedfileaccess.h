// Keeps the user's grant to a picked file or folder across runs, and opens and closes access
// around each file operation.
//
// On a sandboxed desktop a picked file stays reachable only through a stored bookmark. Linux has
// no such sandbox, so this is a stand-in that keeps the same calls and the same store:
// - The store is the QSettings value "SarnViewerSecurityScopedBookmarks" in the application's
//   default scope: a QVariantMap from standardized path to bookmark data (QByteArray). Every
//   change loads the whole map afresh, changes one entry and writes the whole map back.
// - Bookmark data is a small self-describing record of the standardized absolute path and the
//   device and inode found there. Making one fails when nothing exists at the path.
// - Resolving fails when the data is damaged or nothing exists at the recorded path any more; the
//   entry is then forgotten. When the path now holds another file (a save that replaced it, or a
//   folder made anew) the bookmark is stale: it still resolves to the path and its data is
//   refreshed. A moved file cannot be followed, so its bookmark fails.
// - Starting access succeeds when the path exists and is readable; there is no grant to take.
//   Stopping has nothing to release, but callers still stop exactly what started, last first, and
//   a process-wide count per path shows what is still open.
// Only file URLs take part; other URLs are skipped or handed back unchanged.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

class SecurityScopedFileAccess
{
public:
    SecurityScopedFileAccess() = delete;

    // Stores a fresh bookmark of a file URL under its standardized path, replacing an earlier one.
    // Does nothing for other URLs or when nothing exists at the path.
    static void rememberBookmark(const QUrl &url);
    // The stored map; empty when it is missing, no map, or holds any value that is no byte data.
    static QMap<QString, QByteArray> loadBookmarks();
    // Removes the entry of the URL's standardized path; writes the map back even without one.
    static void forgetBookmark(const QUrl &url);
    // What the entry of the URL's path in `bookmarks` resolves to. A failed resolution forgets the
    // stored entry; a stale one refreshes the stored entry of the resolved path.
    static std::optional<QUrl> resolveBookmark(const QUrl &url,
                                               const QMap<QString, QByteArray> &bookmarks);
    // The bookmarked URL of a file URL, else the URL itself. Other URLs read no settings.
    static QUrl resolvedURL(const QUrl &url);
    // Every URL that may grant access to the URL, in trial order: its own bookmark, the bookmarks
    // of its enclosing folders from the nearest outwards ("/" is never looked up), the URL itself.
    static QList<QUrl> accessCandidates(const QUrl &url);
    // Starts access for each file URL through its candidates, trying each standardized path once
    // across the whole list. Returns the URLs whose access started, in that order.
    static QList<QUrl> startAccessing(const QList<QUrl> &urls);
    // Stops access of each URL, last first: pass exactly the list that startAccessing returned.
    static void stopAccessing(const QList<QUrl> &urls);

    // Runs `body` between startAccessing and stopAccessing of what started, also when it throws;
    // the body's result or exception passes on unchanged. The body runs even when nothing started.
    template<typename Body>
    static auto withAccess(const QList<QUrl> &urls, Body &&body) -> decltype(body())
    {
        struct StopOnExit
        {
            QList<QUrl> started;
            ~StopOnExit() { stopAccessing(started); }
        } const access{startAccessing(urls)};
        return std::forward<Body>(body)();
    }

    // Whether a file or folder exists at the URL, looked up through its bookmark and inside its
    // access. False for URLs that are not file URLs.
    static bool fileExists(const QUrl &url);

    // The key of a file URL: absolute, "." and ".." removed, no trailing slash ("/" stays "/").
    // Empty for URLs that are not file URLs.
    static QString standardizedPath(const QUrl &url);
    // How many accesses of the URL's standardized path were started and not stopped yet.
    static int openAccessCount(const QUrl &url);
};
