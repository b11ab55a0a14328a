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
// The same, handing the system's error number of a failure to `error` (EINVAL for a tag that
// holds a comma, which the list cannot keep apart).
bool setFileTags(const QString &path, const QStringList &tags, int *error);

} // namespace sarn
