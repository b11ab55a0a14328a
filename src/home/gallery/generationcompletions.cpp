/*
 * Turns a finished generation job into a saved library item by embedding the job's assets in its
 * document and saving that over the item the job names. complete patches, upload saves, and a
 * document refused as too large goes to the host as a question with three answers. m_completing
 * holds the ids of jobs under way; finish releases an id and announces the end. The epoch of
 * m_requests is noted before each wait, so that answers from an earlier epoch are ignored.
 */
#include "generationcompletions.h"

#include "generationassetcache.h"
#include "librarylog.h"
#include "materializedsource.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;
namespace assetcache = sarn::generationassets;
namespace oversized = sarn::oversizedgeneration;

SarnGenerationCompletions::SarnGenerationCompletions(const SarnDesktopAccountClient *account,
                                                     SarnLibraryRequests &requests, Folders folders,
                                                     SarnOversizedGenerationHost *host,
                                                     QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_requests(requests)
    , m_folders(std::move(folders))
    , m_host(host)
{}

// A job already under way is ignored, so a repeated call does not save it twice. finish takes the
// id out again, after which the same job can be completed anew.
void SarnGenerationCompletions::complete(const SarnDesktopGenerationJob &job,
                                         const SarnAssetState &assets)
{
    if (m_completing.contains(job.id))
        return;
    m_completing.insert(job.id);
    const assetcache::PatchedDocument patched =
        assetcache::patchedDocument(job.sessionText.value_or(QString()), assets);
    if (!patched.text) {
        fail(patched.errorMessage);
        finish(job);
        return;
    }
    upload(job, *patched.text);
}

void SarnGenerationCompletions::fail(const QString &message)
{
    qCInfo(lcMySarns).noquote()
        << u"Sarn generation completed, but local asset patching failed: "_s + message;
    Q_EMIT failed(message);
}

void SarnGenerationCompletions::finish(const SarnDesktopGenerationJob &job)
{
    m_completing.remove(job.id);
    Q_EMIT finished(job);
}

// done gets the saved item or the error, also when there is no account or no token can be had. An
// answer to the save from an earlier epoch is dropped without calling done.
void SarnGenerationCompletions::saveOverJobItem(const SarnDesktopGenerationJob &job,
                                                const QString &text,
                                                SarnDesktopCallback<SarnDesktopLibraryItem> done)
{
    if (!m_account) {
        done(SarnDesktopAccountError::missingSession());
        return;
    }
    SarnDesktopSaveInput input;
    input.title = oversized::displayTitle(job.title);
    input.document = SarnDesktopSaveDocument::fromBytes(text.toUtf8());
    input.itemID = job.libraryItemId;
    // Taken before the token is asked for, so a change during either wait, for the token or for
    // the save, is noticed.
    const quint64 epoch = m_requests.epoch();
    m_requests.withToken(
        [this, epoch, input, done](const QString &token) {
            m_account->saveMySarn(
                input, token, m_requests.context(),
                [this, epoch,
                 done](const SarnDesktopResult<SarnDesktopMySarnMutationResponse> &saved) {
                    if (!m_requests.isCurrent(epoch))
                        return;
                    if (saved.ok())
                        done(saved.value().item);
                    else
                        done(saved.error());
                });
        },
        [done](const SarnDesktopAccountError &error) { done(error); });
}

void SarnGenerationCompletions::upload(const SarnDesktopGenerationJob &job, const QString &patched)
{
    saveOverJobItem(
        job, patched, [this, job, patched](const SarnDesktopResult<SarnDesktopLibraryItem> &saved) {
            // The assets are removed last and only after a successful save; on an error they stay
            // on disk, so the document can still be patched from them.
            if (saved.ok()) {
                // The kept copy is what the library holds.
                sarn::keepMaterializedSource(m_folders.materialized, saved.value().id, patched);
                Q_EMIT itemSaved(saved.value());
                assetcache::removeAssets(m_folders.assets, job.id);
            } else if (saved.error().isSarnFileTooLarge()) {
                // No finish here: the job is still under way while the host asks, and a second
                // complete for it is ignored.
                askAboutOversized(job, patched);
                return;
            } else {
                fail(saved.error().errorDescription());
            }
            finish(job);
        });
}

void SarnGenerationCompletions::askAboutOversized(const SarnDesktopGenerationJob &job,
                                                  const QString &patched)
{
    // With nobody to ask, the job ends without a save and its assets stay on disk.
    if (!m_host) {
        finish(job);
        return;
    }
    // The host may answer after this object is gone, so the callback holds a QPointer and tests it
    // before reading the epoch through it.
    QPointer<SarnGenerationCompletions> self(this);
    const quint64 epoch = m_requests.epoch();
    m_host->askAboutOversizedGeneration(oversized::messageText(),
                                        oversized::informativeText(job.title), oversized::buttons(),
                                        [self, epoch, job, patched](int button) {
                                            if (!self || !self->m_requests.isCurrent(epoch))
                                                return;
                                            switch (oversized::choiceOfButton(button)) {
                                            case SarnOversizedGenerationChoice::KeepWithoutAssets:
                                                self->keepWithoutAssets(job);
                                                return;
                                            case SarnOversizedGenerationChoice::SaveFullLocally:
                                                self->saveFullDocumentLocally(job, patched);
                                                return;
                                            case SarnOversizedGenerationChoice::Cancel:
                                                // The cloud item stays as the service made it; the
                                                // assets stay on disk.
                                                self->finish(job);
                                                return;
                                            }
                                        });
}

void SarnGenerationCompletions::keepWithoutAssets(const SarnDesktopGenerationJob &job)
{
    // Sends the document as the service delivered it, not the patched text that was too large.
    // Once it is saved the stored assets are removed, so the full document can no longer be
    // rebuilt from them.
    saveOverJobItem(job, job.sessionText.value_or(QString()),
                    [this, job](const SarnDesktopResult<SarnDesktopLibraryItem> &saved) {
                        if (saved.ok()) {
                            Q_EMIT itemSaved(saved.value());
                            Q_EMIT failureCleared();
                            assetcache::removeAssets(m_folders.assets, job.id);
                        } else {
                            fail(saved.error().errorDescription());
                        }
                        finish(job);
                    });
}

// The host does the writing, and the library item is left as it is. A written file clears the
// failure and removes the stored assets; an error message is passed on and the assets stay; with
// neither, the job just finishes and the assets stay too.
void SarnGenerationCompletions::saveFullDocumentLocally(const SarnDesktopGenerationJob &job,
                                                        const QString &patched)
{
    QPointer<SarnGenerationCompletions> self(this);
    const quint64 epoch = m_requests.epoch();
    m_host->saveFullGeneratedDocument(
        oversized::displayTitle(job.title), patched, oversized::savePanelMessage(),
        oversized::savePanelPrompt(), [self, epoch, job](const SarnFullDocumentSave &save) {
            if (!self || !self->m_requests.isCurrent(epoch))
                return;
            if (save.written) {
                Q_EMIT self->failureCleared();
                assetcache::removeAssets(self->m_folders.assets, job.id);
            } else if (save.errorMessage) {
                Q_EMIT self->failed(*save.errorMessage);
            }
            self->finish(job);
        });
}
