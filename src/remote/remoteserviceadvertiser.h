// The announcement of the remote on the local network, so phones find it by its service type.
// The host knows only this interface; the app gives it the avahi one, tests a fake that sends
// nothing anywhere.
#pragma once

#include <QObject>
#include <QString>

class SarnRemoteServiceAdvertiser : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts announcing (again, when it was announcing already). Reports through the signals.
    virtual void advertise(const QString &serviceName, const QString &serviceType,
                           quint16 port) = 0;
    // Stops announcing; nothing is reported after it.
    virtual void withdraw() = 0;

Q_SIGNALS:
    void registered();
    // Phones cannot find the service for now (no mDNS daemon, a failed registration).
    void unavailable(const QString &reason);
};

// Announces nothing: for a remote that listens only on this computer, where no phone could reach
// it anyway.
class SarnUnannouncedServiceAdvertiser final : public SarnRemoteServiceAdvertiser
{
public:
    using SarnRemoteServiceAdvertiser::SarnRemoteServiceAdvertiser;
    void advertise(const QString &, const QString &, quint16) override {}
    void withdraw() override {}
};
