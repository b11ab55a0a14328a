// The end of a generation job that was submitted with local assets: the service's document
// patched with them (generationassetcache.h) and saved over the job's library item; when the
// library refuses it as too large, what the user chose instead (keep the item without the
// assets, or save the full document as a file). Each job ends with finished() once, whatever
// happened; a reset drops every answer still on its way.
#pragma once

#include "libraryrequests.h"
#include "oversizedgeneration.h"

#include <document/assetstate.h>
#include <service/desktopaccountclient.h>

#include <QObject>
#include <QSet>
#include <QString>

class SarnGenerationCompletions : public QObject
{
    Q_OBJECT

public:
    struct Folders
    {
        QString assets;       // the jobs' asset files
        QString materialized; // the items' kept documents
    };

    // account: none without the hosted web API; host: none, and a document too large for the
    // library stays as the service made it.
    SarnGenerationCompletions(const SarnDesktopAccountClient *account,
                              SarnLibraryRequests &requests, Folders folders,
                              SarnOversizedGenerationHost *host, QObject *parent = nullptr);

    bool isCompleting(const QString &jobID) const { return m_completing.contains(jobID); }
    // The job's document (its sessionText, over its libraryItemId) with the assets embedded.
    void complete(const SarnDesktopGenerationJob &job, const SarnAssetState &assets);
    // The user before is gone: nothing of theirs ends.
    void reset() { m_completing.clear(); }

Q_SIGNALS:
    // The library item holds the full document now (or, the user chose, the service's own).
    void itemSaved(const SarnDesktopLibraryItem &item);
    void failed(const QString &message);
    // A step the user chose went well: an earlier failure no longer stands.
    void failureCleared();
    void finished(const SarnDesktopGenerationJob &job);

private:
    void upload(const SarnDesktopGenerationJob &job, const QString &patched);
    void askAboutOversized(const SarnDesktopGenerationJob &job, const QString &patched);
    void keepWithoutAssets(const SarnDesktopGenerationJob &job);
    void saveFullDocumentLocally(const SarnDesktopGenerationJob &job, const QString &patched);
    // saveMySarn of the text over the job's library item, for the current user only.
    void saveOverJobItem(const SarnDesktopGenerationJob &job, const QString &text,
                         SarnDesktopCallback<SarnDesktopLibraryItem> done);
    void fail(const QString &message);
    void finish(const SarnDesktopGenerationJob &job);

    const SarnDesktopAccountClient *m_account = nullptr;
    SarnLibraryRequests &m_requests;
    Folders m_folders;
    SarnOversizedGenerationHost *m_host = nullptr;
    QSet<QString> m_completing;
};
