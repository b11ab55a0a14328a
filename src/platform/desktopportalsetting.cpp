#include "desktopportalsetting.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcDesktopPortal, "kelm.sarn.viewer.desktop-portal")

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;

} // namespace

QVariant sarn::unwrappedPortalValue(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

DesktopPortalSetting::DesktopPortalSetting(const QDBusConnection &bus, const QString &nameSpace,
                                           const QString &key, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_nameSpace(nameSpace)
    , m_key(key)
{
    if (m_bus.isConnected())
        m_bus.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                      SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

bool DesktopPortalSetting::read()
{
    if (!m_bus.isConnected())
        return false;
    readWith(u"ReadOne"_s);
    return true;
}

void DesktopPortalSetting::readWith(const QString &method)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << m_nameSpace << m_key;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                if (reply.isError()) {
                    // Portals before version 2 know only Read.
                    if (method == u"ReadOne"_s && reply.error().type() == QDBusError::UnknownMethod)
                        return readWith(u"Read"_s);
                    qCDebug(lcDesktopPortal).noquote() << "No portal answer for" << m_nameSpace
                                                       << m_key << reply.error().message();
                    Q_EMIT unanswered();
                    return;
                }
                Q_EMIT answered(sarn::unwrappedPortalValue(reply.value().variant()));
            });
}

void DesktopPortalSetting::portalSettingChanged(const QString &nameSpace, const QString &key,
                                                const QDBusVariant &value)
{
    if (nameSpace == m_nameSpace && key == m_key)
        Q_EMIT changed(sarn::unwrappedPortalValue(value.variant()));
}
