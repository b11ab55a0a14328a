// What the hosted-authentication client is configured with outside standalone mode.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The client's log levels, least talkative first.
enum class AuthClientLogLevel { Error, Warning, Info, Debug, Verbose };

struct AuthClientOptions
{
    AuthClientLogLevel logLevel = AuthClientLogLevel::Error;
    bool telemetryEnabled = true;
    QString keychainService;
    std::optional<QString> keychainAccessGroup;
    std::optional<QUrl> proxyURL;
    // A text, not a URL: without an app identifier it is "://callback", which is no valid URL.
    QString redirectURL;
    QString callbackURLScheme;
    bool watchConnectivityEnabled = false;

    // The options for an app identifier and the keychain groups the process may use.
    static AuthClientOptions make(const QString &bundleIdentifier,
                                  const QStringList &keychainAccessGroups);
    // The first group ending in ".com.darafenn.SarnKelm" (case-sensitive), in list order.
    static std::optional<QString> matchingKeychainAccessGroup(const QStringList &groups);
    // "com.darafenn.SarnKelm." followed by the client's fixed name.
    static QString keychainServiceName();
    // The publishable key this build was made with.
    static QString publishableKey();

    bool operator==(const AuthClientOptions &) const = default;
};

namespace sarn {

// The app's identifier on this desktop: the desktop file's name and the callback URL scheme.
QString applicationIdentifier();

} // namespace sarn
