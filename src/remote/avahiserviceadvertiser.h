// The remote's announcement through the avahi daemon. Its client runs on avahi's own thread;
// every report comes back to this object's thread as a queued call.
#pragma once

#include "remoteserviceadvertiser.h"

#include <QByteArray>

struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiThreadedPoll;

class SarnAvahiServiceAdvertiser : public SarnRemoteServiceAdvertiser
{
    Q_OBJECT

public:
    using SarnRemoteServiceAdvertiser::SarnRemoteServiceAdvertiser;
    ~SarnAvahiServiceAdvertiser() override;

    void advertise(const QString &serviceName, const QString &serviceType, quint16 port) override;
    void withdraw() override;

private:
    // On avahi's thread.
    static void clientChanged(AvahiClient *client, int state, void *self);
    static void groupChanged(AvahiEntryGroup *group, int state, void *self);
    void addService(AvahiClient *client);
    void report(bool isRegistered, const QString &reason);

    AvahiThreadedPoll *m_poll = nullptr;
    AvahiClient *m_client = nullptr;
    AvahiEntryGroup *m_group = nullptr;
    QByteArray m_name;
    QByteArray m_type;
    quint16 m_port = 0;
    // Counts withdraw() calls (advertise() makes one), so a report of an earlier announcement that
    // arrives late is dropped.
    quint64 m_generation = 0;
};
