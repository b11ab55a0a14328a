// Showing a file to the user in the desktop's file manager, the file selected in its folder.
#pragma once

#include <QUrl>

namespace sarn {

// Asks the file manager (org.freedesktop.FileManager1.ShowItems) to show the file selected in
// its folder; a desktop without that service, or one that refuses, opens the folder instead.
// A folder given here is shown selected in its parent. Returns at once.
void showInFileManager(const QUrl &item);

} // namespace sarn
