// Where the cloud library gets the signed-in user's bearer token: asked for just before each
// request and never kept, so a token that expires while a job runs for minutes is replaced on
// the next request. A role interface the window implements over its account.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

class SarnSessionTokenSource
{
public:
    virtual ~SarnSessionTokenSource() = default;

    // Whether someone is signed in with a session now.
    virtual bool hasSession() const = 0;
    // The session's token; none when nobody is signed in or the session gives none. fresh: not
    // the one the session keeps (the service just refused it). Calls back once on the context's
    // thread, and never after the context is gone.
    virtual void sessionToken(bool fresh, QObject *context,
                              std::function<void(const std::optional<QString> &)> done) = 0;
};
