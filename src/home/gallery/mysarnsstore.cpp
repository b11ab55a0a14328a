#include "mysarnsstore.h"

#include "gallerycoverloader.h"
#include "generationjobpoller.h"
#include "generationjobrules.h"
#include "sessiontokensource.h"

#include <service/serviceclock.h>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcMySarns, "kelm.sarn.viewer.library")

namespace {

QSet<QString> storedNewItemIDs()
{
    const QStringList stored = QSettings().value(SarnMySarnsStore::newItemsKey).toStringList();
    return QSet<QString>(stored.begin(), stored.end());
}

} // namespace

namespace sarn {

std::optional<QString> materializedSourcePath(const QString &folder, const QString &itemID)
{
    // The id is the server's: only a plain one names a file, so none can reach outside.
    static const QRegularExpression plain(u"^[A-Za-z0-9_-]{1,128}$"_s);
    const QString id = itemID.trimmed();
    if (folder.isEmpty() || !plain.match(id).hasMatch())
        return std::nullopt;
    return QDir(folder).filePath(id + u".sarn"_s);
}

} // namespace sarn

SarnMySarnsStore::SarnMySarnsStore(Services services, QObject *parent)
    : SarnGalleryItemSource(parent)
    , m_services(std::move(services))
    , m_newItemIDs(storedNewItemIDs())
    , m_userContext(std::make_unique<QObject>())
{
    Q_ASSERT(m_services.clock);
}

SarnMySarnsStore::~SarnMySarnsStore() = default;

QDateTime SarnMySarnsStore::now() const
{
    return QDateTime::fromMSecsSinceEpoch(m_services.clock->nowMs(), Qt::UTC);
}

qint64 SarnMySarnsStore::firstSeenMs(const QString &jobID) const
{
    return m_firstSeenMs.value(jobID, m_services.clock->nowMs());
}

bool SarnMySarnsStore::isMarkedNew(const SarnGalleryItem &item) const
{
    return item.libraryItemID && m_newItemIDs.contains(*item.libraryItemID);
}

