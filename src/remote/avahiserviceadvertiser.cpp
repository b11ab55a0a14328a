/*
 * Announces one service on the local network and moves to another name when its own is taken.
 * advertise() builds a poll and a client; once the client reports the daemon running, addService()
 * fills an entry group, and the group's callback either reports success or renames and calls
 * addService() again. Once the poll runs, the name and the group belong to avahi's thread, and
 * this object's thread touches them only while the poll is stopped.
 */
#include "avahiserviceadvertiser.h"

#include "remotelog.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include <QMetaObject>

SarnAvahiServiceAdvertiser::~SarnAvahiServiceAdvertiser()
{
    // Stopping the poll waits for avahi's thread, so no callback can reach an object that is
    // already gone.
    withdraw();
}

void SarnAvahiServiceAdvertiser::advertise(const QString &serviceName, const QString &serviceType,
                                           quint16 port)
{
    // Ends the previous announcement first: its thread must have stopped before the name, type and
    // port below are overwritten.
    withdraw();
    m_name = serviceName.toUtf8();
    m_type = serviceType.toUtf8();
    m_port = port;
    m_poll = avahi_threaded_poll_new();
    if (!m_poll) {
        // The report is queued, so the signal comes after advertise() has returned.
        report(false, QStringLiteral("the announcement could not start"));
        return;
    }
    int error = 0;
    // Without the daemon the client waits for it rather than failing, and reports meanwhile.
    // The poll thread is not running yet, so the callback made in here runs on this thread.
    m_client = avahi_client_new(
        avahi_threaded_poll_get(m_poll), AVAHI_CLIENT_NO_FAIL,
        [](AvahiClient *client, AvahiClientState state, void *self) {
            // The first call can come before avahi_client_new has returned, when m_client is still
            // null. The callbacks therefore use the client they are handed, not the member.
            clientChanged(client, int(state), self);
        },
        this, &error);
    if (!m_client) {
        report(false, QString::fromUtf8(avahi_strerror(error)));
        // The poll was never started, so it is freed without being stopped. The null pointer then
        // makes the next withdraw() skip the teardown.
        avahi_threaded_poll_free(m_poll);
        m_poll = nullptr;
        return;
    }
    avahi_threaded_poll_start(m_poll);
}

void SarnAvahiServiceAdvertiser::withdraw()
{
    if (m_poll) {
        // The order matters: the thread stops before anything it uses is freed, and the client
        // goes before the poll it is attached to. The stop waits for that thread, so withdraw()
        // must not be called from an avahi callback.
        avahi_threaded_poll_stop(m_poll);
        if (m_client)
            avahi_client_free(m_client); // frees its entry groups too
        avahi_threaded_poll_free(m_poll);
        m_client = nullptr;
        m_group = nullptr;
        m_poll = nullptr;
    }
    // Only now that avahi's thread has stopped, which reads it.
    ++m_generation;
}

void SarnAvahiServiceAdvertiser::clientChanged(AvahiClient *client, int state, void *self)
{
    auto *advertiser = static_cast<SarnAvahiServiceAdvertiser *>(self);
    switch (AvahiClientState(state)) {
    case AVAHI_CLIENT_S_RUNNING:
        advertiser->addService(client);
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The host name is not settled in these states, so the entries are taken back. The group
        // itself is kept, and addService() fills it again when the client returns to running.
        if (advertiser->m_group)
            avahi_entry_group_reset(advertiser->m_group);
        break;
    case AVAHI_CLIENT_CONNECTING:
        advertiser->report(false, QStringLiteral("the avahi daemon is not running"));
        break;
    case AVAHI_CLIENT_FAILURE:
        advertiser->report(false, QString::fromUtf8(avahi_strerror(avahi_client_errno(client))));
        break;
    }
}

void SarnAvahiServiceAdvertiser::groupChanged(AvahiEntryGroup *group, int state, void *self)
{
    auto *advertiser = static_cast<SarnAvahiServiceAdvertiser *>(self);
    switch (AvahiEntryGroupState(state)) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        advertiser->report(true, QString());
        break;
    case AVAHI_ENTRY_GROUP_COLLISION: {
        // Another computer on the network has the name: take the daemon's next one.
        char *next = avahi_alternative_service_name(advertiser->m_name.constData());
        // Copied before the string is freed, since avahi allocated it. The new name stays in
        // m_name, so a further collision counts on from it.
        advertiser->m_name = QByteArray(next);
        avahi_free(next);
        advertiser->addService(avahi_entry_group_get_client(group));
        break;
    }
    case AVAHI_ENTRY_GROUP_FAILURE:
        advertiser->report(false, QString::fromUtf8(avahi_strerror(
                                      avahi_client_errno(avahi_entry_group_get_client(group)))));
        break;
    case AVAHI_ENTRY_GROUP_UNCOMMITED:
    case AVAHI_ENTRY_GROUP_REGISTERING:
        break;
    }
}

void SarnAvahiServiceAdvertiser::addService(AvahiClient *client)
{
    // Created once per client and reused after a collision or a renewed running state.
    if (!m_group)
        m_group = avahi_entry_group_new(
            client,
            [](AvahiEntryGroup *group, AvahiEntryGroupState state, void *self) {
                groupChanged(group, int(state), self);
            },
            this);
    if (!m_group) {
        report(false, QString::fromUtf8(avahi_strerror(avahi_client_errno(client))));
        return;
    }
    // Removes what an earlier call added, so that a retry under a new name does not keep the old
    // entry.
    avahi_entry_group_reset(m_group);
    // The unspecified values mean every interface and both IP versions, and the null domain and
    // host leave those to the daemon. The last null ends an empty list of TXT entries.
    const int added = avahi_entry_group_add_service(
        m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), m_name.constData(),
        m_type.constData(), nullptr, nullptr, m_port, nullptr);
    // A failed add skips the commit. A successful commit is not yet a registration: that is
    // reported only when the group becomes established.
    if (added < 0 || avahi_entry_group_commit(m_group) < 0)
        report(false, QString::fromUtf8(avahi_strerror(avahi_client_errno(client))));
}

void SarnAvahiServiceAdvertiser::report(bool isRegistered, const QString &reason)
{
    // Read on avahi's thread while the poll's lock is held; advertise() and withdraw() change it
    // only while that thread is stopped.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, isRegistered, reason, generation] {
            // A report made under generation 1 that is delivered after a withdraw() finds 2 here
            // and is dropped.
            if (generation != m_generation)
                return; // withdrawn or started anew meanwhile
            if (isRegistered) {
                Q_EMIT registered();
            } else {
                qCInfo(lcRemote).noquote() << "Remote announcement unavailable:" << reason;
                Q_EMIT unavailable(reason);
            }
        },
        Qt::QueuedConnection);
}
