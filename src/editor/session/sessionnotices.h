// Where an editor session reports what went wrong for the user to read: the window's notice.
#pragma once

#include <QString>

class SessionNotices
{
public:
    virtual ~SessionNotices() = default;

    // Replaces whatever notice shows with this failure.
    virtual void presentErrorNotice(const QString &message) = 0;
    // Takes a shown failure away (a later attempt worked).
    virtual void clearErrorNotice() = 0;
    // A file was written for the user (a capture): what it is ("Saved PNG"), and the file, with a
    // way to show it in its folder.
    virtual void presentSavedFile(const QString &message, const QString &path) = 0;
};
