/*
 * Decides which hosted services the process talks to and holds the objects that do it. Settings
 * are read from the environment first and the build second, addresses that are not allowed become
 * empty, and a run without usable addresses gets no services at all. shared() makes the one
 * instance on first use and starts restoring the earlier sign-in, unless install() has put another
 * in its place before.
 */
#include "accountservices.h"

#include "authclient.h"
#include "authcredentialstore.h"

#include <buildsettings.h>
#include <service/desktopaccountclient.h>
#include <service/serviceclock.h>

#include <QNetworkAccessManager>

using namespace Qt::Literals::StringLiterals;

namespace {

std::unique_ptr<SarnAccountServices> &installed()
{
    static std::unique_ptr<SarnAccountServices> services;
    return services;
}

// Kept apart from the pointer because null is a valid outcome: it means local-only, and shared()
// must not try again.
bool &isInstalled()
{
    static bool flag = false;
    return flag;
}

// A refused address becomes an empty URL, which isConfigured() counts as missing.
QUrl allowedOrEmpty(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return sarn::isAllowedServiceURL(url) ? url : QUrl();
}

} // namespace

SarnServiceSettings SarnServiceSettings::fromBuildAndEnvironment()
{
    // An environment variable set to the empty string counts as unset, so it cannot blank out a
    // built-in value.
    const auto setting = [](const char *variable, const char *built) {
        const QString fromEnvironment = qEnvironmentVariable(variable);
        return fromEnvironment.isEmpty() ? QString::fromUtf8(built) : fromEnvironment;
    };
    SarnServiceSettings settings;
    settings.serviceURL = allowedOrEmpty(setting("SARN_SERVICE_URL", SARN_SERVICE_URL));
    const QString auth = setting("SARN_AUTH_URL", SARN_AUTH_URL);
    // Falls back to the service's address when no sign-in address is given. One that is given but
    // refused stays empty, which leaves the run unconfigured instead of sending sign-ins
    // elsewhere.
    settings.authURL = auth.isEmpty() ? settings.serviceURL : allowedOrEmpty(auth);
    settings.siteURL = setting("SARN_SITE_URL", SARN_SITE_URL);
    settings.desktopKey = setting("SARN_DESKTOP_KEY", SARN_DESKTOP_KEY);
    settings.claudeURL = allowedOrEmpty(setting("SARN_CLAUDE_URL", SARN_CLAUDE_URL));
    if (!settings.siteURL.isEmpty() && !settings.siteURL.endsWith(u'/'))
        settings.siteURL += u'/';
    return settings;
}

bool SarnServiceSettings::isConfigured() const
{
    return serviceURL.isValid() && authURL.isValid() && !serviceURL.isEmpty() && !authURL.isEmpty();
}

// The sign-in client holds on to the network manager and the store, so both are declared before
// it: members are built in that order and destroyed in reverse.
SarnAccountServices::SarnAccountServices(SarnServiceSettings settings,
                                         std::unique_ptr<AuthCredentialStore> store,
                                         SarnServiceClock &clock)
    : m_settings(std::move(settings))
    , m_clock(clock)
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_store(std::move(store))
    , m_auth(std::make_unique<AuthClient>(m_settings.authURL, *m_network, clock, *m_store))
{}

SarnAccountServices::~SarnAccountServices() = default;

SarnAccountServices *SarnAccountServices::shared()
{
    if (!isInstalled()) {
        // Set before the settings are looked at, so an unconfigured result is remembered too.
        isInstalled() = true;
        const SarnServiceSettings settings = SarnServiceSettings::fromBuildAndEnvironment();
        if (settings.isConfigured()) {
            installed() = std::make_unique<SarnAccountServices>(
                settings, deviceCredentialStore(settings), SarnServiceClock::system());
            installed()->auth().restore([](const AuthResult<AuthDone> &) {});
        }
    }
    return installed().get();
}

// Destroys the services installed before, so pointers and references taken from them end here.
void SarnAccountServices::install(std::unique_ptr<SarnAccountServices> services)
{
    isInstalled() = true;
    installed() = std::move(services);
}

std::unique_ptr<AuthCredentialStore>
SarnAccountServices::deviceCredentialStore(const SarnServiceSettings &settings)
{
    // The port is part of the entry's name, with 443 when the address has none: a host "example"
    // gives "device@example:443", and on port 8443 "device@example:8443", two separate entries.
    return std::make_unique<SecretServiceCredentialStore>(
        u"com.darafenn.SarnKelm.auth"_s, u"device@"_s + settings.authURL.host() + u':' +
                                             QString::number(settings.authURL.port(443)));
}

QString SarnAccountServices::unavailableReason()
{
    return u"This build has no Sarn.Kelm account service configured."_s;
}

SarnDesktopAccountClient SarnAccountServices::webAPI() const
{
    // The endpoint carries plain pointers to this object's network manager, clock and sign-in
    // client, so the services must outlive its use.
    SarnDesktopServiceEndpoint endpoint;
    endpoint.baseURL = m_settings.serviceURL;
    endpoint.network = m_network.get();
    endpoint.clock = &m_clock;
    // A token the web API refuses is the sign-in client's to drop.
    endpoint.refusals = m_auth.get();
    return SarnDesktopAccountClient(endpoint);
}
