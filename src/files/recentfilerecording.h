// Recording a .sarn file as recently used in both places that keep such lists: the
// application's own Open Recent list and the desktop's recently-used list.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

class QSettings;

namespace sarn {

// RecentSarnFileStore::record, then the file joins the desktop's list at openedAt.
void recordRecentSarnFile(const QUrl &url, const std::optional<QString> &displayName,
                          const QDateTime &openedAt, QSettings &settings);
// RecentSarnFileStore::replacePath, then the new file joins the desktop's list at now. The
// desktop's entry of the old path stays as it is: this program only adds to that shared list.
void replaceRecentSarnFilePath(const QUrl &oldURL, const QUrl &newURL,
                               const std::optional<QString> &displayName, QSettings &settings,
                               const QDateTime &now);

} // namespace sarn
