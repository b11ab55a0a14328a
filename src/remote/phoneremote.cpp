#include "phoneremote.h"

#include "avahiserviceadvertiser.h"
#include "mobileremotehost.h"
#include "remoteapprovals.h"
#include "remotelog.h"
#include "remoteserviceadvertiser.h"

#include <settings/preferencesstore.h>

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

std::optional<SarnRemoteListenAddress> sarn::remoteListenOverride(const QString &text)
{
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool isNumber = false;
    const uint port = text.mid(colon + 1).toUInt(&isNumber);
    const QHostAddress address(host);
    // Only this computer: a phone on the network is reached through the real announcement.
    if (!isNumber || port > 65535 || address.isNull() || !address.isLoopback())
        return std::nullopt;
    return SarnRemoteListenAddress{address, quint16(port)};
}

SarnPhoneRemote::SarnPhoneRemote(SarnPreferencesStore &preferences,
                                 std::unique_ptr<SarnRemoteServiceAdvertiser> advertiser,
                                 std::optional<SarnRemoteListenAddress> listen, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_advertiser(std::move(advertiser))
    , m_approvals(std::make_unique<SarnRemoteApprovals>())
    , m_host(std::make_unique<MobileRemoteHost>(*m_advertiser, *m_approvals))
{
    if (listen)
        m_host->setListenAddress(listen->address, listen->port);
    connect(&m_preferences, &SarnPreferencesStore::mobileRemoteEnabledChanged, this, [this] {
        Q_EMIT enabledChanged();
        update();
    });
}

// The host goes first: it withdraws its announcement through the advertiser.
SarnPhoneRemote::~SarnPhoneRemote() = default;

SarnPhoneRemote &SarnPhoneRemote::shared()
{
    static QPointer<SarnPhoneRemote> remote;
    if (!remote) {
        const QString listenText = qEnvironmentVariable("SARN_REMOTE_LISTEN");
        std::optional<SarnRemoteListenAddress> listen;
        if (!listenText.isEmpty()) {
            listen = sarn::remoteListenOverride(listenText);
            if (!listen)
                qCWarning(lcRemote).noquote()
                    << "SARN_REMOTE_LISTEN names no loopback address and port; ignored";
        }
        std::unique_ptr<SarnRemoteServiceAdvertiser> advertiser;
        if (listen)
            advertiser = std::make_unique<SarnUnannouncedServiceAdvertiser>();
        else
            advertiser = std::make_unique<SarnAvahiServiceAdvertiser>();
        remote = new SarnPhoneRemote(SarnPreferencesStore::shared(), std::move(advertiser), listen,
                                     QCoreApplication::instance());
    }
    return *remote;
}

bool SarnPhoneRemote::isEnabled() const
{
    return m_preferences.mobileRemoteEnabled();
}

void SarnPhoneRemote::setEnabled(bool enabled)
{
    m_preferences.setMobileRemoteEnabled(enabled);
}

void SarnPhoneRemote::setHasShownWindow(bool shown)
{
    if (m_hasShownWindow == shown)
        return;
    m_hasShownWindow = shown;
    update();
}

void SarnPhoneRemote::update()
{
    const bool shouldRun = isEnabled() && m_hasShownWindow;
    if (shouldRun == m_shouldRun)
        return;
    m_shouldRun = shouldRun;
    // Started once on the way in: a failure keeps its text until the user restarts the remote.
    if (shouldRun)
        m_host->start();
    else
        m_host->stop();
}
