/*
 * Maps job ids to pollers it creates but does not own: the requests' context is their parent and
 * deletes them with itself. A poller that ends leaves the map through ended(), after which its job
 * can be followed again.
 */
#include "generationjobpollers.h"

#include "generationjobpoller.h"

SarnGenerationJobPollers::SarnGenerationJobPollers(const SarnDesktopAccountClient *account,
                                                   SarnLibraryRequests &requests,
                                                   SarnServiceClock &clock, QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_requests(requests)
    , m_clock(clock)
{}

bool SarnGenerationJobPollers::isWaiting(const QString &jobID) const
{
    const SarnGenerationJobPoller *poller = m_pollers.value(jobID);
    return poller && poller->isWaiting();
}

QStringList SarnGenerationJobPollers::jobIDs() const
{
    QStringList ids = m_pollers.keys();
    // QHash gives its keys in no fixed order; sorting makes the result repeatable.
    ids.sort();
    return ids;
}

void SarnGenerationJobPollers::follow(const QString &jobID)
{
    if (m_pollers.contains(jobID) || !m_account || !m_requests.tokens())
        return;
    auto *poller = new SarnGenerationJobPoller(jobID, *m_account, *m_requests.tokens(), m_clock,
                                               m_requests.context());
    m_pollers.insert(jobID, poller);
    connect(poller, &SarnGenerationJobPoller::fetched, this, &SarnGenerationJobPollers::fetched);
    connect(poller, &SarnGenerationJobPoller::ended, this, &SarnGenerationJobPollers::ended);
    poller->start();
}

void SarnGenerationJobPollers::ended(const QString &jobID)
{
    // Deleted later because the poller is still emitting the signal that led here; an id already
    // cleared yields null and is skipped.
    if (SarnGenerationJobPoller *poller = m_pollers.take(jobID))
        poller->deleteLater();
}
