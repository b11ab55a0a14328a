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
};
