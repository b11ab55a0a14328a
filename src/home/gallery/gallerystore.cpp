/*
 * Holds the gallery's selected list and publishes it through change signals, answering from cached
 * first pages where it can and then refreshing over the network. loadIfNeeded and reload go
 * through the tags, then the selected list's first page, then a preload of further lists;
 * selectTag goes straight to the first page. First pages accepted from either path pass through
 * cacheFirstPage, which also feeds the unfiltered list's count. If that list gives no total and
 * has more pages, a chain of requests walks them to count. The tasks own separate contexts, so a
 * tag switch can drop its list's requests while the preload goes on.
 */
#include "gallerystore.h"

#include "gallerycoverloader.h"

#include <QDateTime>
#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int preloadCategoryLimit = 6;
constexpr int imagePreloadLimitPerCategory = 8;

// An empty slug and an absent one both mean the unfiltered list, but as optionals they compare
// unequal. Folding them into none lets selectTag compare with ==.
std::optional<QString> normalSlug(const std::optional<QString> &slug)
{
    if (!slug || slug->isEmpty())
        return std::nullopt;
    return slug;
}

QSet<QString> idsOf(const QList<SarnGalleryItem> &items)
{
    QSet<QString> ids;
    ids.reserve(items.size());
    for (const SarnGalleryItem &item : items)
        ids.insert(item.id);
    return ids;
}

} // namespace

namespace sarn {
QString galleryListKey(const std::optional<QString> &slug)
{
    return slug && !slug->isEmpty() ? *slug : SarnGalleryStore::allToolsKey;
}
} // namespace sarn

SarnGalleryStore::SarnGalleryStore(std::optional<SarnGalleryClient> client,
                                   SarnGalleryCoverLoader *coverLoader, QObject *parent)
    : SarnGalleryItemSource(parent)
    , m_client(std::move(client))
    , m_coverLoader(coverLoader)
{
    // Set without a signal, so that refreshCountText has a true text to compare with: "..." with a
    // client, empty without one.
    m_countText = allToolsCountText();
}

SarnGalleryStore::~SarnGalleryStore() = default;

QObject *SarnGalleryStore::renew(std::unique_ptr<QObject> &context)
{
    context = std::make_unique<QObject>();
    return context.get();
}

// None also when a slug is selected but not in m_tags, as before the tags arrive; selectedTagLabel
// is then empty although the selection stands.
std::optional<SarnGalleryTag> SarnGalleryStore::selectedTag() const
{
    if (!m_selectedTagSlug)
        return std::nullopt;
    for (const SarnGalleryTag &tag : m_tags) {
        if (tag.slug == *m_selectedTagSlug)
            return tag;
    }
    return std::nullopt;
}

bool SarnGalleryStore::hasCachedFirstPage(const std::optional<QString> &slug) const
{
    return m_firstPageCache.contains(sarn::galleryListKey(slug));
}

QVariantList SarnGalleryStore::tagsVariant() const
{
    QVariantList list;
    for (const SarnGalleryTag &tag : m_tags)
        list.append(QVariantMap{{u"slug"_s, tag.slug},
                                {u"label"_s, tag.label},
                                {u"count"_s, QString::number(tag.count)}});
    return list;
}

QString SarnGalleryStore::selectedTagLabel() const
{
    const auto tag = selectedTag();
    return tag ? tag->label : QString();
}

bool SarnGalleryStore::canLoadMore() const
{
    return m_nextCursor.has_value() && !m_isLoadingInitial && !m_isLoadingPage;
}

QString SarnGalleryStore::unavailableReason() const
{
    return m_client ? QString() : SarnGalleryError(SarnGalleryError::Kind::NotConfigured).message();
}

