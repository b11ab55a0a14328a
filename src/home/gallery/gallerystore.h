// The state of the public gallery the home screen shows: the selected list's items (pages
// appended), the tags, the selection, the loading and error state, the item being opened, and
// the count of the unfiltered list for the sidebar. It keeps the first page of every list it has
// seen so a tag switch shows something at once, preloads the likely next lists and their covers
// one after the other, and counts the unfiltered list when the server gives no total.
//
// Ordering between overlapping loads rests on tokens (a generation per first-page load, the slug
// remembered at the start, a generation per count), never on locks; every request belongs to a
// context object of its task, so cancelling a task drops its request and its answer.
#pragma once

#include "galleryclient.h"
#include "galleryitemsource.h"
#include "galleryrecords.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class SarnGalleryCoverLoader;

class SarnGalleryStore : public SarnGalleryItemSource
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window makes one.")

    // clang-format off
    Q_PROPERTY(QVariantList tags READ tagsVariant NOTIFY tagsChanged)
    // Empty: the unfiltered list.
    Q_PROPERTY(QString selectedTagSlug READ selectedTagSlugText NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedTagLabel READ selectedTagLabel NOTIFY selectionChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(bool isLoadingInitial READ isLoadingInitial NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingPage READ isLoadingPage NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingTags READ isLoadingTags NOTIFY loadingChanged)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY loadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(QString downloadingItemID READ downloadingItemIDText NOTIFY downloadingChanged)
    Q_PROPERTY(QString allToolsCountText READ allToolsCountText NOTIFY countTextChanged)
    // False without a gallery service: nothing is fetched, and the page says why.
    Q_PROPERTY(bool isAvailable READ isAvailable CONSTANT)
    Q_PROPERTY(QString unavailableReason READ unavailableReason CONSTANT)
    // clang-format on

public:
    static inline const QString allToolsKey = QStringLiteral("__all_tools__");

    // client: none in a build without the service. coverLoader: the preloads' loader.
    SarnGalleryStore(std::optional<SarnGalleryClient> client, SarnGalleryCoverLoader *coverLoader,
                     QObject *parent = nullptr);
    ~SarnGalleryStore() override;

    const QList<SarnGalleryItem> &items() const override { return m_items; }
    const QList<SarnGalleryTag> &tags() const { return m_tags; }
    const std::optional<QString> &selectedTagSlug() const { return m_selectedTagSlug; }
    std::optional<SarnGalleryTag> selectedTag() const;
    const std::optional<SarnGalleryCountSnapshot> &allToolsCountSnapshot() const
    {
        return m_countSnapshot;
    }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &downloadingItemID() const { return m_downloadingItemID; }
    bool hasCachedFirstPage(const std::optional<QString> &slug) const;

    QVariantList tagsVariant() const;
    QString selectedTagSlugText() const { return m_selectedTagSlug.value_or(QString()); }
    QString selectedTagLabel() const;
    int itemCount() const { return int(m_items.size()); }
    bool isLoadingInitial() const { return m_isLoadingInitial; }
    bool isLoadingPage() const { return m_isLoadingPage; }
    bool isLoadingTags() const { return m_isLoadingTags; }
    bool canLoadMore() const;
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    QString downloadingItemIDText() const { return m_downloadingItemID.value_or(QString()); }
    QString allToolsCountText() const;
    bool isAvailable() const { return m_client.has_value(); }
    QString unavailableReason() const;

    // The first load, once per store: the tags, the selected list's first page, the preload.
    Q_INVOKABLE void loadIfNeeded();
    // Drops every cached page and count and loads everything again (the Retry button).
    Q_INVOKABLE void reload();
    // An empty or absent slug selects the unfiltered list.
    void selectTag(const std::optional<QString> &slug);
    Q_INVOKABLE void loadNextPage() override;
    // Refused at once while another download runs.
    void downloadItem(const SarnGalleryItem &item, SarnGalleryCallback<QString> done);

Q_SIGNALS:
    void tagsChanged();
    void selectionChanged();
    void loadingChanged();
    void errorMessageChanged();
    void downloadingChanged();
    void countTextChanged();

private:
    void showLoadingWhileTagsLoad();
    void loadTags(bool force, std::function<void()> then);
    // thenPreload: the first load and the reload preload the likely next lists afterwards.
    void loadSelectedFirstPage(bool thenPreload = false);
    void showCachedFirstPage(const std::optional<QString> &slug);
    void cacheFirstPage(const SarnGalleryManifest &page, const std::optional<QString> &slug);
    void applyCountRule(qint64 itemCount, const std::optional<QString> &cursor,
                        const std::optional<qint64> &total, const QSet<QString> &knownIDs);
    void updateCountSnapshot(const SarnGalleryCountSnapshot &candidate);
    void startCount(QSet<QString> knownIDs, const QString &cursor);
    void countStep(quint64 generation, QSet<QString> ids, QSet<QString> seen, QString cursor);
    void schedulePreload();
    void preloadNext(quint64 generation, QList<std::optional<QString>> remaining);
    void preloadCovers(const QList<SarnGalleryItem> &items, int limit);

    void setItems(QList<SarnGalleryItem> items);
    void setLoading(bool *flag, bool value);
    void setErrorMessage(std::optional<QString> message);
    void refreshCountText();
    // A fresh context for a task's requests; the previous one (and its requests) goes.
    static QObject *renew(std::unique_ptr<QObject> &context);

    std::optional<SarnGalleryClient> m_client;
    QPointer<SarnGalleryCoverLoader> m_coverLoader;
    QList<SarnGalleryItem> m_items;
    QList<SarnGalleryTag> m_tags;
    std::optional<QString> m_selectedTagSlug;
    bool m_isLoadingInitial = false;
    bool m_isLoadingPage = false;
    bool m_isLoadingTags = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_downloadingItemID;
    std::optional<SarnGalleryCountSnapshot> m_countSnapshot;
    QString m_countText;

    bool m_hasLoaded = false;
    bool m_hasLoadedTags = false;
    std::optional<QString> m_nextCursor;
    quint64 m_loadGeneration = 0;
    quint64 m_countGeneration = 0;
    quint64 m_preloadGeneration = 0;
    QHash<QString, SarnGalleryFirstPageCache> m_firstPageCache;
    QSet<QString> m_preloadingKeys;
    std::unique_ptr<QObject> m_selectionContext;
    std::unique_ptr<QObject> m_pageContext;
    std::unique_ptr<QObject> m_preloadContext;
    std::unique_ptr<QObject> m_countContext;
    std::unique_ptr<QObject> m_otherContext; // tags and downloads
};

namespace sarn {
// The cache key of a list: its slug, or "__all_tools__" for none or an empty one.
QString galleryListKey(const std::optional<QString> &slug);
} // namespace sarn
