// Who hears of a bearer token the web API refused (401): the sign-in client, which stops using it
// and asks its service whether the session still stands.
#pragma once

#include <QString>

class SarnBearerTokenRefusals
{
public:
    virtual ~SarnBearerTokenRefusals() = default;
    virtual void bearerTokenRefused(const QString &token) = 0;
};
