// One setting of the desktop portal's Settings interface, which every desktop's portal backend
// answers and announces changes of: read once without waiting (a desktop without a portal must
// not hold the window up), then followed while the application runs. The desktop-motion and
// colour-scheme answers are both read through it.
#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

namespace sarn {

// The portal wraps a value once in ReadOne and twice in the older Read.
QVariant unwrappedPortalValue(QVariant value);

} // namespace sarn

class DesktopPortalSetting : public QObject
{
    Q_OBJECT

public:
    DesktopPortalSetting(const QDBusConnection &bus, const QString &nameSpace, const QString &key,
                         QObject *parent = nullptr);

    // Asks for the value; answered or unanswered follows, later. False, and nothing asked,
    // without a connected bus.
    bool read();

Q_SIGNALS:
    // The value read, unwrapped.
    void answered(const QVariant &value);
    // No portal, or no answer from it.
    void unanswered();
    // The desktop changed the setting, unwrapped.
    void changed(const QVariant &value);

private Q_SLOTS:
    void portalSettingChanged(const QString &nameSpace, const QString &key,
                              const QDBusVariant &value);

private:
    void readWith(const QString &method);

    QDBusConnection m_bus;
    QString m_nameSpace;
    QString m_key;
};
