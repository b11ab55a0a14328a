// User notifications through the desktop's notification service (org.freedesktop.Notifications
// on the session bus): a notice with a title and a body, and a key that comes back when the user
// clicks it. A desktop without the service shows nothing and nothing is said; a body is plain
// text, escaped where the service reads markup in bodies. Main thread only.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QDBusPendingCallWatcher;

class SarnDesktopNotifications : public QObject
{
    Q_OBJECT

public:
    explicit SarnDesktopNotifications(const QDBusConnection &bus, QObject *parent = nullptr);

    // The process's, on the session bus unless one was installed.
    static SarnDesktopNotifications &shared();
    // Puts one on a bus of the caller's in its place (tests); none goes back to the session bus.
    static void install(std::unique_ptr<SarnDesktopNotifications> notifications);

    // Shows the notice now; a click on it gives `key` back through activated().
    void post(const QString &title, const QString &body, const QString &key);

    // The body as a service that reads markup shows it: &, < and > written as entities.
    static QString markupEscaped(const QString &text);

Q_SIGNALS:
    // The user clicked the notice posted with this key.
    void activated(const QString &key);
    // The service took the notice (tests); a service that never answers, or none, gives nothing.
    void posted(const QString &key);

private Q_SLOTS:
    void serviceActionInvoked(uint id, const QString &actionKey);
    void serviceNotificationClosed(uint id, uint reason);

private:
    void notify(const QString &title, const QString &body, const QString &key);

    QDBusConnection m_bus;
    // Whether the service reads markup in bodies, once it has said.
    std::optional<bool> m_readsBodyMarkup;
    // Notices waiting for that answer.
    struct Pending
    {
        QString title;
        QString body;
        QString key;
    };
    QList<Pending> m_waiting;
    bool m_askedCapabilities = false;
    // The keys of the notices shown, by the service's ids.
    QHash<uint, QString> m_keys;
};