const SarnGalleryItem *SarnMySarnsStore::itemWithID(const QString &id) const
{
    for (const SarnGalleryItem &item : m_items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

QString SarnMySarnsStore::unavailableReason() const
{
    if (isAvailable())
        return {};
    return u"My Sarns needs the Sarn.Kelm account service, which this build does not use."_s;
}

bool SarnMySarnsStore::canLoadMore() const
{
    return m_nextCursor && !m_isLoadingInitial && !m_isLoadingPage;
}

QString SarnMySarnsStore::countText() const
{
    if (m_isLoadingInitial && m_items.isEmpty() && m_jobs.isEmpty())
        return u"..."_s;
    if (!m_hasLoaded)
        return {};
    return QString::number(m_items.size() + m_jobs.size()) + (m_nextCursor ? u"+"_s : QString());
}

std::chrono::milliseconds SarnMySarnsStore::syncPause() const
{
    const bool running = std::any_of(m_jobs.begin(), m_jobs.end(), sarn::generation::isRunning);
    return running ? activeSyncInterval : idleSyncInterval;
}

bool SarnMySarnsStore::isPollerWaiting(const QString &jobID) const
{
    const SarnGenerationJobPoller *poller = m_pollers.value(jobID);
    return poller && poller->isWaiting();
}

QStringList SarnMySarnsStore::polledJobIDs() const
{
    QStringList ids = m_pollers.keys();
    ids.sort();
    return ids;
}

SarnGalleryItem SarnMySarnsStore::galleryItem(const SarnDesktopLibraryItem &item)
{
    SarnGalleryItem mapped;
    mapped.id = u"my-"_s + item.id;
    mapped.slug = item.id;
    mapped.publicSlug = QString();
    mapped.title = item.title;
    mapped.authorName = u"My Sarns"_s;
    mapped.coverImageUrl = item.coverImageUrl;
    mapped.coverVideoUrl = item.coverVideoUrl;
    mapped.coverBlurDataUrl = item.coverBlurDataUrl;
    mapped.aspectRatio = item.aspectRatio;
    mapped.sarnUrl = item.sarnUrl;
    mapped.publicUrl = item.publicUrl;
    mapped.libraryItemID = item.id;
    mapped.sortOrder = 0;
    mapped.createdAt = item.createdAt;
    mapped.updatedAt = item.updatedAt;
    return mapped;
}

// --- state -----------------------------------------------------------------------------------

void SarnMySarnsStore::setItems(QList<SarnGalleryItem> items)
{
    m_items = std::move(items);
    Q_EMIT itemsChanged();
    refreshCountText();
}

void SarnMySarnsStore::setJobs(QList<SarnDesktopGenerationJob> jobs)
{
    if (jobs == m_jobs)
        return;
    for (const SarnDesktopGenerationJob &job : jobs) {
        if (!m_firstSeenMs.contains(job.id))
            m_firstSeenMs.insert(job.id, m_services.clock->nowMs());
    }
    m_jobs = std::move(jobs);
    Q_EMIT generationJobsChanged();
    refreshCountText();
}

void SarnMySarnsStore::setLoading(bool *flag, bool value)
{
    if (*flag == value)
        return;
    *flag = value;
    Q_EMIT loadingChanged();
    refreshCountText();
}

void SarnMySarnsStore::setErrorMessage(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

void SarnMySarnsStore::setDownloading(std::optional<QString> id)
{
    if (id == m_downloadingItemID)
        return;
    m_downloadingItemID = std::move(id);
    Q_EMIT downloadingChanged();
}

void SarnMySarnsStore::refreshCountText()
{
    const QString text = countText();
    if (text == m_countText)
        return;
    m_countText = text;
    Q_EMIT countTextChanged();
}

void SarnMySarnsStore::preloadCovers(const QList<SarnGalleryItem> &items)
{
    if (!m_services.covers)
        return;
    for (const SarnGalleryItem &item : items) {
        if (const auto url = item.coverImageURL())
            m_services.covers->preload(*url);
    }
}

void SarnMySarnsStore::saveNewItemIDs()
{
    QStringList ids(m_newItemIDs.begin(), m_newItemIDs.end());
    ids.sort();
    QSettings().setValue(newItemsKey, ids);
    Q_EMIT newItemsChanged();
    // The cards' marks read the set.
    Q_EMIT itemsChanged();
}

void SarnMySarnsStore::markItemNew(const QString &libraryItemID)
{
    if (m_newItemIDs.contains(libraryItemID))
        return;
    m_newItemIDs.insert(libraryItemID);
    saveNewItemIDs();
}

void SarnMySarnsStore::markItemSeen(const QString &libraryItemID)
{
    if (!m_newItemIDs.remove(libraryItemID))
        return;
    saveNewItemIDs();
}

// --- the user's lifetime ---------------------------------------------------------------------

void SarnMySarnsStore::reset()
{
    // Every request of the user before goes with its context; their answers never arrive.
    ++m_epoch;
    m_syncTimer.reset();
    // The pollers are the context's children: they go with it.
    m_pollers.clear();
    m_userContext = std::make_unique<QObject>();
    m_isSyncCycleRunning = false;
    m_hasLoaded = false;
    m_hasLoadedLibraryPage = false;
    m_nextCursor.reset();
    m_syncCursor.reset();
    m_dismissedJobIDs.clear();
    m_firstSeenMs.clear();
    setJobs({});
    setItems({});
    setLoading(&m_isLoadingInitial, false);
    setLoading(&m_isLoadingPage, false);
    setErrorMessage(std::nullopt);
    setDownloading(std::nullopt);
    refreshCountText();
}

void SarnMySarnsStore::withToken(std::function<void(const QString &)> then,
                                 std::function<void(const SarnDesktopAccountError &)> failed)
{
    if (!m_services.tokens || !m_services.tokens->hasSession()) {
        if (failed)
            failed(SarnDesktopAccountError::missingSession());
        return;
    }
    const quint64 epoch = m_epoch;
    m_services.tokens->sessionToken(
        false, userContext(),
        [this, epoch, then = std::move(then),
         failed = std::move(failed)](const std::optional<QString> &token) {
            if (epoch != m_epoch)
                return;
            if (!token || token->isEmpty()) {
                if (failed)
                    failed(SarnDesktopAccountError::missingToken());
                return;
            }
            then(*token);
        });
}

void SarnMySarnsStore::fetchLibraryPage(const std::optional<QString> &cursor,
                                        SarnDesktopCallback<SarnDesktopAccountResponse> done)
{
    if (!m_services.account) {
        done(SarnDesktopAccountError::missingSession());
        return;
    }
    const quint64 epoch = m_epoch;
    withToken(
        [this, cursor, done, epoch](const QString &token) {
            m_services.account->fetchAccount(
                token, pageLimit, cursor, userContext(),
                [this, done, epoch](const SarnDesktopResult<SarnDesktopAccountResponse> &r) {
                    if (epoch == m_epoch)
                        done(r);
                });
        },
        [done](const SarnDesktopAccountError &error) { done(error); });
}

void SarnMySarnsStore::reloadForAccount()
{
    if (m_hasLoadedLibraryPage)
        return;
    loadIfNeeded();
}

void SarnMySarnsStore::loadIfNeeded()
{
    if (m_isLoadingInitial)
        return;
    m_hasLoaded = true;
    setLoading(&m_isLoadingPage, false);
    setLoading(&m_isLoadingInitial, true);
    setErrorMessage(std::nullopt);
    m_hasLoadedLibraryPage = false;
    m_nextCursor.reset();
    setItems({});
    const quint64 generation = ++m_loadGeneration;
    fetchLibraryPage(std::nullopt,
                     [this, generation](const SarnDesktopResult<SarnDesktopAccountResponse> &r) {
                         if (generation != m_loadGeneration)
                             return;
                         if (!r.ok()) {
                             setErrorMessage(r.error().errorDescription());
                             setLoading(&m_isLoadingInitial, false);
                             return;
                         }
                         const SarnDesktopAccountResponse &response = r.value();
                         QList<SarnGalleryItem> items;
                         for (const SarnDesktopLibraryItem &item : response.mySarns.items)
                             items.append(galleryItem(item));
                         m_nextCursor = response.mySarns.nextCursor;
                         if (response.mySarns.syncCursor)
                             m_syncCursor = response.mySarns.syncCursor;
                         m_hasLoadedLibraryPage = true;
                         setItems(std::move(items));
                         // An answer without a job list says nothing about the jobs: the listed
                         // ones stay.
                         if (response.generationJobs)
                             setJobs(sarn::generation::visibleJobs(
                                 *response.generationJobs, m_items, m_dismissedJobIDs, now()));
                         pruneGenerationJobs();
                         preloadCovers(m_items);
                         pollActiveJobs();
                         startSyncLoop();
                         setLoading(&m_isLoadingInitial, false);
                     });
}

void SarnMySarnsStore::loadNextPage()
{
    if (m_isLoadingInitial || m_isLoadingPage || !m_nextCursor)
        return;
    setLoading(&m_isLoadingPage, true);
    setErrorMessage(std::nullopt);
    const quint64 generation = m_loadGeneration;
    fetchLibraryPage(m_nextCursor,
                     [this, generation](const SarnDesktopResult<SarnDesktopAccountResponse> &r) {
                         // A first load started meanwhile: this page belongs to the list before.
                         if (generation != m_loadGeneration)
                             return;
                         if (!r.ok()) {
                             setErrorMessage(r.error().errorDescription());
                             setLoading(&m_isLoadingPage, false);
                             return;
                         }
                         QSet<QString> libraryIDs;
                         QSet<QString> ids;
                         for (const SarnGalleryItem &item : m_items) {
                             if (item.libraryItemID)
                                 libraryIDs.insert(*item.libraryItemID);
                             ids.insert(item.id);
                         }
                         QList<SarnGalleryItem> items = m_items;
                         QList<SarnGalleryItem> added;
                         for (const SarnDesktopLibraryItem &record : r.value().mySarns.items) {
                             const SarnGalleryItem item = galleryItem(record);
                             if (libraryIDs.contains(record.id) || ids.contains(item.id))
                                 continue;
                             added.append(item);
                         }
                         items.append(added);
                         m_nextCursor = r.value().mySarns.nextCursor;
                         setItems(std::move(items));
                         pruneGenerationJobs();
                         preloadCovers(added);
                         startSyncLoop();
                         setLoading(&m_isLoadingPage, false);
                     });
}

// --- the job list ----------------------------------------------------------------------------

void SarnMySarnsStore::upsertGenerationJob(const SarnDesktopGenerationJob &job)
{
    if (!sarn::generation::isVisible(job, m_items, m_dismissedJobIDs, now())) {
        removeGenerationJobs({job.id});
        return;
    }
    QList<SarnDesktopGenerationJob> jobs = m_jobs;
    const auto listed =
        std::find_if(jobs.begin(), jobs.end(),
                     [&](const SarnDesktopGenerationJob &j) { return j.id == job.id; });
    if (listed != jobs.end())
        *listed = job;
    else
        jobs.prepend(job);
    setJobs(std::move(jobs));
}

void SarnMySarnsStore::removeGenerationJobs(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    QList<SarnDesktopGenerationJob> jobs = m_jobs;
    jobs.removeIf([&](const SarnDesktopGenerationJob &job) { return ids.contains(job.id); });
    setJobs(std::move(jobs));
}

void SarnMySarnsStore::pruneGenerationJobs()
{
    const QDateTime time = now();
    QStringList gone;
    for (const SarnDesktopGenerationJob &job : m_jobs) {
        if (!sarn::generation::isVisible(job, m_items, m_dismissedJobIDs, time))
            gone.append(job.id);
    }
    removeGenerationJobs(gone);
}

void SarnMySarnsStore::upsertLibraryItem(const SarnDesktopLibraryItem &record)
{
    m_hasLoaded = true;
    const SarnGalleryItem item = galleryItem(record);
    QList<SarnGalleryItem> items = m_items;
    const auto listed = std::find_if(items.begin(), items.end(), [&](const SarnGalleryItem &i) {
        return i.libraryItemID == record.id;
    });
    if (listed != items.end())
        *listed = item;
    else
        items.prepend(item);
    setItems(std::move(items));
    pruneGenerationJobs();
    preloadCovers({item});
}

void SarnMySarnsStore::dismissGenerationJob(const QString &jobID)
{
    m_dismissedJobIDs.insert(jobID);
    removeGenerationJobs({jobID});
    if (!m_services.account)
        return;
    withToken([this, jobID](const QString &token) {
        m_services.account->deleteGenerationJob(
            token, jobID, userContext(), [](const SarnDesktopResult<SarnDesktopDone> &r) {
                if (!r.ok())
                    qCInfo(lcMySarns).noquote()
                        << u"Sarn generation dismiss failed: "_s + r.error().errorDescription();
            });
    });
}

// --- generation jobs -------------------------------------------------------------------------

void SarnMySarnsStore::trackSubmittedJob(const SarnDesktopGenerationJob &job)
{
    m_hasLoaded = true;
    upsertGenerationJob(job);
    refreshCountText();
    startPolling(job.id);
}

void SarnMySarnsStore::startPolling(const QString &jobID)
{
    if (m_pollers.contains(jobID) || !m_services.account || !m_services.tokens)
        return;
    auto *poller = new SarnGenerationJobPoller(jobID, *m_services.account, *m_services.tokens,
                                               *m_services.clock, userContext());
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
    if (SarnGenerationJobPoller *poller = m_pollers.take(jobID))
        poller->deleteLater();
}

void SarnMySarnsStore::pollerFetched(const SarnDesktopGenerationJob &job)
{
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
    const QString message = job.title && !job.title->isEmpty()
                                ? *job.title + u" finished generating."_s
                                : u"Your Sarn finished generating."_s;
    Q_EMIT generationReady(u"Sarn ready"_s, message);
}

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

// --- item actions ----------------------------------------------------------------------------

void SarnMySarnsStore::downloadItem(const SarnGalleryItem &item, SarnGalleryCallback<QString> done)
{
    if (m_downloadingItemID) {
        done(SarnGalleryError(SarnGalleryError::Kind::DownloadInProgress));
        return;
    }
    setDownloading(item.id);
    if (item.libraryItemID && m_newItemIDs.contains(*item.libraryItemID)) {
        if (const auto path =
                sarn::materializedSourcePath(m_services.materializedFolder, *item.libraryItemID);
            path && QFileInfo(*path).size() > 0) {
            setDownloading(std::nullopt);
            done(*path);
            return;
        }
    }
    if (!m_services.gallery) {
        setDownloading(std::nullopt);
        done(SarnGalleryError(SarnGalleryError::Kind::NotConfigured));
        return;
    }
    const quint64 epoch = m_epoch;
    m_services.gallery->downloadItem(item, userContext(),
                                     [this, epoch, done](const SarnGalleryResult<QString> &r) {
                                         if (epoch == m_epoch)
                                             setDownloading(std::nullopt);
                                         done(r);
                                     });
}

// A renamed or duplicated item as the service answers it, listed unless the user changed since.
SarnDesktopCallback<SarnDesktopMySarnMutationResponse>
SarnMySarnsStore::mutationAnswer(quint64 epoch, SarnDesktopCallback<SarnGalleryItem> done)
{
    return [this, done = std::move(done),
            epoch](const SarnDesktopResult<SarnDesktopMySarnMutationResponse> &r) {
        if (epoch != m_epoch)
            return;
        if (!r.ok())
            return done(r.error());
        upsertLibraryItem(r.value().item);
        done(galleryItem(r.value().item));
    };
}

void SarnMySarnsStore::renameItem(const QString &libraryItemID, const QString &title,
                                  SarnDesktopCallback<SarnGalleryItem> done)
{
    if (!m_services.account)
        return done(SarnDesktopAccountError::missingSession());
    const quint64 epoch = m_epoch;
    withToken(
        [this, libraryItemID, title, done, epoch](const QString &token) {
            m_services.account->renameMySarn(token, libraryItemID, title, userContext(),
                                             mutationAnswer(epoch, done));
        },
        done);
}

void SarnMySarnsStore::duplicateItem(const QString &libraryItemID,
                                     SarnDesktopCallback<SarnGalleryItem> done)
{
    if (!m_services.account)
        return done(SarnDesktopAccountError::missingSession());
    const quint64 epoch = m_epoch;
    withToken(
        [this, libraryItemID, done, epoch](const QString &token) {
            m_services.account->duplicateMySarn(token, libraryItemID, userContext(),
                                                mutationAnswer(epoch, done));
        },
        done);
}

void SarnMySarnsStore::deleteItem(const QString &libraryItemID,
                                  SarnDesktopCallback<SarnDesktopDone> done)
{
    if (!m_services.account)
        return done(SarnDesktopAccountError::missingSession());
    const quint64 epoch = m_epoch;
    withToken(
        [this, libraryItemID, done, epoch](const QString &token) {
            m_services.account->deleteMySarn(
                token, libraryItemID, userContext(),
                [this, libraryItemID, done, epoch](const SarnDesktopResult<SarnDesktopDone> &r) {
                    if (epoch != m_epoch)
                        return;
                    if (!r.ok())
                        return done(r.error());
                    QList<SarnGalleryItem> items = m_items;
                    items.removeIf([&](const SarnGalleryItem &item) {
                        return item.libraryItemID == libraryItemID;
                    });
                    setItems(std::move(items));
                    markItemSeen(libraryItemID);
                    done(SarnDesktopDone{});
                });
        },
        done);
}

void SarnMySarnsStore::createPublicLink(const QString &libraryItemID,
                                        SarnDesktopCallback<QString> done)
{
    if (!m_services.account)
        return done(SarnDesktopAccountError::missingSession());
    const quint64 epoch = m_epoch;
    withToken(
        [this, libraryItemID, done, epoch](const QString &token) {
            m_services.account->createPublicLink(
                token, libraryItemID, userContext(),
                [this, done, epoch](const SarnDesktopResult<SarnDesktopPublicLinkResponse> &r) {
                    if (epoch != m_epoch)
                        return;
                    if (!r.ok())
                        return done(r.error());
                    if (r.value().item)
                        upsertLibraryItem(*r.value().item);
                    done(r.value().publicUrl);
                });
        },
        done);
}
