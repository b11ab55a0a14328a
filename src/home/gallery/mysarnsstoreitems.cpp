// The cloud library's item actions: download, rename, duplicate, delete and the public link.
#include "mysarnslog.h"
#include "mysarnsstore.h"

using namespace Qt::Literals::StringLiterals;

// --- item actions ----------------------------------------------------------------------------

void SarnMySarnsStore::downloadItem(const SarnGalleryItem &item, SarnGalleryCallback<QString> done)
{
    // m_downloadingItemID is the lock that allows one download at a time. The ways out below clear
    // it before they call done, so done may start the next download.
    if (m_downloadingItemID) {
        done(SarnGalleryError(SarnGalleryError::Kind::DownloadInProgress));
        return;
    }
    setDownloading(item.id);
    // The kept copy serves only while the item is marked new. Once it is seen, the item is
    // downloaded even if the file is still there.
    if (item.libraryItemID && m_newItemIDs.contains(*item.libraryItemID)) {
        // QFileInfo gives size 0 for a missing file too, so this one test sends both a missing and
        // an empty copy on to the download.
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
                                         // After a change of user the lock may belong to a
                                         // download of the next one, so it is left alone. done is
                                         // still called, unlike in the other item actions, which
                                         // drop a late answer.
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
        // done is not called here, so a caller must not count on an answer across a change of
        // user.
        if (epoch != m_epoch)
            return;
        if (!r.ok())
            return done(r.error());
        // Listed before done runs, so the caller already finds the item in the list.
        upsertLibraryItem(r.value().item);
        done(galleryItem(r.value().item));
    };
}

void SarnMySarnsStore::renameItem(const QString &libraryItemID, const QString &title,
                                  SarnDesktopCallback<SarnGalleryItem> done)
{
    // done can run before this function returns, here and in the three actions below, so callers
    // must be ready for an answer inside the call.
    if (!m_services.account)
        return done(SarnDesktopAccountError::missingSession());
    // Taken before the token request, so a change of user while the token is fetched also voids
    // the answer.
    const quint64 epoch = m_epoch;
    // done is passed a second time as the handler for a failed token request, so that error
    // reaches the caller as well.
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
    // Goes the way of renameItem(): mutationAnswer() lists the item answered and hands it on.
    withToken(
        [this, libraryItemID, done, epoch](const QString &token) {
            m_services.account->duplicateMySarn(token, libraryItemID, userContext(),
                                                mutationAnswer(epoch, done));
        },
        done);
}

// The item leaves the list only after the service has confirmed the deletion, so a failure changes
// neither the list nor the new mark. There is no item to list afterwards, hence a callback of its
// own instead of mutationAnswer().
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
                    // Filters a copy and hands it to setItems(), so the list is replaced in one
                    // step.
                    QList<SarnGalleryItem> items = m_items;
                    items.removeIf([&](const SarnGalleryItem &item) {
                        // libraryItemID is optional; an item without one compares unequal and
                        // stays.
                        return item.libraryItemID == libraryItemID;
                    });
                    setItems(std::move(items));
                    // The new mark goes with the item, or the id of a deleted item would remain
                    // among the new ones.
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
                    // The answer may come without the item. The list then stays as it is and the
                    // link is still handed on.
                    if (r.value().item)
                        upsertLibraryItem(*r.value().item);
                    done(r.value().publicUrl);
                });
        },
        done);
}
