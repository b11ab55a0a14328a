// Moving a user's file to a path where nothing exists yet. The system's moves it for real, also
// onto another file system; tests hand in their own to make moves fail.
#pragma once

#include <QString>

class FileMover
{
public:
    virtual ~FileMover() = default;

    // Moves the file at `source` to `target`, never over another file. Throws
    // sarn::FileOperationError; after a failure the file is where it was.
    virtual void moveWithoutReplacing(const QString &source, const QString &target) const = 0;

    static const FileMover &system();
};
