/*
 * Passes the phone remote's state to the settings view and the user's actions back to the remote.
 * No state is copied: the getters read the remote, its host or its approvals each time. The
 * constructor relays their signals as the section's own, so the effect of an action reaches the
 * view by the same path as a change made elsewhere.
 */
#include "remotesettings.h"

#include <remote/mobileremotehost.h>
#include <remote/phoneremote.h>
#include <remote/remoteapprovals.h>

using namespace Qt::Literals::StringLiterals;

SarnRemoteSettings::SarnRemoteSettings(SarnPhoneRemote &remote, QObject *parent)
    : QObject(parent)
    , m_remote(remote)
{
    MobileRemoteHost &host = remote.host();
    connect(&remote, &SarnPhoneRemote::enabledChanged, this, &SarnRemoteSettings::enabledChanged);
    // The host's signals share stateChanged because some values depend on more than one of them:
    // pillTitle() needs both the running state and the client count.
    connect(&host, &MobileRemoteHost::isRunningChanged, this, &SarnRemoteSettings::stateChanged);
    connect(&host, &MobileRemoteHost::statusTextChanged, this, &SarnRemoteSettings::stateChanged);
    connect(&host, &MobileRemoteHost::connectedClientCountChanged, this,
            &SarnRemoteSettings::stateChanged);
    connect(&remote.approvals(), &SarnRemoteApprovals::rememberedChanged, this,
            &SarnRemoteSettings::rememberedPhonesChanged);
}

bool SarnRemoteSettings::isEnabled() const
{
    return m_remote.isEnabled();
}

// No signal is emitted here; the remote's enabledChanged, relayed by the constructor, tells the
// view.
void SarnRemoteSettings::setEnabled(bool enabled)
{
    m_remote.setEnabled(enabled);
}

bool SarnRemoteSettings::isRunning() const
{
    return m_remote.host().isRunning();
}

QString SarnRemoteSettings::statusText() const
{
    return m_remote.host().statusText();
}

int SarnRemoteSettings::connectedClientCount() const
{
    return m_remote.host().connectedClientCount();
}

QString SarnRemoteSettings::symbol() const
{
    return isRunning() ? u"iphone.radiowaves.left.and.right"_s : u"iphone"_s;
}

QString SarnRemoteSettings::pillTitle() const
{
    return pillTitle(isRunning(), connectedClientCount());
}

QString SarnRemoteSettings::pillTitle(bool isRunning, int connectedClientCount)
{
    // Off wins over any count: 2 clients while not running still give "Off", while a running
    // server gives "Ready" with 0 and "2 connected" with 2.
    if (!isRunning)
        return u"Off"_s;
    if (connectedClientCount < 1)
        return u"Ready"_s;
    return QString::number(connectedClientCount) + u" connected"_s;
}

QString SarnRemoteSettings::pairingText() const
{
    return m_remote.host().pairingURLString();
}

QVariantList SarnRemoteSettings::rememberedPhones() const
{
    return m_remote.approvals().rememberedPhones();
}

void SarnRemoteSettings::restart()
{
    // Nothing to restart while the switch is off or no main window is shown.
    if (m_remote.shouldRun())
        m_remote.host().restart();
}

void SarnRemoteSettings::revoke(const QString &phoneID)
{
    m_remote.approvals().revoke(phoneID);
}
