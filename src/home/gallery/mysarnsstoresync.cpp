// The cloud library's sync loop: its pauses, the pages of changes and the jobs they report.
#include "generationjobpoller.h"
#include "generationjobrules.h"
#include "mysarnslog.h"
#include "mysarnsstore.h"

using namespace Qt::Literals::StringLiterals;

// --- the sync --------------------------------------------------------------------------------

void SarnMySarnsStore::startSyncLoop()
{
    if (isSyncLoopRunning() || !m_services.account)
        return;
    // The first cycle runs at once.
    m_isSyncCycleRunning = true;
    QMetaObject::invokeMethod(
        userContext(), [this] { runSyncCycle(); }, Qt::QueuedConnection);
}

void SarnMySarnsStore::scheduleSyncCycle(std::chrono::milliseconds delay)
{
    m_isSyncCycleRunning = false;
    // The cycle runs after the timer's own call: it ends by starting the next wait, which
    // replaces this timer.
    m_syncTimer = m_services.clock->start(delay, userContext(), [this] {
        m_isSyncCycleRunning = true;
        QMetaObject::invokeMethod(
            userContext(), [this] { runSyncCycle(); }, Qt::QueuedConnection);
    });
}

void SarnMySarnsStore::runSyncCycle()
{
    m_isSyncCycleRunning = true;
    const quint64 epoch = m_epoch;
    const auto pause = [this, epoch] {
        if (epoch != m_epoch)
            return;
        pruneGenerationJobs();
        // The pause is measured from the cycle's end, so a late wake never catches up with
        // a burst of cycles.
        scheduleSyncCycle(syncPause());
    };
    if (!m_syncCursor || !m_hasLoadedLibraryPage)
        return pause();
    syncPages(0, pause);
}

void SarnMySarnsStore::syncNow()
{
    if (!m_syncCursor || !m_hasLoadedLibraryPage || !m_services.account)
        return;
    syncPages(0, [] {});
}

void SarnMySarnsStore::syncPages(int requests, std::function<void()> then)
{
    if (!m_syncCursor || !m_hasLoadedLibraryPage) {
        then();
        return;
    }
    const quint64 epoch = m_epoch;
    withToken(
        [this, requests, then, epoch](const QString &token) {
            m_services.account->syncMySarns(
                token, syncLimit, m_syncCursor, userContext(),
                [this, requests, then,
                 epoch](const SarnDesktopResult<SarnDesktopMySarnsSyncResponse> &r) {
                    if (epoch != m_epoch)
                        return;
                    // A failed sync says nothing: the next cycle tries again.
                    if (!r.ok())
                        return then();
                    applySyncResponse(r.value());
                    if (r.value().hasMore.value_or(false) && requests + 1 < syncRequestsPerCycle)
                        return syncPages(requests + 1, then);
                    then();
                });
        },
        [then](const SarnDesktopAccountError &) { then(); });
}

void SarnMySarnsStore::applySyncResponse(const SarnDesktopMySarnsSyncResponse &response)
{
    m_syncCursor = std::max(m_syncCursor.value_or(0), response.cursor);
    if (!response.removedIds.isEmpty() || !response.items.isEmpty()) {
        // One new list for the whole response: the grid lays it out once.
        QList<SarnGalleryItem> items = m_items;
        for (const QString &id : response.removedIds) {
            items.removeIf([&](const SarnGalleryItem &item) { return item.libraryItemID == id; });
            markItemSeen(id);
        }
        QList<SarnGalleryItem> changed;
        for (const SarnDesktopLibraryItem &record : response.items) {
            const SarnGalleryItem item = galleryItem(record);
            const auto listed =
                std::find_if(items.begin(), items.end(), [&](const SarnGalleryItem &i) {
                    return i.libraryItemID == record.id;
                });
            if (listed != items.end())
                *listed = item;
            else
                items.prepend(item);
            changed.append(item);
        }
        m_hasLoaded = true;
        setItems(std::move(items));
        pruneGenerationJobs();
        preloadCovers(changed);
    }
    applySyncedGenerationJobs(response.generationJobs.value_or(QList<SarnDesktopGenerationJob>()));
}

void SarnMySarnsStore::applySyncedGenerationJobs(const QList<SarnDesktopGenerationJob> &jobs)
{
    const QList<SarnDesktopGenerationJob> visible =
        sarn::generation::visibleJobs(jobs, m_items, m_dismissedJobIDs, now());
    QSet<QString> visibleIDs;
    for (const SarnDesktopGenerationJob &job : visible) {
        visibleIDs.insert(job.id);
        upsertGenerationJob(job);
        if (sarn::generation::isRunning(job))
            startPolling(job.id);
    }
    // A job listed here that the service now reports finished, and that no poller follows any
    // more, still ends with its item marked new and the notice.
    for (const SarnDesktopGenerationJob &job : jobs) {
        const bool listed =
            std::any_of(m_jobs.begin(), m_jobs.end(),
                        [&](const SarnDesktopGenerationJob &j) { return j.id == job.id; });
        if (listed && sarn::generation::isFinished(job) && !m_pollers.contains(job.id))
            completeJob(job);
    }
    QSet<QString> libraryIDs;
    for (const SarnGalleryItem &item : m_items) {
        if (item.libraryItemID)
            libraryIDs.insert(*item.libraryItemID);
    }
    QStringList gone;
    for (const SarnDesktopGenerationJob &job : m_jobs) {
        if (visibleIDs.contains(job.id))
            continue;
        if (!sarn::generation::isVisible(job, m_items, m_dismissedJobIDs, now()) ||
            (job.libraryItemId && libraryIDs.contains(*job.libraryItemId)))
            gone.append(job.id);
    }
    removeGenerationJobs(gone);
    pruneGenerationJobs();
}
