// Moving a user's file to a new name or folder without ever replacing another file, also onto
// another file system, so that a failure at any step loses nothing.
#pragma once

#include <QString>

namespace sarn {

// A file operation that failed: the system's error number and its description.
struct FileOperationError
{
    int code = 0;
    QString description;

    static FileOperationError fromCode(int code);

    bool operator==(const FileOperationError &) const = default;
};

// Moves the file at `source` to `target`, where nothing may exist yet (EEXIST otherwise): a
// rename within one file system, moveFileByCopying across file systems. Throws
// FileOperationError; after a failure the source is where it was and the target does not exist.
void moveFileWithoutReplacing(const QString &source, const QString &target);
// The move across file systems: a complete copy (contents, permissions, dates and the user's
// extended attributes, such as the tags) takes the target's name only when finished, then the
// source is removed; when it cannot be, the copy is removed again. Throws FileOperationError.
void moveFileByCopying(const QString &source, const QString &target);

} // namespace sarn
