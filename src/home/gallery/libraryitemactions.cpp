/*
 * Runs the card menu's requests against the account service and the gallery, and reports what
 * changed. The account requests go through withAccount(), which gets a token and notes the epoch,
 * so that an answer for an earlier user is dropped. An accepted answer is signalled first and
 * handed to the caller second. Opening an item takes another path: it needs no token here, and
 * m_downloadingItemID acts as its lock.
 */
#include "libraryitemactions.h"

#include "librarylog.h"
#include "materializedsource.h"
#include "mysarnsstore.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

// Keeps a reference to requests and plain pointers to the clients, so they have to outlive this
// object.
SarnLibraryItemActions::SarnLibraryItemActions(const SarnDesktopAccountClient *account,
                                               const SarnGalleryClient *gallery,
                                               SarnLibraryRequests &requests, QString keptFolder,
                                               QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_gallery(gallery)
    , m_requests(requests)
    , m_keptFolder(std::move(keptFolder))
{}

void SarnLibraryItemActions::setDownloading(std::optional<QString> id)
{
    // An unchanged id emits nothing, so reset() with no open running is silent.
    if (id == m_downloadingItemID)
        return;
    m_downloadingItemID = std::move(id);
    Q_EMIT downloadingChanged();
}

void SarnLibraryItemActions::downloadItem(const SarnGalleryItem &item, bool preferKeptCopy,
                                          SarnGalleryCallback<QString> done)
{
    // The second caller is refused at once and the open already running keeps its id.
    if (m_downloadingItemID) {
        done(SarnGalleryError(SarnGalleryError::Kind::DownloadInProgress));
        return;
    }
    // Taken before the kept copy is looked for. Each way out below clears the id before it calls
    // done, so done may start another open itself.
    setDownloading(item.id);
    if (preferKeptCopy && item.libraryItemID) {
        // A missing or empty kept file has size 0 and falls through to the download.
        if (const auto path = sarn::materializedSourcePath(m_keptFolder, *item.libraryItemID);
            path && QFileInfo(*path).size() > 0) {
            setDownloading(std::nullopt);
            done(*path);
            return;
        }
    }
    if (!m_gallery) {
        setDownloading(std::nullopt);
        done(SarnGalleryError(SarnGalleryError::Kind::NotConfigured));
        return;
    }
    const quint64 epoch = m_requests.epoch();
    m_gallery->downloadItem(item, m_requests.context(),
                            [this, epoch, done](const SarnGalleryResult<QString> &r) {
                                // After a change of user the id may belong to the next user's
                                // open, so an old answer must not clear it. The caller still gets
                                // its result.
                                if (m_requests.isCurrent(epoch))
                                    setDownloading(std::nullopt);
                                done(r);
                            });
}

// A renamed or duplicated item as the service answers it, listed unless the user changed since.
SarnDesktopCallback<SarnDesktopMySarnMutationResponse>
SarnLibraryItemActions::mutationAnswer(quint64 epoch, SarnDesktopCallback<SarnGalleryItem> done)
{
    return [this, done = std::move(done),
            epoch](const SarnDesktopResult<SarnDesktopMySarnMutationResponse> &r) {
        // For an earlier user neither the signal nor done runs, so a caller can't count on done
        // being called.
        if (!m_requests.isCurrent(epoch))
            return;
        if (!r.ok())
            return done(r.error());
        // Listeners update their lists here, so done finds them already holding the new item.
        Q_EMIT itemChanged(r.value().item);
        done(SarnMySarnsStore::galleryItem(r.value().item));
    };
}

// Passes done on as the failure handler of the token request, so one callback hears of a missing
// account, session or token as well as of the service's answer. With no account it is called
// before this returns.
template<class Record, class Send>
void SarnLibraryItemActions::withAccount(const SarnDesktopCallback<Record> &done, Send send)
{
    if (!m_account)
        return done(SarnDesktopAccountError::missingSession());
    // The epoch is read now, not when the token arrives, so the answer is later compared with the
    // user who asked.
    m_requests.withToken([this, send = std::move(send),
                          epoch = m_requests.epoch()](const QString &token) { send(token, epoch); },
                         done);
}

void SarnLibraryItemActions::renameItem(const QString &libraryItemID, const QString &title,
                                        SarnDesktopCallback<SarnGalleryItem> done)
{
    // done is copied into the inner call because it is needed twice: for a missing token, and for
    // the service's answer.
    withAccount(done, [this, libraryItemID, title, done](const QString &token, quint64 epoch) {
        m_account->renameMySarn(token, libraryItemID, title, m_requests.context(),
                                mutationAnswer(epoch, done));
    });
}

void SarnLibraryItemActions::duplicateItem(const QString &libraryItemID,
                                           SarnDesktopCallback<SarnGalleryItem> done)
{
    withAccount(done, [this, libraryItemID, done](const QString &token, quint64 epoch) {
        m_account->duplicateMySarn(token, libraryItemID, m_requests.context(),
                                   mutationAnswer(epoch, done));
    });
}

void SarnLibraryItemActions::deleteItem(const QString &libraryItemID,
                                        SarnDesktopCallback<SarnDesktopDone> done)
{
    withAccount(done, [this, libraryItemID, done](const QString &token, quint64 epoch) {
        // The service's answer to a deletion carries no item, so the id is captured here to be
        // signalled.
        m_account->deleteMySarn(
            token, libraryItemID, m_requests.context(),
            [this, libraryItemID, done, epoch](const SarnDesktopResult<SarnDesktopDone> &r) {
                if (!m_requests.isCurrent(epoch))
                    return;
                if (!r.ok())
                    return done(r.error());
                Q_EMIT itemDeleted(libraryItemID);
                done(SarnDesktopDone{});
            });
    });
}

void SarnLibraryItemActions::createPublicLink(const QString &libraryItemID,
                                              SarnDesktopCallback<QString> done)
{
    withAccount(done, [this, libraryItemID, done](const QString &token, quint64 epoch) {
        m_account->createPublicLink(
            token, libraryItemID, m_requests.context(),
            [this, done, epoch](const SarnDesktopResult<SarnDesktopPublicLinkResponse> &r) {
                if (!m_requests.isCurrent(epoch))
                    return;
                if (!r.ok())
                    return done(r.error());
                // The item comes only with some answers. Without one no change is signalled, and
                // the caller still gets the link.
                if (r.value().item)
                    Q_EMIT itemChanged(*r.value().item);
                done(r.value().publicUrl);
            });
    });
}

void SarnLibraryItemActions::forgetGenerationJob(const QString &jobID)
{
    if (!m_account)
        return;
    // No failure handler is given, so without a token the request is dropped silently. The epoch
    // isn't checked either, since the answer is only logged and changes no state.
    m_requests.withToken([this, jobID](const QString &token) {
        m_account->deleteGenerationJob(
            token, jobID, m_requests.context(), [](const SarnDesktopResult<SarnDesktopDone> &r) {
                if (!r.ok())
                    qCInfo(lcMySarns).noquote()
                        << u"Sarn generation dismiss failed: "_s + r.error().errorDescription();
            });
    });
}
