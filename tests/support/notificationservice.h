// The desktop's notification service as a test plays it on a bus of its own: what it was asked
// to show, in order (each notice's arguments as Notify carries them), the ids it gave (41, 42, …),
// and the signal it sends when the user clicks a notice.
#pragma once

#include "privatesessionbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantList>

namespace sarn::test {

class FakeNotificationService final : public QDBusVirtualObject
{
public:
    static constexpr uint firstID = 41;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    QList<QVariantList> shown;

    // Serves as the desktop's service on the connection.
    bool serveOn(QDBusConnection &connection)
    {
        return connection.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
               connection.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"),
                                                this);
    }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QStringLiteral("GetCapabilities")) {
            connection.send(message.createReply(QVariant(capabilities)));
            return true;
        }
        if (message.member() == QStringLiteral("Notify")) {
            shown.append(message.arguments());
            connection.send(
                message.createReply(QVariant::fromValue(uint(firstID + shown.size() - 1))));
            return true;
        }
        return false;
    }

    // What the service says when the user clicks a notice (action "default") or one of its
    // actions.
    static void invoke(QDBusConnection &connection, uint id, const QString &action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << action;
        connection.send(signal);
    }
};

// The service served on a connection of its own to a private bus, for as long as this lives.
class ServedNotificationService
{
public:
    ServedNotificationService(PrivateSessionBus &bus, const QString &connectionName)
        : m_name(connectionName)
        , m_connection(bus.connect(connectionName))
        , m_isServing(service.serveOn(m_connection))
    {}
    ~ServedNotificationService() { QDBusConnection::disconnectFromBus(m_name); }
    ServedNotificationService(const ServedNotificationService &) = delete;
    ServedNotificationService &operator=(const ServedNotificationService &) = delete;

    bool isServing() const { return m_isServing; }
    // A click on the notice the service gave this id.
    void click(uint id)
    {
        FakeNotificationService::invoke(m_connection, id, QStringLiteral("default"));
    }

    FakeNotificationService service;

private:
    QString m_name;
    QDBusConnection m_connection;
    bool m_isServing = false;
};

} // namespace sarn::test
