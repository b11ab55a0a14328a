// The signed-in user's cloud library ("My Sarns") as the home shows it: the items (as gallery
// items, so the gallery's grid and cards show them), the generation jobs beside them, the items
// generated and not opened yet, the loading and error state. It loads the first page and further
// pages and is the one writer of the lists; its parts follow every running job
// (generationjobpollers.h), sync the library's changes in a loop (librarysyncloop.h) and carry
// out the item actions (libraryitemactions.h). Which jobs are shown is decided by the rules of
// generationjobrules.h alone.
//
// Everything it holds belongs to one user: reset() (the window calls it on a sign-out or a
// change of user) drops the lists, ends the loop and the pollers, and drops every request of the
// user before (libraryrequests.h), so an answer of one is never applied.
#pragma once

#include "galleryclient.h"
#include "galleryitemsource.h"
#include "generationcompletions.h"
#include "generationjoblist.h"
#include "generationjobpollers.h"
#include "libraryitemactions.h"
#include "libraryrequests.h"
#include "librarysyncloop.h"
#include "materializedsource.h"
#include "newlibraryitems.h"
#include "oversizedgeneration.h"

#include <document/assetstate.h>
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
class SarnServiceClock;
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
    static constexpr std::chrono::milliseconds idleSyncInterval = SarnLibrarySyncLoop::idleInterval;
    static constexpr std::chrono::milliseconds activeSyncInterval =
        SarnLibrarySyncLoop::activeInterval;
    static constexpr int pageLimit = 20;
    static constexpr int syncLimit = SarnLibrarySyncLoop::pageLimit;
    static constexpr int syncRequestsPerCycle = SarnLibrarySyncLoop::requestsPerCycle;
    static inline const QString newItemsKey = SarnNewLibraryItems::settingsKey;

    struct Services
    {
        std::optional<SarnDesktopAccountClient> account; // none: no hosted web API
        std::optional<SarnGalleryClient> gallery;        // the documents' downloads
        SarnGalleryCoverLoader *covers = nullptr;
        SarnSessionTokenSource *tokens = nullptr;
        SarnServiceClock *clock = nullptr;
        // Where generated documents are kept so a new item opens without a download.
        QString materializedFolder;
        // Where the assets a job was submitted with wait for its document
        // (generationassetcache.h).
        QString assetsFolder;
        // Asks what to do with a generated document too large for the library; none: the
        // cloud item stays as the service made it.
        SarnOversizedGenerationHost *oversized = nullptr;
    };

    explicit SarnMySarnsStore(Services services, QObject *parent = nullptr);
    ~SarnMySarnsStore() override;

    const QList<SarnGalleryItem> &items() const override { return m_items; }
    const QList<SarnDesktopGenerationJob> &generationJobs() const override
    {
        return m_jobList.jobs();
    }
    qint64 firstSeenMs(const QString &jobID) const override;
    bool isMarkedNew(const SarnGalleryItem &item) const override;
    const QSet<QString> &newGeneratedItemIDs() const { return m_newItems.ids(); }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<qint64> &syncCursor() const { return m_sync.cursor(); }
    bool hasLoadedLibraryPage() const { return m_sync.hasLoadedLibraryPage(); }
    bool isSyncLoopRunning() const { return m_sync.isRunning(); }
    // The loop waits for its next cycle (no request of it on its way).
    bool isSyncPausing() const { return m_sync.isPausing(); }
    // The job's poller waits for its next fetch.
    bool isPollerWaiting(const QString &jobID) const { return m_pollers.isWaiting(jobID); }
    // The pause before the loop's next cycle: 4 s while a job runs, else 25 s.
    std::chrono::milliseconds syncPause() const { return m_sync.pause(); }
    QStringList polledJobIDs() const { return m_pollers.jobIDs(); }
    const SarnGalleryItem *itemWithID(const QString &id) const;

    int itemCount() const { return int(m_items.size()); }
    int jobCount() const { return int(m_jobList.jobs().size()); }
    bool isLoadingInitial() const { return m_isLoadingInitial; }
    bool isLoadingPage() const { return m_isLoadingPage; }
    bool canLoadMore() const;
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    QString downloadingItemIDText() const
    {
        return m_actions.downloadingItemID().value_or(QString());
    }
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
    Q_INVOKABLE void syncNow() { m_sync.syncNow(); }

    // A job the create request returned: listed and polled. Assets it was submitted with (none
    // from the home's create page) are kept, in memory and in their file, until its document is
    // patched with them and saved.
    void trackSubmittedJob(const SarnDesktopGenerationJob &job,
                           const SarnAssetState &assets = SarnAssetState::defaultState());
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
    void downloadItem(const SarnGalleryItem &item, SarnGalleryCallback<QString> done)
    {
        m_actions.downloadItem(item, isMarkedNew(item), std::move(done));
    }
    void renameItem(const QString &libraryItemID, const QString &title,
                    SarnDesktopCallback<SarnGalleryItem> done)
    {
        m_actions.renameItem(libraryItemID, title, std::move(done));
    }
    void duplicateItem(const QString &libraryItemID, SarnDesktopCallback<SarnGalleryItem> done)
    {
        m_actions.duplicateItem(libraryItemID, std::move(done));
    }
    void deleteItem(const QString &libraryItemID, SarnDesktopCallback<SarnDesktopDone> done)
    {
        m_actions.deleteItem(libraryItemID, std::move(done));
    }
    void createPublicLink(const QString &libraryItemID, SarnDesktopCallback<QString> done)
    {
        m_actions.createPublicLink(libraryItemID, std::move(done));
    }

    // A library item as the grid shows it: id "my-" + its id.
    static SarnGalleryItem galleryItem(const SarnDesktopLibraryItem &item)
    {
        return sarn::libraryGalleryItem(item);
    }