// Tries its sources in order: the snapshot's known count, the list on display if it is unfiltered
// and complete, then the cached first page. "..." stands for a number not known yet.
QString SarnGalleryStore::allToolsCountText() const
{
    if (!m_client)
        return {};
    if (m_countSnapshot) {
        if (const auto known = m_countSnapshot->knownCount())
            return QString::number(*known);
    }
    if (!m_selectedTagSlug && m_isLoadingInitial && m_items.isEmpty())
        return u"..."_s;
    // Without a next cursor the shown list is whole, so 24 items read as "24". m_hasLoaded keeps a
    // store that has not begun loading from reading as "0".
    if (!m_selectedTagSlug && !m_nextCursor && !m_isLoadingInitial && m_hasLoaded)
        return QString::number(m_items.size());
    if (const auto cached = m_firstPageCache.constFind(allToolsKey);
        cached != m_firstPageCache.cend()) {
        if (cached->totalCount)
            return QString::number(*cached->totalCount);
        if (!cached->nextCursor)
            return QString::number(cached->items.size());
    }
    return u"..."_s;
}

void SarnGalleryStore::refreshCountText()
{
    const QString text = allToolsCountText();
    if (text == m_countText)
        return;
    m_countText = text;
    Q_EMIT countTextChanged();
}

void SarnGalleryStore::setItems(QList<SarnGalleryItem> items)
{
    m_items = std::move(items);
    Q_EMIT itemsChanged();
    refreshCountText();
}

// The loading flags share one signal, which canLoadMore uses too. The count text is refreshed
// because it depends on them.
void SarnGalleryStore::setLoading(bool *flag, bool value)
{
    if (*flag == value)
        return;
    *flag = value;
    Q_EMIT loadingChanged();
    refreshCountText();
}

void SarnGalleryStore::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

void SarnGalleryStore::loadIfNeeded()
{
    if (m_hasLoaded || !m_client)
        return;
    // Set before the requests start, so a second call while the tags are under way does nothing.
    m_hasLoaded = true;
    const auto firstPage = [this] { loadSelectedFirstPage(true); };
    if (!m_hasLoadedTags) {
        showLoadingWhileTagsLoad();
        loadTags(false, firstPage);
    } else {
        firstPage();
    }
}

void SarnGalleryStore::showLoadingWhileTagsLoad()
{
    // The first page waits for the tags: nothing is shown meanwhile, which is loading, not an
    // empty gallery.
    if (m_items.isEmpty())
        setLoading(&m_isLoadingInitial, true);
}

void SarnGalleryStore::reload()
{
    if (!m_client)
        return;
    // The contexts go and both generations move on before the clearing below, so no earlier
    // preload or count answer can refill what is cleared.
    m_preloadContext.reset();
    m_countContext.reset();
    ++m_preloadGeneration;
    ++m_countGeneration;
    m_countSnapshot.reset();
    m_preloadingKeys.clear();
    m_firstPageCache.clear();
    refreshCountText();
    m_hasLoaded = true;
    showLoadingWhileTagsLoad();
    loadTags(true, [this] { loadSelectedFirstPage(true); });
}

// then is called whether the tags arrive, fail or need no fetch, so the list is loaded without
// them too. During a running fetch it is called at once, even with force; renew is therefore
// reached only with no tags request under way and cannot drop one along with its then.
void SarnGalleryStore::loadTags(bool force, std::function<void()> then)
{
    if (m_isLoadingTags || (m_hasLoadedTags && !force)) {
        then();
        return;
    }
    setLoading(&m_isLoadingTags, true);
    m_client->fetchTags(renew(m_otherContext), [this, then](const auto &result) {
        if (result.ok()) {
            m_tags = result.value().tags;
            m_hasLoadedTags = true;
            Q_EMIT tagsChanged();
            Q_EMIT selectionChanged(); // the selected tag's label may have come with them
        } else if (m_tags.isEmpty()) {
            setErrorMessage(result.error().message());
        }
        setLoading(&m_isLoadingTags, false);
        then();
    });
}

void SarnGalleryStore::selectTag(const std::optional<QString> &requested)
{
    const std::optional<QString> slug = normalSlug(requested);
    if (slug == m_selectedTagSlug)
        return;
    m_selectedTagSlug = slug;
    Q_EMIT selectionChanged();
    showCachedFirstPage(slug);
    refreshCountText();
    if (m_client)
        loadSelectedFirstPage();
}

