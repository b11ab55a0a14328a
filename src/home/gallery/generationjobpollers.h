// The cloud library's running generation jobs, one poller each (generationjobpoller.h), made in
// the current user's request context so that a reset drops them with their requests. A job is
// followed once; a poller that ended goes. Every answer goes out as fetched().
#pragma once

#include "libraryrequests.h"

#include <service/desktopaccountclient.h>

#include <QHash>
#include <QObject>
#include <QStringList>

class SarnGenerationJobPoller;
class SarnServiceClock;

class SarnGenerationJobPollers : public QObject
{
    Q_OBJECT

public:
    // account: none without the hosted web API (nothing is followed).
    SarnGenerationJobPollers(const SarnDesktopAccountClient *account, SarnLibraryRequests &requests,
                             SarnServiceClock &clock, QObject *parent = nullptr);

    bool isFollowing(const QString &jobID) const { return m_pollers.contains(jobID); }
    // The job's poller waits for its next fetch.
    bool isWaiting(const QString &jobID) const;
    QStringList jobIDs() const;

    void follow(const QString &jobID);
    // The user before is gone: call before the requests' reset, which deletes the pollers.
    void clear() { m_pollers.clear(); }

Q_SIGNALS:
    void fetched(const SarnDesktopGenerationJob &job);

private:
    void ended(const QString &jobID);

    const SarnDesktopAccountClient *m_account = nullptr;
    SarnLibraryRequests &m_requests;
    SarnServiceClock &m_clock;
    QHash<QString, SarnGenerationJobPoller *> m_pollers;
};
