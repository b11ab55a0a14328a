// The desktop's list of recently used files: the shared bookmark file "recently-used.xbel" in
// the user's data folder, which file managers, launchers and file dialogs show.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

namespace sarn {

// $XDG_DATA_HOME/recently-used.xbel, or ~/.local/share/recently-used.xbel when the variable is
// unset or not an absolute path.
QString recentlyUsedListPath();

// Adds a local file to the list at `listPath`, or marks its entry as used again, at `when`: the
// file's bookmark carries the type "application/x-sarn" and this application's entry. Every
// other bookmark stays as it was. The list is written only when it already exists or its folder
// does, and never when it cannot be read as a bookmark list. Returns whether it was written.
bool addToRecentlyUsed(const QString &listPath, const QUrl &fileURL, const QDateTime &when);
// The same for the desktop's list.
bool addToRecentlyUsed(const QUrl &fileURL, const QDateTime &when);

} // namespace sarn