void SarnGalleryStore::showCachedFirstPage(const std::optional<QString> &slug)
{
    const QString key = sarn::galleryListKey(slug);
    const auto cached = m_firstPageCache.constFind(key);
    if (cached == m_firstPageCache.cend())
        return;
    // A copy, because the setters below emit signals, and a handler that changes the cache would
    // invalidate the iterator.
    const SarnGalleryFirstPageCache entry = *cached;
    m_nextCursor = entry.nextCursor;
    setItems(entry.items);
    setLoading(&m_isLoadingInitial, false);
    setLoading(&m_isLoadingPage, false);
    setErrorMessage(std::nullopt);
    if (key == allToolsKey)
        applyCountRule(entry.items.size(), entry.nextCursor, entry.totalCount, idsOf(entry.items));
}

// A cached page is shown at once, but the request goes out regardless and its answer replaces the
// list. Without a cached page the list is emptied and shown as loading. The slug and generation
// are fixed here, so an answer counts only if no later first-page load has begun.
void SarnGalleryStore::loadSelectedFirstPage(bool thenPreload)
{
    const std::optional<QString> slug = m_selectedTagSlug;
    const QString key = sarn::galleryListKey(slug);
    const auto cached = m_firstPageCache.constFind(key);
    const bool hadCache = cached != m_firstPageCache.cend();
    const quint64 generation = ++m_loadGeneration;
    m_pageContext.reset(); // a next page of the old list has no say any more
    setLoading(&m_isLoadingPage, false);
    setErrorMessage(std::nullopt);
    if (!hadCache) {
        m_nextCursor.reset();
        // Loading is switched on before the items are cleared: an empty unfiltered list with no
        // cursor and no loading flag could have its count read as "0".
        setLoading(&m_isLoadingInitial, true);
        setItems({});
    } else {
        const SarnGalleryFirstPageCache entry = *cached;
        m_nextCursor = entry.nextCursor;
        setItems(entry.items);
        setLoading(&m_isLoadingInitial, false);
        if (key == allToolsKey)
            applyCountRule(entry.items.size(), entry.nextCursor, entry.totalCount,
                           idsOf(entry.items));
    }
    m_client->fetchManifest(
        slug, std::nullopt, SarnGalleryClient::pageLimit, renew(m_selectionContext),
        [this, slug, generation, hadCache, thenPreload](const auto &result) {
            const auto current = [&] {
                return m_loadGeneration == generation && m_selectedTagSlug == slug;
            };
            if (!current())
                return;
            if (result.ok()) {
                const SarnGalleryManifest &page = result.value();
                cacheFirstPage(page, slug);
                preloadCovers(page.items, imagePreloadLimitPerCategory);
                // Cursor, items, flag, in this order: the setters announce at once, and switching
                // the flag off first could make the count text count the old list.
                m_nextCursor = page.nextCursor;
                setItems(page.items);
                setLoading(&m_isLoadingInitial, false);
                // setLoading is silent when the flag was already off, as after a cached page, so
                // the signal is sent by hand.
                Q_EMIT loadingChanged(); // the cursor decides canLoadMore
            } else {
                if (!hadCache)
                    setErrorMessage(result.error().message());
                setLoading(&m_isLoadingInitial, false);
            }
            refreshCountText();
            // Runs after a failure too. A list that failed without a cached page is then asked for
            // again by the preload.
            if (thenPreload)
                schedulePreload();
        });
}

void SarnGalleryStore::cacheFirstPage(const SarnGalleryManifest &page,
                                      const std::optional<QString> &slug)
{
    const QString key = sarn::galleryListKey(slug);
    m_firstPageCache.insert(key,
                            SarnGalleryFirstPageCache{page.items, page.nextCursor, page.totalCount,
                                                      QDateTime::currentDateTimeUtc()});
    // Only the unfiltered list feeds the count. Preloaded pages come through here as well, so the
    // count can become known while a tag is selected.
    if (key == allToolsKey)
        applyCountRule(page.items.size(), page.nextCursor, page.totalCount, idsOf(page.items));
    refreshCountText();
}

