#include "desktopnotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QVariantMap>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcNotifications, "kelm.sarn.viewer.notifications")

const QString notificationsService = u"org.freedesktop.Notifications"_s;
const QString notificationsPath = u"/org/freedesktop/Notifications"_s;
const QString notificationsInterface = u"org.freedesktop.Notifications"_s;
// The action a click on the notice's body invokes.
const QString defaultAction = u"default"_s;

std::unique_ptr<SarnDesktopNotifications> &installed()
{
    static std::unique_ptr<SarnDesktopNotifications> notifications;
    return notifications;
}

} // namespace

SarnDesktopNotifications::SarnDesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(notificationsService, notificationsPath, notificationsInterface,
                  u"ActionInvoked"_s, this, SLOT(serviceActionInvoked(uint, QString)));
    m_bus.connect(notificationsService, notificationsPath, notificationsInterface,
                  u"NotificationClosed"_s, this, SLOT(serviceNotificationClosed(uint, uint)));
}

SarnDesktopNotifications &SarnDesktopNotifications::shared()
{
    std::unique_ptr<SarnDesktopNotifications> &notifications = installed();
    if (!notifications)
        notifications = std::make_unique<SarnDesktopNotifications>(QDBusConnection::sessionBus());
    return *notifications;
}

void SarnDesktopNotifications::install(std::unique_ptr<SarnDesktopNotifications> notifications)
{
    installed() = std::move(notifications);
}

QString SarnDesktopNotifications::markupEscaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += u"&amp;"_s;
        else if (c == u'<')
            escaped += u"&lt;"_s;
        else if (c == u'>')
            escaped += u"&gt;"_s;
        else
            escaped += c;
    }
    return escaped;
}

void SarnDesktopNotifications::post(const QString &title, const QString &body, const QString &key)
{
    if (!m_bus.isConnected()) {
        qCDebug(lcNotifications) << "no session bus: the notice is not shown";
        return;
    }
    if (m_readsBodyMarkup)
        return notify(title, body, key);
    m_waiting.append({title, body, key});
    if (m_askedCapabilities)
        return;
    // Whether bodies are read as markup decides how the body is written.
    m_askedCapabilities = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        notificationsService, notificationsPath, notificationsInterface, u"GetCapabilities"_s);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                m_askedCapabilities = false;
                const QDBusPendingReply<QStringList> reply = *finished;
                const QList<Pending> waiting = std::exchange(m_waiting, {});
                if (reply.isError()) {
                    // No service: nothing is shown, and the next notice asks again.
                    qCDebug(lcNotifications).noquote()
                        << "no notification service:" << reply.error().message();
                    return;
                }
                m_readsBodyMarkup = reply.value().contains(u"body-markup"_s);
                for (const Pending &notice : waiting)
                    notify(notice.title, notice.body, notice.key);
            });
}

void SarnDesktopNotifications::notify(const QString &title, const QString &body, const QString &key)
{
    const QString desktopEntry = QGuiApplication::desktopFileName();
    QVariantMap hints;
    if (!desktopEntry.isEmpty())
        hints.insert(u"desktop-entry"_s, desktopEntry);
    // The desktop's sound for a message, where the service plays sounds.
    hints.insert(u"sound-name"_s, u"message-new-instant"_s);
    QDBusMessage call = QDBusMessage::createMethodCall(notificationsService, notificationsPath,
                                                       notificationsInterface, u"Notify"_s);
    call << QGuiApplication::applicationDisplayName() << uint(0) << desktopEntry << title
         << (m_readsBodyMarkup.value_or(false) ? markupEscaped(body) : body)
         << QStringList{defaultAction, u"Open"_s} << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    qCDebug(lcNotifications).noquote()
                        << "the notice was not shown:" << reply.error().message();
                    return;
                }
                m_keys.insert(reply.value(), key);
                Q_EMIT posted(key);
            });
}

void SarnDesktopNotifications::serviceActionInvoked(uint id, const QString &actionKey)
{
    // Every application's notices come by; only ours have keys here.
    const auto found = m_keys.constFind(id);
    if (found == m_keys.cend() || actionKey != defaultAction)
        return;
    Q_EMIT activated(*found);
}

void SarnDesktopNotifications::serviceNotificationClosed(uint id, uint)
{
    m_keys.remove(id);
}
