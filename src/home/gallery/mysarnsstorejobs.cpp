// The cloud library's generation jobs: one poller each, and a finished job kept and listed.
#include "generationjobpoller.h"
#include "generationjobrules.h"
#include "mysarnslog.h"
#include "mysarnsstore.h"

using namespace Qt::Literals::StringLiterals;

// --- generation jobs -------------------------------------------------------------------------

void SarnMySarnsStore::trackSubmittedJob(const SarnDesktopGenerationJob &job)
{
    // The count text is empty before any load, so a job submitted before the first page would not
    // be counted. The flag therefore has to be set before refreshCountText().
    m_hasLoaded = true;
    upsertGenerationJob(job);
    refreshCountText();
    startPolling(job.id);
}

void SarnMySarnsStore::startPolling(const QString &jobID)
{
    // One poller per job: pollActiveJobs() may name jobs that are polled already. The clock is
    // dereferenced below untested, so Services must bring one whenever it has an account and
    // tokens.
    if (m_pollers.contains(jobID) || !m_services.account || !m_services.tokens)
        return;
    auto *poller = new SarnGenerationJobPoller(jobID, *m_services.account, *m_services.tokens,
                                               *m_services.clock, userContext());
    // Entered and connected before start(), so a signal sent straight away is heard and
    // pollerEnded() finds its poller.
    m_pollers.insert(jobID, poller);
    connect(poller, &SarnGenerationJobPoller::fetched, this, &SarnMySarnsStore::pollerFetched);
    connect(poller, &SarnGenerationJobPoller::ended, this, &SarnMySarnsStore::pollerEnded);
    poller->start();
}

void SarnMySarnsStore::pollActiveJobs()
{
    for (const SarnDesktopGenerationJob &job : m_jobs) {
        if (sarn::generation::isRunning(job))
            startPolling(job.id);
    }
}

void SarnMySarnsStore::pollerEnded(const QString &jobID)
{
    // Taking the poller out lets the job be polled again. It is deleted later because this slot
    // runs on the poller's own signal, and the sender must outlive it.
    if (SarnGenerationJobPoller *poller = m_pollers.take(jobID))
        poller->deleteLater();
}

void SarnMySarnsStore::pollerFetched(const SarnDesktopGenerationJob &job)
{
    // A job in any other state is only updated in the list; a finished one leaves it through
    // completeJob().
    if (!sarn::generation::isFinished(job)) {
        upsertGenerationJob(job);
        return;
    }
    completeJob(job);
}

void SarnMySarnsStore::completeJob(const SarnDesktopGenerationJob &job)
{
    if (job.libraryItem) {
        upsertLibraryItem(*job.libraryItem);
        markItemNew(job.libraryItem->id);
    }
    if (job.libraryItemId && !job.libraryItemId->isEmpty()) {
        markItemNew(*job.libraryItemId);
        // The generated document as the service made it, kept so the new item opens at once.
        if (job.sessionText && !job.sessionText->isEmpty()) {
            if (const auto path = sarn::materializedSourcePath(m_services.materializedFolder,
                                                               *job.libraryItemId)) {
                QSaveFile file(*path);
                const QByteArray bytes = job.sessionText->toUtf8();
                // The folder must exist before open(), as QSaveFile writes a temporary file beside
                // the target. Only commit() puts it in place, so a failed write leaves an earlier
                // copy untouched. A failure is just logged, since downloadItem() falls back to the
                // download.
                if (!QDir().mkpath(m_services.materializedFolder) ||
                    !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
                    !file.commit())
                    qCInfo(lcMySarns).noquote()
                        << u"Sarn.Kelm: failed to cache materialized generated source: "_s +
                               file.errorString();
            }
        }
    }
    removeGenerationJobs({job.id});
    if (!job.libraryItem && m_syncCursor && m_hasLoadedLibraryPage) {
        // The new item is listed before the notice.
        syncPages(0, [this, job] { notifyGenerationReady(job); });
        return;
    }
    notifyGenerationReady(job);
}

void SarnMySarnsStore::notifyGenerationReady(const SarnDesktopGenerationJob &job)
{
    // A job titled "Tip Jar" gives "Tip Jar finished generating."; a missing or empty title gives
    // the general sentence.
    const QString message = job.title && !job.title->isEmpty()
                                ? *job.title + u" finished generating."_s
                                : u"Your Sarn finished generating."_s;
    Q_EMIT generationReady(u"Sarn ready"_s, message);
}