// Does nothing at the end of a list, where there is no cursor, or while a first or next page is
// loading, so one cursor is not requested twice at once.
void SarnGalleryStore::loadNextPage()
{
    if (!m_client || m_isLoadingInitial || m_isLoadingPage || !m_nextCursor)
        return;
    const std::optional<QString> slug = m_selectedTagSlug;
    setLoading(&m_isLoadingPage, true);
    setErrorMessage(std::nullopt);
    m_client->fetchManifest(slug, m_nextCursor, SarnGalleryClient::pageLimit, renew(m_pageContext),
                            [this, slug](const auto &result) {
                                if (m_selectedTagSlug != slug)
                                    return;
                                if (result.ok()) {
                                    const SarnGalleryManifest &page = result.value();
                                    const QSet<QString> listed = idsOf(m_items);
                                    QList<SarnGalleryItem> items = m_items;
                                    // Items already listed are skipped by id, so overlapping pages
                                    // do not repeat them: a, b, c followed by c, d gives a, b, c,
                                    // d.
                                    for (const SarnGalleryItem &item : page.items) {
                                        if (!listed.contains(item.id))
                                            items.append(item);
                                    }
                                    m_nextCursor = page.nextCursor;
                                    setItems(std::move(items));
                                    if (!slug)
                                        applyCountRule(m_items.size(), page.nextCursor,
                                                       page.totalCount, idsOf(m_items));
                                } else {
                                    setErrorMessage(result.error().message());
                                }
                                setLoading(&m_isLoadingPage, false);
                                Q_EMIT loadingChanged();
                            });
}

void SarnGalleryStore::downloadItem(const SarnGalleryItem &item, SarnGalleryCallback<QString> done)
{
    if (m_downloadingItemID) {
        done(SarnGalleryError(SarnGalleryError::Kind::DownloadInProgress));
        return;
    }
    if (!m_client) {
        done(SarnGalleryError(SarnGalleryError::Kind::NotConfigured));
        return;
    }
    m_downloadingItemID = item.id;
    Q_EMIT downloadingChanged();
    // Bound to the store itself, not to a renewable context, so a tag switch or a reload leaves
    // the download running.
    m_client->downloadItem(item, this, [this, done](const auto &result) {
        // Cleared before done is called, so that done may start the next download without being
        // refused.
        m_downloadingItemID.reset();
        Q_EMIT downloadingChanged();
        done(result);
    });
}

// Records what the page tells, then decides whether to count by hand. No total but a cursor, say
// 24 items and more to come, starts the walk unless a count is already known. A total or a last
// page settles the number, so a running walk is dropped.
void SarnGalleryStore::applyCountRule(qint64 itemCount, const std::optional<QString> &cursor,
                                      const std::optional<qint64> &total,
                                      const QSet<QString> &knownIDs)
{
    updateCountSnapshot(SarnGalleryCountSnapshot{itemCount, cursor, total});
    if (!total && cursor) {
        if (!m_countSnapshot || !m_countSnapshot->knownCount())
            startCount(knownIDs, *cursor);
    } else {
        m_countContext.reset();
    }
}

void SarnGalleryStore::updateCountSnapshot(const SarnGalleryCountSnapshot &candidate)
{
    // A known count gives way only to another known one, so a later page without a total cannot
    // turn the number back into "...".
    const bool replaces =
        candidate.knownCount() || !m_countSnapshot || !m_countSnapshot->knownCount();
    if (!replaces || m_countSnapshot == candidate)
        return;
    m_countSnapshot = candidate;
    refreshCountText();
}

void SarnGalleryStore::startCount(QSet<QString> knownIDs, const QString &cursor)
{
    renew(m_countContext);
    countStep(++m_countGeneration, std::move(knownIDs), {}, cursor);
}