Q_SIGNALS:
    void loadingChanged();
    void errorMessageChanged();
    void downloadingChanged();
    void countTextChanged();
    void newItemsChanged();
    // A generated tool is in the library: once per finished job, whatever became of its
    // upload. title is "Sarn ready", message "<job title> finished generating." (the window's
    // notice and the desktop notification); its library item, empty when the job named none.
    void generationReady(const QString &title, const QString &message,
                         const QString &libraryItemID);
    // The sync says these items were deleted elsewhere (another device, the web site).
    void itemsRemovedElsewhere(const QStringList &libraryItemIDs);

private:
    void fetchLibraryPage(const std::optional<QString> &cursor,
                          SarnDesktopCallback<SarnDesktopAccountResponse> done);
    void pollActiveJobs();
    void pollerFetched(const SarnDesktopGenerationJob &job);
    void completeJob(const SarnDesktopGenerationJob &job);
    // The end of every completion: the job goes, the library syncs when it must, the notice.
    void finishCompletion(const SarnDesktopGenerationJob &job);
    void notifyGenerationReady(const SarnDesktopGenerationJob &job);
    void applySyncResponse(const SarnDesktopMySarnsSyncResponse &response);
    void applySyncedGenerationJobs(const QList<SarnDesktopGenerationJob> &jobs);
    void removeLibraryItem(const QString &libraryItemID);

    void setItems(QList<SarnGalleryItem> items);
    // Announces a changed job list.
    void jobsChanged(bool changed);
    void setLoading(bool *flag, bool value);
    void setErrorMessage(std::optional<QString> message);
    void preloadCovers(const QList<SarnGalleryItem> &items);
    void newItemsChangedNow();
    void refreshCountText();

    Services m_services;
    QList<SarnGalleryItem> m_items;
    SarnGenerationJobList m_jobList;
    SarnNewLibraryItems m_newItems;
    bool m_isLoadingInitial = false;
    bool m_isLoadingPage = false;
    std::optional<QString> m_errorMessage;
    QString m_countText;

    bool m_hasLoaded = false;
    std::optional<QString> m_nextCursor;
    quint64 m_loadGeneration = 0;
    // The requests' context outlives the parts that send in it.
    SarnLibraryRequests m_requests;
    SarnGenerationJobPollers m_pollers;
    SarnLibrarySyncLoop m_sync;
    SarnLibraryItemActions m_actions;
    // The assets of submitted jobs, until their completion ends or the user changes.
    QHash<QString, SarnAssetState> m_localAssetsByJobID;
    SarnGenerationCompletions m_completions;
};
