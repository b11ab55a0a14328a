#include "files/recentfilerecording.h"

#include "files/recentsarnfilestore.h"
#include "platform/recentlyused.h"

namespace sarn {

void recordRecentSarnFile(const QUrl &url, const std::optional<QString> &displayName,
                          const QDateTime &openedAt, QSettings &settings)
{
    RecentSarnFileStore::record(url, displayName, openedAt, settings);
    addToRecentlyUsed(url, openedAt);
}

void replaceRecentSarnFilePath(const QUrl &oldURL, const QUrl &newURL,
                               const std::optional<QString> &displayName, QSettings &settings,
                               const QDateTime &now)
{
    RecentSarnFileStore::replacePath(oldURL, newURL, displayName, settings, now);
    addToRecentlyUsed(newURL, now);
}

} // namespace sarn
