/*
 * Gathers the sign-in client's settings, deriving the redirect address and its scheme from the
 * bundle identifier and picking the keychain group from the caller's list.
 */
#include "authclientoptions.h"

#include <buildsettings.h>

using namespace Qt::Literals::StringLiterals;

AuthClientOptions AuthClientOptions::make(const QString &bundleIdentifier,
                                          const QStringList &keychainAccessGroups)
{
    AuthClientOptions options;
    options.keychainService = keychainServiceName();
    // Stays absent when no group matches.
    options.keychainAccessGroup = matchingKeychainAccessGroup(keychainAccessGroups);
    options.redirectURL = bundleIdentifier + u"://callback"_s;
    options.callbackURLScheme = bundleIdentifier;
    return options;
}

std::optional<QString> AuthClientOptions::matchingKeychainAccessGroup(const QStringList &groups)
{
    for (const QString &group : groups) {
        // The leading dot demands a prefix before the name; the first match wins.
        if (group.endsWith(u".com.darafenn.SarnKelm"_s, Qt::CaseSensitive))
            return group;
    }
    return std::nullopt;
}

QString AuthClientOptions::keychainServiceName()
{
    return u"com.darafenn.SarnKelm.auth"_s;
}

QString AuthClientOptions::publishableKey()
{
    return QString::fromUtf8(SARN_AUTH_PUBLISHABLE_KEY);
}

namespace sarn {

QString applicationIdentifier()
{
    return u"kelm.sarn.viewer"_s;
}

} // namespace sarn
