// What the card menu does with an item of the cloud library: open (the document as a local
// file: a freshly generated item's kept copy, else a download), rename, duplicate, delete, make
// a public link, and ask the service to forget a dismissed job. The service's answer goes out
// as itemChanged() or itemDeleted() before the caller learns of it; a failure changes nothing
// and is passed on as it came. Only one open runs at a time.
#pragma once

#include "galleryclient.h"
#include "libraryrequests.h"

#include <service/desktopaccountclient.h>

#include <QObject>
#include <QString>

#include <optional>

class SarnLibraryItemActions : public QObject
{
    Q_OBJECT

public:
    // account: none without the hosted web API; gallery: the documents' downloads, if any;
    // keptFolder: where generated documents are kept.
    SarnLibraryItemActions(const SarnDesktopAccountClient *account,
                           const SarnGalleryClient *gallery, SarnLibraryRequests &requests,
                           QString keptFolder, QObject *parent = nullptr);

    // The gallery id of the item being opened.
    const std::optional<QString> &downloadingItemID() const { return m_downloadingItemID; }

    // preferKeptCopy: the item was generated and not opened since.
    void downloadItem(const SarnGalleryItem &item, bool preferKeptCopy,
                      SarnGalleryCallback<QString> done);
    void renameItem(const QString &libraryItemID, const QString &title,
                    SarnDesktopCallback<SarnGalleryItem> done);
    void duplicateItem(const QString &libraryItemID, SarnDesktopCallback<SarnGalleryItem> done);
    void deleteItem(const QString &libraryItemID, SarnDesktopCallback<SarnDesktopDone> done);
    void createPublicLink(const QString &libraryItemID, SarnDesktopCallback<QString> done);
    // Never fails: a refusal is logged.
    void forgetGenerationJob(const QString &jobID);
    // The user before is gone: no open runs for this one.
    void reset() { setDownloading(std::nullopt); }

Q_SIGNALS:
    void downloadingChanged();
    void itemChanged(const SarnDesktopLibraryItem &item);
    void itemDeleted(const QString &libraryItemID);

private:
    // send(token, epoch) with a token for the current user; done learns why when there is no
    // web API or no token.
    template<class Record, class Send>
    void withAccount(const SarnDesktopCallback<Record> &done, Send send);
    SarnDesktopCallback<SarnDesktopMySarnMutationResponse>
    mutationAnswer(quint64 epoch, SarnDesktopCallback<SarnGalleryItem> done);
    void setDownloading(std::optional<QString> id);

    const SarnDesktopAccountClient *m_account = nullptr;
    const SarnGalleryClient *m_gallery = nullptr;
    SarnLibraryRequests &m_requests;
    QString m_keptFolder;
    std::optional<QString> m_downloadingItemID;
};
