// The tags a file carries (the file manager's labels), kept in the "user.xdg.tags" extended
// attribute as a comma-separated list. A file system without extended attributes has no tags.
#pragma once

#include <QString>
#include <QStringList>

namespace sarn {

// The file's tags, in stored order; empty when it has none or they cannot be read.
QStringList fileTags(const QString &path);
// Replaces the file's tags (an empty list removes the attribute); false when they could not
// be written.
bool setFileTags(const QString &path, const QStringList &tags);

} // namespace sarn
