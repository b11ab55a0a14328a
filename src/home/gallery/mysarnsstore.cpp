/*
 * Keeps the user's library items and running generation jobs as two lists and turns answers from
 * the account service into changes of them. Pages, sync answers and item actions change m_items;
 * pollers and syncs change m_jobList, and a finished job goes through completeJob and
 * finishCompletion to the ready notice. After items change, the jobs are pruned against them, so
 * the items have to be set first. Late answers are dropped by two counters: the request epoch for
 * a reset, and m_loadGeneration for a newer first load.
 */
#include "mysarnsstore.h"

#include "gallerycoverloader.h"
#include "generationassetcache.h"
#include "generationjobrules.h"
#include "librarylog.h"

#include <service/serviceclock.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The pointer leads into the optional itself, so it is good only while that optional keeps its
// value. An absent client gives null.
template<class Client>
const Client *pointerTo(const std::optional<Client> &client)
{
    return client ? &*client : nullptr;
}

} // namespace

SarnMySarnsStore::SarnMySarnsStore(Services services, QObject *parent)
    : SarnGalleryItemSource(parent)
    , m_services(std::move(services))
    , m_jobList(*m_services.clock)
    , m_requests(m_services.tokens)
    , m_pollers(pointerTo(m_services.account), m_requests, *m_services.clock)
    , m_sync(pointerTo(m_services.account), m_requests, *m_services.clock)
    , m_actions(pointerTo(m_services.account), pointerTo(m_services.gallery), m_requests,
                m_services.materializedFolder)
    , m_completions(pointerTo(m_services.account), m_requests,
                    {m_services.assetsFolder, m_services.materializedFolder}, m_services.oversized)
{
    Q_ASSERT(m_services.clock);
    connect(&m_pollers, &SarnGenerationJobPollers::fetched, this, &SarnMySarnsStore::pollerFetched);
    connect(&m_sync, &SarnLibrarySyncLoop::synced, this, &SarnMySarnsStore::applySyncResponse);
    connect(&m_sync, &SarnLibrarySyncLoop::cycleEnded, this,
            &SarnMySarnsStore::pruneGenerationJobs);
    connect(&m_actions, &SarnLibraryItemActions::downloadingChanged, this,
            &SarnMySarnsStore::downloadingChanged);
    connect(&m_actions, &SarnLibraryItemActions::itemChanged, this,
            &SarnMySarnsStore::upsertLibraryItem);
    connect(&m_actions, &SarnLibraryItemActions::itemDeleted, this,
            &SarnMySarnsStore::removeLibraryItem);
    // The item is listed before it is marked, so listeners to the mark already find it in the
    // list.
    connect(&m_completions, &SarnGenerationCompletions::itemSaved, this,
            [this](const SarnDesktopLibraryItem &item) {
                upsertLibraryItem(item);
                markItemNew(item.id);
            });
    connect(&m_completions, &SarnGenerationCompletions::failed, this,
            [this](const QString &message) { setErrorMessage(message); });
    connect(&m_completions, &SarnGenerationCompletions::failureCleared, this,
            [this] { setErrorMessage(std::nullopt); });
    connect(&m_completions, &SarnGenerationCompletions::finished, this,
            &SarnMySarnsStore::finishCompletion);
}
SarnMySarnsStore::~SarnMySarnsStore() = default;

qint64 SarnMySarnsStore::firstSeenMs(const QString &jobID) const
{
    return m_jobList.firstSeenMs(jobID);
}

bool SarnMySarnsStore::isMarkedNew(const SarnGalleryItem &item) const
{
    return item.libraryItemID && m_newItems.contains(*item.libraryItemID);
}

// The pointer leads into m_items and must not be kept across a change of the list. The id is the
// gallery item's own, not its library id.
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

// With 20 items, 2 jobs and a further page this gives "22+". The dots show only while a first load
// runs with nothing listed; before any load the text is empty, so that "0" means a library known
// to be empty.
QString SarnMySarnsStore::countText() const
{
    if (m_isLoadingInitial && m_items.isEmpty() && m_jobList.jobs().isEmpty())
        return u"..."_s;
    if (!m_hasLoaded)
        return {};
    return QString::number(m_items.size() + m_jobList.jobs().size()) +
           (m_nextCursor ? u"+"_s : QString());
}

