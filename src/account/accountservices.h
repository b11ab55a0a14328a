// The hosted services this run talks to, made once for the process: the web API's and the
// sign-in service's addresses, the product site, the one network manager of the GUI thread,
// the sign-in client and its credential store. None at all in the default build: the app then
// runs local-only, and every account and cloud command says why it is off.
//
// The addresses come from the build settings, or from SARN_SERVICE_URL at run time (sign-in at
// "<it>/" as well unless SARN_AUTH_URL says otherwise); only https addresses, or http on this
// computer's loopback, are taken, so a stray setting can never send a token in the clear.
#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class AuthClient;
class AuthCredentialStore;
class QNetworkAccessManager;
class SarnDesktopAccountClient;
class SarnServiceClock;

struct SarnServiceSettings
{
    QUrl serviceURL;
    QUrl authURL;
    QString siteURL;
    // The Claude assistant's site (SARN_CLAUDE_URL), whose connector page adds the product's
    // MCP endpoint; https, or http on loopback, else empty.
    QUrl claudeURL;
    // The gallery's public client key (SARN_DESKTOP_KEY at run time, else the build's).
    QString desktopKey;

    // The build's settings, overridden by the environment.
    static SarnServiceSettings fromBuildAndEnvironment();
    bool isConfigured() const;
};

class SarnAccountServices
{
public:
    SarnAccountServices(SarnServiceSettings settings, std::unique_ptr<AuthCredentialStore> store,
                        SarnServiceClock &clock);
    ~SarnAccountServices();

    // The process's services, made from the settings on first use; none when no service is
    // configured.
    static SarnAccountServices *shared();
    // In place of the settings' (tests and benchmarks: the stand-in); none for local-only.
    static void install(std::unique_ptr<SarnAccountServices> services);
    // Why the account and cloud commands are off in a local-only run.
    static QString unavailableReason();
    // Where the device credential of the settings' sign-in service is kept across runs: one
    // entry per sign-in service, so a stand-in's never reaches the real one.
    static std::unique_ptr<AuthCredentialStore>
    deviceCredentialStore(const SarnServiceSettings &settings);

    const SarnServiceSettings &settings() const { return m_settings; }
    QNetworkAccessManager &network() const { return *m_network; }
    AuthClient &auth() const { return *m_auth; }
    SarnDesktopAccountClient webAPI() const;

private:
    SarnServiceSettings m_settings;
    SarnServiceClock &m_clock;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<AuthCredentialStore> m_store;
    std::unique_ptr<AuthClient> m_auth;
};
