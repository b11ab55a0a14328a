/*
 * Keeps a list of jobs and tells through a bool whether a call changed it. Upserts, removals,
 * pruning, dismissals and the reset all end in set(), which compares the new list with the old,
 * notes first-seen times and replaces it. set() itself applies no visibility rules, so a caller
 * with a whole batch filters it through visible() first.
 */
#include "generationjoblist.h"

#include "generationjobrules.h"

#include <service/serviceclock.h>

SarnGenerationJobList::SarnGenerationJobList(SarnServiceClock &clock)
    : m_clock(clock)
{}

QDateTime SarnGenerationJobList::now() const
{
    return QDateTime::fromMSecsSinceEpoch(m_clock.nowMs(), Qt::UTC);
}

bool SarnGenerationJobList::contains(const QString &jobID) const
{
    return std::any_of(m_jobs.begin(), m_jobs.end(),
                       [&](const SarnDesktopGenerationJob &job) { return job.id == jobID; });
}

bool SarnGenerationJobList::hasRunningJobs() const
{
    return std::any_of(m_jobs.begin(), m_jobs.end(), sarn::generation::isRunning);
}

qint64 SarnGenerationJobList::firstSeenMs(const QString &jobID) const
{
    // A job not seen yet gets the present moment, without storing it, so its elapsed time starts
    // at zero.
    return m_firstSeenMs.value(jobID, m_clock.nowMs());
}

bool SarnGenerationJobList::isVisible(const SarnDesktopGenerationJob &job,
                                      const QList<SarnGalleryItem> &items) const
{
    return sarn::generation::isVisible(job, items, m_dismissedIDs, now());
}

QList<SarnDesktopGenerationJob>
SarnGenerationJobList::visible(const QList<SarnDesktopGenerationJob> &jobs,
                               const QList<SarnGalleryItem> &items) const
{
    return sarn::generation::visibleJobs(jobs, items, m_dismissedIDs, now());
}

bool SarnGenerationJobList::set(QList<SarnDesktopGenerationJob> jobs)
{
    // Order counts in this comparison: the same jobs in another sequence are a change.
    if (jobs == m_jobs)
        return false;
    for (const SarnDesktopGenerationJob &job : jobs) {
        // The first time stays through later updates, and even after the job leaves the list; only
        // reset() forgets it.
        if (!m_firstSeenMs.contains(job.id))
            m_firstSeenMs.insert(job.id, m_clock.nowMs());
    }
    m_jobs = std::move(jobs);
    return true;
}

bool SarnGenerationJobList::upsert(const SarnDesktopGenerationJob &job,
                                   const QList<SarnGalleryItem> &items)
{
    if (!isVisible(job, items))
        return remove({job.id});
    QList<SarnDesktopGenerationJob> jobs = m_jobs;
    const auto listed =
        std::find_if(jobs.begin(), jobs.end(),
                     [&](const SarnDesktopGenerationJob &j) { return j.id == job.id; });
    if (listed != jobs.end())
        *listed = job;
    else
        jobs.prepend(job);
    return set(std::move(jobs));
}

bool SarnGenerationJobList::remove(const QStringList &ids)
{
    if (ids.isEmpty())
        return false;
    QList<SarnDesktopGenerationJob> jobs = m_jobs;
    jobs.removeIf([&](const SarnDesktopGenerationJob &job) { return ids.contains(job.id); });
    return set(std::move(jobs));
}

bool SarnGenerationJobList::prune(const QList<SarnGalleryItem> &items)
{
    // One moment serves the whole pass, and the ids are gathered first because remove() replaces
    // the list being walked.
    const QDateTime time = now();
    QStringList gone;
    for (const SarnDesktopGenerationJob &job : m_jobs) {
        if (!sarn::generation::isVisible(job, items, m_dismissedIDs, time))
            gone.append(job.id);
    }
    return remove(gone);
}

bool SarnGenerationJobList::dismiss(const QString &jobID)
{
    // Recorded even when the job is not listed, so a later upsert() of it stays hidden; the result
    // speaks only of the list.
    m_dismissedIDs.insert(jobID);
    return remove({jobID});
}

bool SarnGenerationJobList::reset()
{
    m_dismissedIDs.clear();
    m_firstSeenMs.clear();
    return set({});
}