// Fetches one page of the unfiltered list and calls itself from the answer for the next. ids
// collects distinct items: 24 known ids and a page of 10 with 2 repeats give 32. The count is
// published once a page brings a total or has no next cursor; a failed request ends the walk and
// leaves the snapshot as it is.
void SarnGalleryStore::countStep(quint64 generation, QSet<QString> ids, QSet<QString> seen,
                                 QString cursor)
{
    // A cursor met before would send the walk round in circles, so it ends there without a count.
    if (seen.contains(cursor) || !m_countContext) {
        if (m_countGeneration == generation)
            m_countContext.reset();
        return;
    }
    seen.insert(cursor);
    m_client->fetchManifest(
        std::nullopt, cursor, SarnGalleryClient::pageLimit, m_countContext.get(),
        [this, generation, ids, seen](const auto &result) mutable {
            if (m_countGeneration != generation)
                return;
            if (!result.ok()) {
                m_countContext.reset();
                return;
            }
            const SarnGalleryManifest &page = result.value();
            if (page.totalCount) {
                updateCountSnapshot({*page.totalCount, std::nullopt, page.totalCount});
                m_countContext.reset();
                return;
            }
            for (const SarnGalleryItem &item : page.items)
                ids.insert(item.id);
            if (page.nextCursor) {
                countStep(generation, std::move(ids), std::move(seen), *page.nextCursor);
                return;
            }
            updateCountSnapshot({ids.size(), std::nullopt, ids.size()});
            m_countContext.reset();
        });
}

// The order is the priority: the selected list, the unfiltered one, then the first tags.
// Duplicates drop out by key: with tag a selected and six tags a to f, eight candidates leave
// seven lists.
void SarnGalleryStore::schedulePreload()
{
    QList<std::optional<QString>> candidates{m_selectedTagSlug, std::nullopt};
    for (int i = 0; i < std::min<qsizetype>(preloadCategoryLimit, m_tags.size()); ++i)
        candidates.append(m_tags.at(i).slug);
    QList<std::optional<QString>> lists;
    QSet<QString> keys;
    for (const auto &slug : candidates) {
        const QString key = sarn::galleryListKey(slug);
        if (keys.contains(key))
            continue;
        keys.insert(key);
        lists.append(normalSlug(slug));
    }
    m_preloadingKeys.clear(); // the old preload's requests go with its context
    renew(m_preloadContext);
    preloadNext(++m_preloadGeneration, std::move(lists));
}

// Requests the first list that is neither cached nor under way, then returns; the answer, good or
// bad, calls this again with the rest. The cache is checked at each step because a tag switch may
// have filled it meanwhile.
void SarnGalleryStore::preloadNext(quint64 generation, QList<std::optional<QString>> remaining)
{
    while (!remaining.isEmpty()) {
        const std::optional<QString> slug = remaining.takeFirst();
        const QString key = sarn::galleryListKey(slug);
        if (m_firstPageCache.contains(key) || m_preloadingKeys.contains(key))
            continue;
        m_preloadingKeys.insert(key);
        m_client->fetchManifest(
            slug, std::nullopt, SarnGalleryClient::pageLimit, m_preloadContext.get(),
            [this, generation, remaining, slug, key](const auto &result) {
                m_preloadingKeys.remove(key);
                if (m_preloadGeneration != generation)
                    return;
                if (result.ok()) {
                    cacheFirstPage(result.value(), slug);
                    preloadCovers(result.value().items, imagePreloadLimitPerCategory);
                }
                preloadNext(generation, remaining);
            });
        return;
    }
    if (m_preloadGeneration == generation)
        m_preloadContext.reset();
}

// limit bounds the items looked at, not the covers found: if 3 of the first 8 have no cover
// address, 5 are preloaded.
void SarnGalleryStore::preloadCovers(const QList<SarnGalleryItem> &items, int limit)
{
    if (!m_coverLoader)
        return;
    for (qsizetype i = 0; i < std::min<qsizetype>(limit, items.size()); ++i) {
        if (const auto url = items.at(i).coverImageURL())
            m_coverLoader->preload(*url);
    }
}
