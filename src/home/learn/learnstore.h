// The state of the home's Learn page: the listed summaries (pages appended by the server's
// cursor), the article open or being opened, the loading and error state, and a cache of the six
// most recently fetched articles. Short loads hide behind minimum skeleton times (0.28 s for the
// list, 0.36 s and a 0.12 s settle for an article), a page shows once its covers are fetched
// (at most six, five seconds at most), and the first two articles of a first page are fetched
// ahead. A result for an article the user no longer asks for is dropped by its slug; a page for
// a list that was reloaded since, by the list's generation. Nothing is ever cancelled.
#pragma once

#include "learnclient.h"
#include "learnrecords.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class SarnGalleryCoverLoader;
class SarnServiceClock;
class SarnServiceTimer;

class SarnLearnStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window makes one.")

    // clang-format off
    Q_PROPERTY(QVariantList items READ itemViews NOTIFY itemsChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    // The article on screen; empty while none.
    Q_PROPERTY(QVariantMap selectedPost READ selectedPostView NOTIFY detailChanged)
    Q_PROPERTY(bool hasSelectedPost READ hasSelectedPost NOTIFY detailChanged)
    // The summary whose article is being opened; its skeleton is drawn from it.
    Q_PROPERTY(QVariantMap loadingDetailItem READ loadingDetailView NOTIFY detailChanged)
    Q_PROPERTY(bool hasLoadingDetailItem READ hasLoadingDetailItem NOTIFY detailChanged)
    // Whether the last change of the article shown animates (a close by the back button does, a
    // close by leaving the page does not).
    Q_PROPERTY(bool animatesDetailChange READ animatesDetailChange NOTIFY detailChanged)
    Q_PROPERTY(bool isLoadingInitial READ isLoadingInitial NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingPage READ isLoadingPage NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingDetail READ isLoadingDetail NOTIFY loadingChanged)
    Q_PROPERTY(bool hasCompletedInitialLoad READ hasCompletedInitialLoad NOTIFY loadingChanged)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY loadingChanged)
    // A next page failed: the list stops asking by itself and offers to ask again.
    Q_PROPERTY(bool nextPageFailed READ nextPageFailed NOTIFY loadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    // False without a web API in this build: nothing is fetched, and the page says why.
    Q_PROPERTY(bool isAvailable READ isAvailable CONSTANT)
    Q_PROPERTY(QString unavailableReason READ unavailableReason CONSTANT)
    // clang-format on

public:
    static constexpr int pageSize = 12;
    static constexpr std::chrono::milliseconds minimumInitialSkeletonDuration{280};
    static constexpr std::chrono::milliseconds minimumDetailSkeletonDuration{360};
    static constexpr std::chrono::milliseconds detailSwapSettleDuration{120};
    static constexpr std::chrono::milliseconds coverPreloadTimeout{5000};
    static constexpr int coverPreloadLimit = 6;
    static constexpr int postPrefetchLimit = 2;
    static constexpr int maxCachedPosts = 6;

    // client: none in a build without the web API. coverLoader: where covers are fetched ahead
    // (the cards show them from the same cache). clock: the minimum times and the preload's
    // time-out. articlesAddress: where a link card without an address of its own leads.
    SarnLearnStore(std::optional<SarnLearnClient> client, SarnGalleryCoverLoader *coverLoader,
                   SarnServiceClock *clock, QUrl articlesAddress, QObject *parent = nullptr);
    ~SarnLearnStore() override;

    const QList<SarnLearnPostSummary> &items() const { return m_items; }
    const std::optional<SarnLearnPost> &selectedPost() const { return m_selectedPost; }
    const std::optional<SarnLearnPostSummary> &loadingDetailItem() const
    {
        return m_loadingDetailItem;
    }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The cached slugs, oldest first.
    const QStringList &cachedSlugs() const { return m_postCacheOrder; }
    const std::optional<QString> &nextCursor() const { return m_nextCursor; }

    QVariantList itemViews() const { return m_itemViews; }
    int itemCount() const { return int(m_items.size()); }
    QVariantMap selectedPostView() const { return m_selectedPostView; }
    bool hasSelectedPost() const { return m_selectedPost.has_value(); }
    QVariantMap loadingDetailView() const;
    bool hasLoadingDetailItem() const { return m_loadingDetailItem.has_value(); }
    bool animatesDetailChange() const { return m_animatesDetailChange; }
    bool isLoadingInitial() const { return m_isLoadingInitial; }
    bool isLoadingPage() const { return m_isLoadingPage; }
    bool isLoadingDetail() const { return m_isLoadingDetail; }
    bool hasCompletedInitialLoad() const { return m_hasCompletedInitialLoad; }
    bool canLoadMore() const;
    bool nextPageFailed() const { return m_nextPageFailed; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    bool isAvailable() const { return m_client.has_value(); }
    QString unavailableReason() const;

    // The first load, once per store; later calls do nothing.
    Q_INVOKABLE void loadIfNeeded();
    // The first page again (the Retry button).
    Q_INVOKABLE void reload();
    // The next page while canLoadMore holds, unless the last one failed.
    Q_INVOKABLE void loadNextPage();
    // The user asks again for the page that failed.
    Q_INVOKABLE void retryNextPage();
    // Opens the listed summary of that id.
    Q_INVOKABLE void openPost(const QString &id);
    void openPost(const SarnLearnPostSummary &item);
    // Leaves the article with its animation (the back button).
    Q_INVOKABLE void closeArticle();
    // Leaves the article at once (the home, when another page is chosen).
    Q_INVOKABLE void closeDetail();

Q_SIGNALS:
    void itemsChanged();
    void detailChanged();
    void loadingChanged();
    void errorMessageChanged();

private:
    void wait(std::chrono::milliseconds delay, std::function<void()> then);
    void waitSince(qint64 startMs, std::chrono::milliseconds minimum, std::function<void()> then);
    void preloadCovers(const QList<SarnLearnPostSummary> &items, std::function<void()> then);
    void prefetchPosts(QList<SarnLearnPostSummary> remaining);
    void cachePost(const SarnLearnPost &post);
    void finishOpen(const QString &slug, qint64 startMs,
                    const SarnLearnResult<SarnLearnPost> &result);
    void closeWith(bool animated);

    void setItems(QList<SarnLearnPostSummary> items);
    void setFlag(bool *flag, bool value);
    void setErrorMessage(std::optional<QString> message);

    std::optional<SarnLearnClient> m_client;
    QPointer<SarnGalleryCoverLoader> m_coverLoader;
    SarnServiceClock *m_clock;
    QUrl m_articlesAddress;

    QList<SarnLearnPostSummary> m_items;
    QVariantList m_itemViews;
    std::optional<SarnLearnPost> m_selectedPost;
    QVariantMap m_selectedPostView;
    std::optional<SarnLearnPostSummary> m_loadingDetailItem;
    bool m_animatesDetailChange = false;
    bool m_isLoadingInitial = false;
    bool m_isLoadingPage = false;
    bool m_isLoadingDetail = false;
    bool m_hasCompletedInitialLoad = false;
    bool m_nextPageFailed = false;
    std::optional<QString> m_errorMessage;

    bool m_hasLoaded = false;
    quint64 m_listGeneration = 0;
    std::optional<QString> m_nextCursor;
    QHash<QString, SarnLearnPost> m_postCache;
    QStringList m_postCacheOrder;
    std::optional<QString> m_activeDetailSlug;
    // The waits under way; one that has run is dropped when the next starts.
    struct Wait
    {
        std::unique_ptr<SarnServiceTimer> timer;
        bool done = false;
    };
    std::list<Wait> m_waits;
};
