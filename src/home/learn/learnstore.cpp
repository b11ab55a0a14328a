/*
 * Holds the state of the Learn page: the list with its paging, and the one article that is open or
 * loading. List answers are checked against m_listGeneration and article answers against
 * m_activeDetailSlug, so late ones cannot overwrite newer state. Loads last a minimum time through
 * waitSince, so skeletons do not flash, and pages of covers are preloaded before their items
 * appear. Opened and prefetched articles share one bounded cache.
 */
#include "learnstore.h"

#include "learnblockview.h"

#include <home/gallery/gallerycoverloader.h>
#include <home/gallery/galleryimagecache.h>
#include <service/serviceclock.h>

#include <QPointer>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

SarnLearnStore::SarnLearnStore(std::optional<SarnLearnClient> client,
                               SarnGalleryCoverLoader *coverLoader, SarnServiceClock *clock,
                               QUrl articlesAddress, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_coverLoader(coverLoader)
    , m_clock(clock ? clock : &SarnServiceClock::system())
    , m_articlesAddress(std::move(articlesAddress))
{}

SarnLearnStore::~SarnLearnStore() = default;

QString SarnLearnStore::unavailableReason() const
{
    if (isAvailable())
        return {};
    return u"Learn articles come from the Sarn.Kelm service, and this build has none configured."_s;
}

QVariantMap SarnLearnStore::loadingDetailView() const
{
    return m_loadingDetailItem ? sarn::learnSummaryView(*m_loadingDetailItem) : QVariantMap();
}

bool SarnLearnStore::canLoadMore() const
{
    // Reads the cursor as well as two flags, so code that changes the cursor has to emit
    // loadingChanged itself.
    return m_nextCursor.has_value() && !m_isLoadingInitial && !m_isLoadingPage;
}

// Runs then after the delay, or before returning when the delay is zero or less, so callers must
// be ready for both.
void SarnLearnStore::wait(std::chrono::milliseconds delay, std::function<void()> then)
{
    // Finished waits are cleared away here, at the next call, because a timer's entry must outlive
    // its own callback.
    m_waits.remove_if([](const Wait &wait) { return wait.done; });
    if (delay.count() <= 0) {
        then();
        return;
    }
    // The callback refers to this entry, so the container must not move its entries when others
    // are added or removed.
    Wait &entry = m_waits.emplace_back();
    // Marked after it ran: a wait started inside then() must not drop the one running.
    entry.timer = m_clock->start(delay, this, [&entry, then = std::move(then)] {
        then();
        entry.done = true;
    });
}

void SarnLearnStore::waitSince(qint64 startMs, std::chrono::milliseconds minimum,
                               std::function<void()> then)
{
    // Waits for what is left of the minimum. With a start at 1000 and a minimum of 300, a call at
    // 1100 waits 200 ms, and one at 1400 runs at once.
    wait(std::chrono::milliseconds(startMs + minimum.count() - m_clock->nowMs()), std::move(then));
}

void SarnLearnStore::loadIfNeeded()
{
    if (m_hasLoaded)
        return;
    // Set before the answer is known, so a failed first load is repeated by reload() and not by
    // this method.
    m_hasLoaded = true;
    reload();
}

void SarnLearnStore::reload()
{
    const qint64 start = m_clock->nowMs();
    // Answers to requests made before this point carry an older number and leave the list alone.
    const quint64 generation = ++m_listGeneration;
    setFlag(&m_isLoadingInitial, true);
    setFlag(&m_isLoadingPage, false);
    setFlag(&m_nextPageFailed, false);
    setErrorMessage(std::nullopt);
    m_nextCursor.reset();
    // The cursor was reset without a flag that reports it, so the signal is sent by hand.
    Q_EMIT loadingChanged();
    const auto finish = [this, start] {
        waitSince(start, minimumInitialSkeletonDuration, [this] {
            // Set before the loading flag falls, so no observer sees a page that is neither
            // loading nor loaded once.
            m_hasCompletedInitialLoad = true;
            Q_EMIT loadingChanged();
            setFlag(&m_isLoadingInitial, false);
        });
    };
    if (!m_client) {
        setErrorMessage(unavailableReason());
        finish();
        return;
    }
    m_client->fetchManifest(std::nullopt, pageSize, this,
                            [this, generation, finish](const auto &result) {
                                if (!result.ok()) {
                                    // With articles already in the list, a failed reload keeps
                                    // them and shows no error.
                                    if (m_items.isEmpty())
                                        setErrorMessage(result.error().message());
                                    finish();
                                    return;
                                }
                                // Copied, since the covers may take longer than this result lives.
                                const SarnLearnManifest page = result.value();
                                preloadCovers(page.items, [this, generation, page, finish] {
                                    // A reload started since owns the list now; this page only ends
                                    // its own load.
                                    if (generation == m_listGeneration) {
                                        setItems(page.items);
                                        m_nextCursor = page.nextCursor;
                                        Q_EMIT loadingChanged();
                                        prefetchPosts(page.items.mid(0, postPrefetchLimit));
                                    }
                                    finish();
                                });
                            });
}

void SarnLearnStore::loadNextPage()
{
    if (!m_client || !canLoadMore() || m_nextPageFailed)
        return;
    const quint64 generation = m_listGeneration;
    setFlag(&m_isLoadingPage, true);
    m_client->fetchManifest(m_nextCursor, pageSize, this, [this, generation](const auto &result) {
        // The reload that raised the number has already cleared the page flag, so nothing is left
        // to undo.
        if (generation != m_listGeneration)
            return;
        if (!result.ok()) {
            if (m_items.isEmpty())
                setErrorMessage(result.error().message());
            // Asked again only when the user says so: a page that fails at once would
            // otherwise be asked for again and again.
            setFlag(&m_nextPageFailed, true);
            setFlag(&m_isLoadingPage, false);
            return;
        }
        const SarnLearnManifest page = result.value();
        preloadCovers(page.items, [this, generation, page] {
            if (generation != m_listGeneration)
                return;
            // Pages may overlap when articles are added between two requests. With a and b in the
            // list, a page of b, c, c adds c once.
            QSet<QString> ids;
            for (const SarnLearnPostSummary &item : m_items)
                ids.insert(item.id);
            QList<SarnLearnPostSummary> kept;
            for (const SarnLearnPostSummary &item : page.items) {
                if (ids.contains(item.id))
                    continue;
                ids.insert(item.id);
                kept.append(item);
            }
            if (!kept.isEmpty())
                setItems(m_items + kept);
            // The cursor moves on even when the page held nothing new, or the same page would be
            // requested again.
            m_nextCursor = page.nextCursor;
            Q_EMIT loadingChanged();
            setFlag(&m_isLoadingPage, false);
        });
    });
}

void SarnLearnStore::retryNextPage()
{
    // Cleared first, because loadNextPage() refuses to run while it is set.
    setFlag(&m_nextPageFailed, false);
    loadNextPage();
}

// An id that is not in the list does nothing. Where ids repeat, the first one is opened.
void SarnLearnStore::openPost(const QString &id)
{
    for (const SarnLearnPostSummary &item : std::as_const(m_items)) {
        if (item.id == id) {
            openPost(item);
            return;
        }
    }
}

void SarnLearnStore::openPost(const SarnLearnPostSummary &item)
{
    const qint64 start = m_clock->nowMs();
    const QString slug = item.slug;
    // Marks which article is wanted. Opening another or closing changes it, and answers for the
    // old slug are then ignored.
    m_activeDetailSlug = slug;
    setFlag(&m_isLoadingDetail, true);
    setErrorMessage(std::nullopt);
    m_selectedPost.reset();
    m_selectedPostView.clear();
    // Lets the skeleton show title and cover from the summary until the article is in.
    m_loadingDetailItem = item;
    m_animatesDetailChange = true;
    Q_EMIT detailChanged();
    // A cached article takes the same way through finishOpen, so it also keeps the minimum
    // skeleton time.
    if (const auto cached = m_postCache.constFind(slug); cached != m_postCache.constEnd()) {
        finishOpen(slug, start, *cached);
        return;
    }
    if (!m_client) {
        finishOpen(slug, start, SarnLearnError(SarnLearnError::Kind::InvalidURL));
        return;
    }
    m_client->fetchPost(slug, this, [this, slug, start](const auto &result) {
        // Cached even when the user has moved on, so coming back needs no new request.
        if (result.ok())
            cachePost(result.value());
        if (m_activeDetailSlug == slug)
            finishOpen(slug, start, result);
    });
}

void SarnLearnStore::finishOpen(const QString &slug, qint64 start,
                                const SarnLearnResult<SarnLearnPost> &result)
{
    // Two waits in a row: first the rest of the minimum skeleton time, counted from the opening,
    // then a fixed settling time.
    waitSince(start, minimumDetailSkeletonDuration, [this, slug, result] {
        wait(detailSwapSettleDuration, [this, slug, result] {
            // Checked after both waits, since the user may have closed or switched the article
            // during either.
            if (m_activeDetailSlug != slug)
                return;
            if (result.ok()) {
                m_selectedPost = result.value();
                m_selectedPostView = sarn::learnPostView(*m_selectedPost, m_articlesAddress);
            } else {
                setErrorMessage(result.error().message());
            }
            m_loadingDetailItem.reset();
            m_animatesDetailChange = false;
            // Sent once the post, its view and the skeleton item agree; the loading flag falls
            // after it.
            Q_EMIT detailChanged();
            setFlag(&m_isLoadingDetail, false);
        });
    });
}

void SarnLearnStore::closeArticle()
{
    closeWith(true);
}

void SarnLearnStore::closeDetail()
{
    closeWith(false);
}

void SarnLearnStore::closeWith(bool animated)
{
    // Worked out before the fields are cleared, so closing when nothing is open sends no
    // detailChanged.
    const bool changes = m_activeDetailSlug || m_loadingDetailItem || m_selectedPost;
    // Without a slug, answers and waits still on their way find no match and drop their result.
    m_activeDetailSlug.reset();
    setFlag(&m_isLoadingDetail, false);
    m_loadingDetailItem.reset();
    m_selectedPost.reset();
    m_selectedPostView.clear();
    m_animatesDetailChange = animated;
    if (changes)
        Q_EMIT detailChanged();
}

void SarnLearnStore::cachePost(const SarnLearnPost &post)
{
    const QString &slug = post.summary.slug;
    m_postCache.insert(slug, post);
    // An article cached again moves to the young end. Reading one does not, so the article stored
    // longest ago is the first to go.
    m_postCacheOrder.removeAll(slug);
    m_postCacheOrder.append(slug);
    while (m_postCacheOrder.size() > maxCachedPosts)
        m_postCache.remove(m_postCacheOrder.takeFirst());
}

// Needs a client; reload() calls it from a successful answer, where there is one. The list is
// passed by value and grows shorter with each request.
void SarnLearnStore::prefetchPosts(QList<SarnLearnPostSummary> remaining)
{
    while (!remaining.isEmpty()) {
        const SarnLearnPostSummary item = remaining.takeFirst();
        // Skips articles already cached and the one now open, which openPost fetches itself.
        if (m_postCache.contains(item.slug) || m_activeDetailSlug == item.slug)
            continue;
        // One after the other; a failure is never shown nor asked again.
        m_client->fetchPost(item.slug, this, [this, remaining](const auto &result) {
            if (result.ok())
                cachePost(result.value());
            prefetchPosts(remaining);
        });
        // Leaves after starting one request; its answer calls this method again with the rest.
        return;
    }
}

void SarnLearnStore::preloadCovers(const QList<SarnLearnPostSummary> &items,
                                   std::function<void()> then)
{
    QList<QUrl> urls;
    QSet<QString> taken;
    for (const SarnLearnPostSummary &item : items) {
        // The limit counts distinct pictures, not articles: covers without a picture or with a
        // repeated address use up no place.
        if (urls.size() == coverPreloadLimit)
            break;
        const std::optional<QUrl> url = item.cover.previewImageURL();
        if (!url || taken.contains(url->toString()))
            continue;
        taken.insert(url->toString());
        urls.append(*url);
    }
    struct Batch
    {
        QSet<QString> pending;
        std::function<void()> then;
        // The loader's answers reach the batch through a child of the store: the loader outlives
        // every window, and an answer after the store has gone must find no one.
        QPointer<QObject> context;
    };
    auto batch = std::make_shared<Batch>();
    batch->then = std::move(then);
    for (const QUrl &url : std::as_const(urls)) {
        const QString key = SarnGalleryCoverLoader::preloadKey(url);
        // Without a loader nothing becomes pending, so the code past the empty check may use
        // m_coverLoader freely.
        if (m_coverLoader && !SarnGalleryImageCache::covers().contains(key))
            batch->pending.insert(key);
    }
    if (batch->pending.isEmpty()) {
        batch->then();
        return;
    }
    batch->context = new QObject(this);
    // Ends once: when every cover is in, or at the time-out, whichever comes first.
    const auto end = [batch] {
        if (!batch->then)
            return;
        // Taken out and cleared before it runs, so whichever of the last cover and the time-out
        // comes second finds nothing to do.
        const auto next = std::move(batch->then);
        batch->then = nullptr;
        if (batch->context)
            batch->context->deleteLater();
        next();
    };
    // Connected before any preload starts, so a quick answer is not missed. The loader also
    // reports covers of other requests; remove() returns false for those and they are passed over.
    connect(m_coverLoader, &SarnGalleryCoverLoader::finished, batch->context.data(),
            [batch, end](const QString &requestKey, const QString &) {
                if (batch->pending.remove(requestKey) && batch->pending.isEmpty())
                    end();
            });
    wait(coverPreloadTimeout, end);
    // A copy, because answers arriving during the loop would take keys out of the pending set
    // while it is being read.
    const QSet<QString> keys = batch->pending;
    for (const QUrl &url : std::as_const(urls)) {
        if (keys.contains(SarnGalleryCoverLoader::preloadKey(url)))
            m_coverLoader->preload(url);
    }
}

void SarnLearnStore::setItems(QList<SarnLearnPostSummary> items)
{
    m_items = std::move(items);
    // The views are rebuilt as a whole with the items, so both lists keep the same order and
    // length when itemsChanged is sent.
    m_itemViews.clear();
    for (const SarnLearnPostSummary &item : std::as_const(m_items))
        m_itemViews.append(sarn::learnSummaryView(item));
    Q_EMIT itemsChanged();
}

// Takes the address of one of the store's own flags and signals on a real change alone, so callers
// can set flags without checking them first.
void SarnLearnStore::setFlag(bool *flag, bool value)
{
    if (*flag == value)
        return;
    *flag = value;
    Q_EMIT loadingChanged();
}

void SarnLearnStore::setErrorMessage(std::optional<QString> message)
{
    // No message and an empty message count as different here, so going from one to the other is
    // signalled.
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}
