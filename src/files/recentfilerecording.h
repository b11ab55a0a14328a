// Recording a .sarn file as recently used in both places that keep such lists: the
// application's own Open Recent list and the desktop's recently-used list.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

class QSettings;

namespace sarn {

// RecentSarnFileStore::record, then the file joins the desktop's list at openedAt. The desktop's
// list is written on a thread of its own, after the call returns.
void recordRecentSarnFile(const QUrl &url, const std::optional<QString> &displayName,
                          const QDateTime &openedAt, QSettings &settings);
// RecentSarnFileStore::replacePath, then the new file joins the desktop's list at now. The
// desktop's entry of the old path stays as it is: this program only adds to that shared list.
void replaceRecentSarnFilePath(const QUrl &oldURL, const QUrl &newURL,
                               const std::optional<QString> &displayName, QSettings &settings,
                               const QDateTime &now);
// Waits until the desktop's list holds every recording asked for so far; false when that took
// longer than timeoutMs.
bool finishRecentFileRecording(int timeoutMs = 30000);

} // namespace sarn
