#include "files/recentfilerecording.h"

#include "files/recentsarnfilestore.h"
#include "platform/recentlyused.h"

#include <QThreadPool>

namespace sarn {

namespace {

// One writer thread: the desktop's list is read, changed and written whole, so two writes never
// overlap and they land in the order they were asked for. At exit it finishes what it was given.
struct DesktopListWriter
{
    DesktopListWriter() { pool.setMaxThreadCount(1); }
    QThreadPool pool;
};

QThreadPool &desktopListWriter()
{
    static DesktopListWriter writer;
    return writer.pool;
}

// The list is a shared file written with a sync to disk (tens of milliseconds on a busy disk):
// never on the caller's thread, which is the window's while it opens or saves a document.
void addToDesktopListLater(const QUrl &url, const QDateTime &when)
{
    // The folder is resolved now, as the caller's environment has it.
    const QString listPath = recentlyUsedListPath();
    desktopListWriter().start([listPath, url, when] { addToRecentlyUsed(listPath, url, when); });
}

} // namespace

void recordRecentSarnFile(const QUrl &url, const std::optional<QString> &displayName,
                          const QDateTime &openedAt, QSettings &settings)
{
    RecentSarnFileStore::record(url, displayName, openedAt, settings);
    addToDesktopListLater(url, openedAt);
}

void replaceRecentSarnFilePath(const QUrl &oldURL, const QUrl &newURL,
                               const std::optional<QString> &displayName, QSettings &settings,
                               const QDateTime &now)
{
    RecentSarnFileStore::replacePath(oldURL, newURL, displayName, settings, now);
    addToDesktopListLater(newURL, now);
}

bool finishRecentFileRecording(int timeoutMs)
{
    return desktopListWriter().waitForDone(timeoutMs);
}

} // namespace sarn