// --- state -----------------------------------------------------------------------------------

void SarnMySarnsStore::setItems(QList<SarnGalleryItem> items)
{
    m_items = std::move(items);
    Q_EMIT itemsChanged();
    refreshCountText();
}

void SarnMySarnsStore::jobsChanged(bool changed)
{
    if (!changed)
        return;
    // The sync loop is told before the signal goes out, so a slot that reads the store finds the
    // loop already informed.
    m_sync.setHasRunningJobs(m_jobList.hasRunningJobs());
    Q_EMIT generationJobsChanged();
    refreshCountText();
}

// The flag points at m_isLoadingInitial or m_isLoadingPage; both share one signal. The count is
// refreshed too because its dots depend on the first of them.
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

void SarnMySarnsStore::refreshCountText()
{
    // The last text is kept for comparison, so the many callers can refresh freely and listeners
    // hear only of a real change.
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

void SarnMySarnsStore::markItemNew(const QString &libraryItemID)
{
    if (m_newItems.mark(libraryItemID))
        newItemsChangedNow();
}

void SarnMySarnsStore::markItemSeen(const QString &libraryItemID)
{
    if (m_newItems.unmark(libraryItemID))
        newItemsChangedNow();
}

void SarnMySarnsStore::newItemsChangedNow()
{
    Q_EMIT newItemsChanged();
    // The cards' marks read the set.
    Q_EMIT itemsChanged();
}

// --- the user's lifetime ---------------------------------------------------------------------

void SarnMySarnsStore::reset()
{
    // The loop's timer and the pollers go before the context they run in.
    m_sync.reset();
    m_pollers.clear();
    // Every request of the user before goes with its context; their answers never arrive.
    m_requests.reset();
    m_localAssetsByJobID.clear();
    // From here the state is emptied before the signals tell of it. m_hasLoaded and the cursor go
    // first because jobsChanged and setItems work out the count text from them.
    m_completions.reset();
    m_hasLoaded = false;
    m_nextCursor.reset();
    jobsChanged(m_jobList.reset());
    setItems({});
    // If a first load was running, the count text could still be the dots until this flag falls.
    // Its answer will not come to clear it.
    setLoading(&m_isLoadingInitial, false);
    setLoading(&m_isLoadingPage, false);
    setErrorMessage(std::nullopt);
    m_actions.reset();
    refreshCountText();
}

void SarnMySarnsStore::fetchLibraryPage(const std::optional<QString> &cursor,
                                        SarnDesktopCallback<SarnDesktopAccountResponse> done)
{
    // Here done runs before this method returns, so callers must have their loading state set
    // beforehand.
    if (!m_services.account) {
        done(SarnDesktopAccountError::missingSession());
        return;
    }
    // Taken before the token is asked for, so a reset during either wait makes the answer stale. A
    // stale page is dropped without calling done; the reset has cleared the loading flags itself.
    const quint64 epoch = m_requests.epoch();
    m_requests.withToken(
        [this, cursor, done, epoch](const QString &token) {
            m_services.account->fetchAccount(
                token, pageLimit, cursor, m_requests.context(),
                [this, done, epoch](const SarnDesktopResult<SarnDesktopAccountResponse> &r) {
                    if (m_requests.isCurrent(epoch))
                        done(r);
                });
        },
        [done](const SarnDesktopAccountError &error) { done(error); });
}

void SarnMySarnsStore::reloadForAccount()
{
    // Asks the sync loop rather than m_hasLoaded, which a submitted job or a single saved item
    // also sets without a page having been loaded.
    if (m_sync.hasLoadedLibraryPage())
        return;
    loadIfNeeded();
}

// Returns early only while a first load is running. At any other time it empties the list and
// loads from the first page again, even if items were listed.
void SarnMySarnsStore::loadIfNeeded()
{
    if (m_isLoadingInitial)
        return;
    m_hasLoaded = true;
    // A next page still under way will be ignored through the generation below, and its early
    // return leaves this flag alone, so it has to be cleared here.
    setLoading(&m_isLoadingPage, false);
    setLoading(&m_isLoadingInitial, true);
    setErrorMessage(std::nullopt);
    m_sync.libraryLoading();
    m_nextCursor.reset();
    setItems({});
    // Raised for each first load. With load 3 running, an answer that carries 2 finds the numbers
    // different and changes nothing.
    const quint64 generation = ++m_loadGeneration;
    fetchLibraryPage(
        std::nullopt, [this, generation](const SarnDesktopResult<SarnDesktopAccountResponse> &r) {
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
            // Set before the items, so the count text made by setItems already has its "+" when
            // more pages follow.
            m_nextCursor = response.mySarns.nextCursor;
            m_sync.libraryLoaded(response.mySarns.syncCursor);
            // The items must be in place before the jobs are handled: both visible and prune judge
            // the jobs against m_items.
            setItems(std::move(items));
            // An answer without a job list says nothing about the jobs: the listed
            // ones stay.
            if (response.generationJobs)
                jobsChanged(m_jobList.set(m_jobList.visible(*response.generationJobs, m_items)));
            pruneGenerationJobs();
            preloadCovers(m_items);
            // Comes after the pruning, so jobs just dropped from the list are not followed.
            pollActiveJobs();
            m_sync.start();
            // Cleared last, when items and jobs are complete. For an empty library this is also
            // what turns the count from the dots into "0".
            setLoading(&m_isLoadingInitial, false);
        });
}

void SarnMySarnsStore::loadNextPage()
{
    if (m_isLoadingInitial || m_isLoadingPage || !m_nextCursor)
        return;
    setLoading(&m_isLoadingPage, true);
    setErrorMessage(std::nullopt);
    // Only read, not raised: a next page adds to the current list and must not make other answers
    // stale.
    const quint64 generation = m_loadGeneration;
    fetchLibraryPage(m_nextCursor,
                     [this, generation](const SarnDesktopResult<SarnDesktopAccountResponse> &r) {
                         // A first load started meanwhile: this page belongs to the list before.
                         if (generation != m_loadGeneration)
                             return;
                         if (!r.ok()) {
                             // The cursor is left as it was, so the next call asks for the same
                             // page again.
                             setErrorMessage(r.error().errorDescription());
                             setLoading(&m_isLoadingPage, false);
                             return;
                         }
                         // A sync or a finished job may have put an item in the list before its
                         // page arrives. Records are therefore matched by library id and by
                         // gallery id, and known ones are skipped, leaving the listed version and
                         // its place.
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
                         // Replaced even when the page added nothing, since otherwise the same
                         // page would be asked for again. No cursor means the end and stops
                         // further loading.
                         m_nextCursor = r.value().mySarns.nextCursor;
                         setItems(std::move(items));
                         pruneGenerationJobs();
                         preloadCovers(added);
                         m_sync.start();
                         setLoading(&m_isLoadingPage, false);
                     });
}

// --- the job list ----------------------------------------------------------------------------

void SarnMySarnsStore::upsertGenerationJob(const SarnDesktopGenerationJob &job)
{
    jobsChanged(m_jobList.upsert(job, m_items));
}

void SarnMySarnsStore::removeGenerationJobs(const QStringList &ids)
{
    // Only the copy in memory is dropped here. completeJob therefore reads the assets before
    // anything that could lead to this call.
    for (const QString &id : ids)
        m_localAssetsByJobID.remove(id);
    jobsChanged(m_jobList.remove(ids));
}

void SarnMySarnsStore::pruneGenerationJobs()
{
    jobsChanged(m_jobList.prune(m_items));
}

void SarnMySarnsStore::upsertLibraryItem(const SarnDesktopLibraryItem &record)
{
    // An item can arrive before any page was loaded; without this the count text would stay empty
    // although a card is shown.
    m_hasLoaded = true;
    const SarnGalleryItem item = galleryItem(record);
    QList<SarnGalleryItem> items = m_items;
    // A known item is replaced where it stands, so its card keeps its place; an unknown one goes
    // to the front.
    const auto listed = std::find_if(items.begin(), items.end(), [&](const SarnGalleryItem &i) {
        return i.libraryItemID == record.id;
    });
    if (listed != items.end())
        *listed = item;
    else
        items.prepend(item);
    setItems(std::move(items));
    // The new item may be the result of a listed job, so the jobs are judged again now that it is
    // in the list.
    pruneGenerationJobs();
    preloadCovers({item});
}

void SarnMySarnsStore::dismissGenerationJob(const QString &jobID)
{
    m_localAssetsByJobID.remove(jobID);
    jobsChanged(m_jobList.dismiss(jobID));
    m_actions.forgetGenerationJob(jobID);
}

// --- generation jobs -------------------------------------------------------------------------

void SarnMySarnsStore::trackSubmittedJob(const SarnDesktopGenerationJob &job,
                                         const SarnAssetState &assets)
{
    // Set before the job is listed, so the count includes it even when no page has been loaded.
    m_hasLoaded = true;
    upsertGenerationJob(job);
    // The upsert refreshes the text only if the job list reports a change, but m_hasLoaded alone
    // can change it.
    refreshCountText();
    if (!assets.isEmpty()) {
        m_localAssetsByJobID.insert(job.id, assets);
        // Also on disk: a job that finishes after the app was closed is still patched.
        if (const auto failure =
                sarn::generationassets::saveAssets(m_services.assetsFolder, assets, job.id))
            qCInfo(lcMySarns).noquote()
                << u"Sarn.Kelm: failed to keep the generation's local assets: "_s + *failure;
    }
    // Last, so the job is listed and its assets are kept before a poller can report it finished.
    m_pollers.follow(job.id);
}

void SarnMySarnsStore::pollActiveJobs()
{
    for (const SarnDesktopGenerationJob &job : m_jobList.jobs()) {
        if (sarn::generation::isRunning(job))
            m_pollers.follow(job.id);
    }
}

void SarnMySarnsStore::pollerFetched(const SarnDesktopGenerationJob &job)
{
    // A running job only updates its entry. A finished one is not upserted but handed on, because
    // completion takes it off the list.
    if (!sarn::generation::isFinished(job)) {
        upsertGenerationJob(job);
        return;
    }
    completeJob(job);
}

void SarnMySarnsStore::completeJob(const SarnDesktopGenerationJob &job)
{
    // Both a poller and a sync can report the same finished job. While its document is still being
    // completed, a second report must not begin again.
    if (m_completions.isCompleting(job.id))
        return;
    // Read before anything below drops the job (and its assets in memory).
    std::optional<SarnAssetState> assets;
    // Memory serves jobs submitted since the last reset; the disk copy serves those from before it
    // or from an earlier run. If neither has any, the job finishes without patching.
    if (const auto kept = m_localAssetsByJobID.constFind(job.id);
        kept != m_localAssetsByJobID.cend())
        assets = *kept;
    else
        assets = sarn::generationassets::loadAssets(m_services.assetsFolder, job.id);
    // The answer may carry the whole record, which can be listed at once, or only its id. With the
    // id alone the mark is set now and the record comes with the sync in finishCompletion.
    if (job.libraryItem) {
        upsertLibraryItem(*job.libraryItem);
        markItemNew(job.libraryItem->id);
    }
    if (job.libraryItemId && !job.libraryItemId->isEmpty()) {
        markItemNew(*job.libraryItemId);
        if (job.sessionText && !job.sessionText->isEmpty()) {
            // The document as the library holds it, kept so the new item opens at once.
            sarn::keepMaterializedSource(m_services.materializedFolder, *job.libraryItemId,
                                         *job.sessionText);
            if (assets) {
                // Ends in finishCompletion, once the full document is saved or the user chose.
                m_completions.complete(job, *assets);
                // The job stays listed until the completions report finished, which calls
                // finishCompletion through the connection made in the constructor. Going on here
                // would send the notice too early.
                return;
            }
        }
    }
    finishCompletion(job);
}

void SarnMySarnsStore::finishCompletion(const SarnDesktopGenerationJob &job)
{
    removeGenerationJobs({job.id});
    // A sync is worth waiting for only if the record is not here yet and there is a loaded page
    // with a cursor to sync from. Otherwise the notice goes out at once, possibly for an item not
    // yet in the list.
    if (!job.libraryItem && m_sync.cursor() && m_sync.hasLoadedLibraryPage()) {
        // The new item is listed before the notice.
        m_sync.syncPages([this, job] { notifyGenerationReady(job); });
        return;
    }
    notifyGenerationReady(job);
}

void SarnMySarnsStore::notifyGenerationReady(const SarnDesktopGenerationJob &job)
{
    const QString message = job.title && !job.title->isEmpty()
                                ? *job.title + u" finished generating."_s
                                : u"Your Sarn finished generating."_s;
    // The record's id is preferred to the bare one. With neither, the notice still goes out with
    // an empty id, so receivers must expect that.
    QString itemID;
    if (job.libraryItem)
        itemID = job.libraryItem->id;
    else if (job.libraryItemId)
        itemID = *job.libraryItemId;
    Q_EMIT generationReady(u"Sarn ready"_s, message, itemID);
}

// --- the sync's answers ---------------------------------------------------------------------

void SarnMySarnsStore::applySyncResponse(const SarnDesktopMySarnsSyncResponse &response)
{
    if (!response.removedIds.isEmpty() || !response.items.isEmpty()) {
        // One new list for the whole response: the grid lays it out once.
        QList<SarnGalleryItem> items = m_items;
        // Removals come before the changed records, so an id in both lists ends up listed, at the
        // front and no longer marked new.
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
            // New records are put in front one at a time, which reverses them: A then B in the
            // answer gives B, A at the top.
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
    // Run even when no item changed, and after the items, which decide which jobs are visible. A
    // missing job list counts as empty; that alone removes no job, because the removal also asks
    // for a reason in the job itself.
    applySyncedGenerationJobs(response.generationJobs.value_or(QList<SarnDesktopGenerationJob>()));
    // Sent once the list no longer holds these items, so a slot looking one up by its library id
    // finds it gone.
    if (!response.removedIds.isEmpty())
        Q_EMIT itemsRemovedElsewhere(response.removedIds);
}

void SarnMySarnsStore::applySyncedGenerationJobs(const QList<SarnDesktopGenerationJob> &jobs)
{
    const QList<SarnDesktopGenerationJob> visible = m_jobList.visible(jobs, m_items);
    QSet<QString> visibleIDs;
    for (const SarnDesktopGenerationJob &job : visible) {
        visibleIDs.insert(job.id);
        upsertGenerationJob(job);
        if (sarn::generation::isRunning(job))
            m_pollers.follow(job.id);
    }
    // A job listed here that the service now reports finished, and that no poller follows any
    // more, still ends with its item marked new and the notice.
    for (const SarnDesktopGenerationJob &job : jobs) {
        // A followed job is left to its poller, so that the two don't both complete it. A finished
        // job that isn't listed is passed over; otherwise old jobs in the answer would bring their
        // notices again.
        if (m_jobList.contains(job.id) && sarn::generation::isFinished(job) &&
            !m_pollers.isFollowing(job.id))
            completeJob(job);
    }
    // Collected only now because completeJob above may have added items.
    QSet<QString> libraryIDs;
    for (const SarnGalleryItem &item : m_items) {
        if (item.libraryItemID)
            libraryIDs.insert(*item.libraryItemID);
    }
    // The ids are gathered first and removed after the loop, since removing changes the list being
    // walked.
    QStringList gone;
    for (const SarnDesktopGenerationJob &job : m_jobList.jobs()) {
        if (visibleIDs.contains(job.id))
            continue;
        // Missing from the answer is not enough to drop a job, such as one just submitted. It goes
        // only if it is no longer visible by its own state or its item is already in the library.
        if (!m_jobList.isVisible(job, m_items) ||
            (job.libraryItemId && libraryIDs.contains(*job.libraryItemId)))
            gone.append(job.id);
    }
    removeGenerationJobs(gone);
    pruneGenerationJobs();
}

// --- item actions' answers -------------------------------------------------------------------

void SarnMySarnsStore::removeLibraryItem(const QString &libraryItemID)
{
    QList<SarnGalleryItem> items = m_items;
    // An item without a library id equals no string, so it stays.
    items.removeIf(
        [&](const SarnGalleryItem &item) { return item.libraryItemID == libraryItemID; });
    setItems(std::move(items));
    // The mark goes with the item, or its id would remain among the new ones with no card to clear
    // it.
    markItemSeen(libraryItemID);
}
