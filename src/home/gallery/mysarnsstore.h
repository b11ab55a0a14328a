// The signed-in user's cloud library ("My Sarns") as the home shows it: the items (as gallery
// items, so the gallery's grid and cards show them), the generation jobs beside them, the items
// generated and not opened yet, the loading and error state and the item being opened. It loads
// the first page and further pages, follows every running job (one poller each), syncs the
// library's changes in a loop (every 25 s, every 4 s while a job runs) and carries out the item
// actions. Which jobs are shown is decided by the rules of generationjobrules.h alone.
//
// Everything it holds belongs to one user: reset() (the window calls it on a sign-out or a
// change of user) drops the lists, ends the loop and the pollers, and bumps the epoch, so an
// answer of a request made before is never applied. A token is asked for before each request.
#pragma once

#include "galleryclient.h"
#include "galleryitemsource.h"

#include <service/desktopaccountclient.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SarnGalleryCoverLoader;
class SarnGenerationJobPoller;
class SarnServiceClock;
class SarnServiceTimer;
class SarnSessionTokenSource;

class SarnMySarnsStore : public SarnGalleryItemSource
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window makes one.")

    // clang-format off
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(int jobCount READ jobCount NOTIFY generationJobsChanged)
    Q_PROPERTY(bool isLoadingInitial READ isLoadingInitial NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingPage READ isLoadingPage NOTIFY loadingChanged)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY loadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(QString downloadingItemID READ downloadingItemIDText NOTIFY downloadingChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    // False without the hosted web API: nothing is fetched, and the page says why.
    Q_PROPERTY(bool isAvailable READ isAvailable CONSTANT)
    Q_PROPERTY(QString unavailableReason READ unavailableReason CONSTANT)
    // clang-format on

public:
    static constexpr std::chrono::milliseconds idleSyncInterval{25'000};
    static constexpr std::chrono::milliseconds activeSyncInterval{4'000};
    static constexpr int pageLimit = 20;
    static constexpr int syncLimit = 80;
    static constexpr int syncRequestsPerCycle = 5;
    static inline const QString newItemsKey = QStringLiteral("SarnNewGeneratedMySarnsItemIDs");

    struct Services
    {
        std::optional<SarnDesktopAccountClient> account; // none: no hosted web API
        std::optional<SarnGalleryClient> gallery;        // the documents' downloads
        SarnGalleryCoverLoader *covers = nullptr;
        SarnSessionTokenSource *tokens = nullptr;
        SarnServiceClock *clock = nullptr;
        // Where generated documents are kept so a new item opens without a download.
        QString materializedFolder;
    };

    explicit SarnMySarnsStore(Services services, QObject *parent = nullptr);
    ~SarnMySarnsStore() override;

    const QList<SarnGalleryItem> &items() const override { return m_items; }
    const QList<SarnDesktopGenerationJob> &generationJobs() const override { return m_jobs; }
    qint64 firstSeenMs(const QString &jobID) const override;
    bool isMarkedNew(const SarnGalleryItem &item) const override;
    const QSet<QString> &newGeneratedItemIDs() const { return m_newItemIDs; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<qint64> &syncCursor() const { return m_syncCursor; }
    bool hasLoadedLibraryPage() const { return m_hasLoadedLibraryPage; }
    bool isSyncLoopRunning() const { return m_syncTimer != nullptr || m_isSyncCycleRunning; }
    // The loop waits for its next cycle (no request of it on its way).
    bool isSyncPausing() const { return m_syncTimer && !m_isSyncCycleRunning; }
    // The job's poller waits for its next fetch.
    bool isPollerWaiting(const QString &jobID) const;
    // The pause before the loop's next cycle: 4 s while a job runs, else 25 s.
    std::chrono::milliseconds syncPause() const;
    QStringList polledJobIDs() const;
    const SarnGalleryItem *itemWithID(const QString &id) const;

    int itemCount() const { return int(m_items.size()); }
    int jobCount() const { return int(m_jobs.size()); }
    bool isLoadingInitial() const { return m_isLoadingInitial; }
    bool isLoadingPage() const { return m_isLoadingPage; }
    bool canLoadMore() const;
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    QString downloadingItemIDText() const { return m_downloadingItemID.value_or(QString()); }
    // "..." while the first load runs with nothing listed; empty before any load; else the
    // number of items and jobs, with "+" while more pages wait.
    QString countText() const;
    bool isAvailable() const { return m_services.account.has_value(); }
    QString unavailableReason() const;

    // A sign-out or another user: everything of the user before goes, the new-item marks stay.
    void reset();
    // The first page unless one is shown.
    void reloadForAccount();
    // A new first load unless one runs.
    Q_INVOKABLE void loadIfNeeded();
    Q_INVOKABLE void loadNextPage() override;
    // The Retry button: a new first load.
    Q_INVOKABLE void reload() { loadIfNeeded(); }
    // One sync cycle now (the window coming to the front).
    Q_INVOKABLE void syncNow();

    // A job the create request returned: listed and polled.
    void trackSubmittedJob(const SarnDesktopGenerationJob &job);
    void upsertGenerationJob(const SarnDesktopGenerationJob &job);
    void removeGenerationJobs(const QStringList &ids);
    void pruneGenerationJobs();
    void upsertLibraryItem(const SarnDesktopLibraryItem &item);
    void markItemNew(const QString &libraryItemID);
    void markItemSeen(const QString &libraryItemID);
    // Hidden here for good; the service is asked to forget it.
    Q_INVOKABLE void dismissGenerationJob(const QString &jobID);

    // The document of a listed item as a local file: a generated item's kept copy when it is
    // new, else a download. Refused at once while another runs.
    void downloadItem(const SarnGalleryItem &item, SarnGalleryCallback<QString> done);
    void renameItem(const QString &libraryItemID, const QString &title,
                    SarnDesktopCallback<SarnGalleryItem> done);
    void duplicateItem(const QString &libraryItemID, SarnDesktopCallback<SarnGalleryItem> done);
    void deleteItem(const QString &libraryItemID, SarnDesktopCallback<SarnDesktopDone> done);
    void createPublicLink(const QString &libraryItemID, SarnDesktopCallback<QString> done);

    // A library item as the grid shows it: id "my-" + its id.
    static SarnGalleryItem galleryItem(const SarnDesktopLibraryItem &item);

Q_SIGNALS:
    void loadingChanged();
    void errorMessageChanged();
    void downloadingChanged();
    void countTextChanged();
    void newItemsChanged();
    // A generated tool is in the library (the ready notice).
    void generationReady(const QString &title, const QString &message);

private:
    void fetchLibraryPage(const std::optional<QString> &cursor,
                          SarnDesktopCallback<SarnDesktopAccountResponse> done);
    // With a token now (none: nothing is sent), for a request of the current user.
    void withToken(std::function<void(const QString &)> then,
                   std::function<void(const SarnDesktopAccountError &)> failed = {});
    SarnDesktopCallback<SarnDesktopMySarnMutationResponse>
    mutationAnswer(quint64 epoch, SarnDesktopCallback<SarnGalleryItem> done);
    void startPolling(const QString &jobID);
    void pollActiveJobs();
    void pollerFetched(const SarnDesktopGenerationJob &job);
    void pollerEnded(const QString &jobID);
    void completeJob(const SarnDesktopGenerationJob &job);
    void notifyGenerationReady(const SarnDesktopGenerationJob &job);

    void startSyncLoop();
    void scheduleSyncCycle(std::chrono::milliseconds delay);
    void runSyncCycle();
    // The page loop: up to five requests while the service has more; then().
    void syncPages(int requests, std::function<void()> then);
    void applySyncResponse(const SarnDesktopMySarnsSyncResponse &response);
    void applySyncedGenerationJobs(const QList<SarnDesktopGenerationJob> &jobs);

    void setItems(QList<SarnGalleryItem> items);
    void setJobs(QList<SarnDesktopGenerationJob> jobs);
    void setLoading(bool *flag, bool value);
    void setErrorMessage(std::optional<QString> message);
    void setDownloading(std::optional<QString> id);
    void preloadCovers(const QList<SarnGalleryItem> &items);
    void saveNewItemIDs();
    void refreshCountText();
    QDateTime now() const;
    // The context of the current user's requests: reset() deletes it, which drops them.
    QObject *userContext() const { return m_userContext.get(); }

    Services m_services;
    QList<SarnGalleryItem> m_items;
    QList<SarnDesktopGenerationJob> m_jobs;
    QSet<QString> m_newItemIDs;
    bool m_isLoadingInitial = false;
    bool m_isLoadingPage = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_downloadingItemID;
    QString m_countText;

    bool m_hasLoaded = false;
    bool m_hasLoadedLibraryPage = false;
    std::optional<QString> m_nextCursor;
    std::optional<qint64> m_syncCursor;
    QSet<QString> m_dismissedJobIDs;
    QHash<QString, qint64> m_firstSeenMs;
    QHash<QString, SarnGenerationJobPoller *> m_pollers;
    std::unique_ptr<SarnServiceTimer> m_syncTimer;
    bool m_isSyncCycleRunning = false;
    // Bumped by reset() and by every first load: an answer of an older one is dropped.
    quint64 m_epoch = 0;
    quint64 m_loadGeneration = 0;
    std::unique_ptr<QObject> m_userContext;
};

namespace sarn {
// The kept copy of a generated item's document: <folder>/<id>.sarn for an id of letters,
// digits, "-" and "_" (at most 128 of them); none for any other id, which never names a file.
std::optional<QString> materializedSourcePath(const QString &folder, const QString &itemID);
} // namespace sarn
