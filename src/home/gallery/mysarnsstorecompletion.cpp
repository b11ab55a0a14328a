// The end of a generation job in the cloud library: its item listed and marked new, the
// document patched with the assets the job was submitted with and saved over the item (or, too
// large for the library, what the user chose instead), the job gone and one ready notice.
#include "generationassetcache.h"
#include "librarylog.h"
#include "mysarnsstore.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;
namespace assetcache = sarn::generationassets;
namespace oversized = sarn::oversizedgeneration;

namespace {

// Only the log line; each caller hands the same text to setErrorMessage() for the user.
void logCompletionFailure(const QString &message)
{
    qCInfo(lcMySarns).noquote()
        << u"Sarn generation completed, but local asset patching failed: "_s + message;
}

} // namespace

// Ends in one of two ways: straight in finishCompletion(), or, when there are assets and patching
// gives a text, through uploadPatchedDocument(), which waits for an answer and leads to
// finishCompletion() later. Only the second way enters the job in m_completingJobIDs.
void SarnMySarnsStore::completeJob(const SarnDesktopGenerationJob &job)
{
    // A job reported finished again while its upload is under way is ignored; otherwise its
    // document would be patched and uploaded twice.
    if (m_completingJobIDs.contains(job.id))
        return;
    // Read before anything below drops the job (and its assets in memory).
    std::optional<SarnAssetState> assets;
    // The assets in memory win. The file serves a job submitted in an earlier run of the program,
    // whose assets are no longer in the hash.
    if (const auto kept = m_localAssetsByJobID.constFind(job.id);
        kept != m_localAssetsByJobID.cend())
        assets = *kept;
    else
        assets = assetcache::loadAssets(m_services.assetsFolder, job.id);
    if (job.libraryItem) {
        upsertLibraryItem(*job.libraryItem);
        markItemNew(job.libraryItem->id);
    }
    // A job can name its item without carrying it. The id is then marked new although nothing is
    // listed yet, and finishCompletion() syncs to bring the item in.
    if (job.libraryItemId && !job.libraryItemId->isEmpty()) {
        markItemNew(*job.libraryItemId);
        if (job.sessionText && !job.sessionText->isEmpty()) {
            // The document as the library holds it, kept so the new item opens at once.
            sarn::keepMaterializedSource(m_services.materializedFolder, *job.libraryItemId,
                                         *job.sessionText);
            // The unpatched copy is already on disk here, so the item has a local document even if
            // the patching or the upload fails.
            if (assets) {
                const assetcache::PatchedDocument patched =
                    assetcache::patchedDocument(*job.sessionText, *assets);
                if (patched.text) {
                    // Entered before the upload starts, because without an account
                    // saveOverJobItem() calls back at once and finishCompletion() takes the id out
                    // again within this call. Entered afterwards, the id would stay and block the
                    // job.
                    m_completingJobIDs.insert(job.id);
                    uploadPatchedDocument(job, *patched.text);
                    return;
                }
                // A failed patch does not hold the job back: the message is shown and the job
                // finishes below with the document as the service made it.
                setErrorMessage(patched.errorMessage);
                logCompletionFailure(patched.errorMessage);
            }
        }
    }
    finishCompletion(job);
}

// Saves text over the job's existing library item, which input.itemID names. done gets the saved
// item or the error, possibly before this returns, and is not called when the user changed while
// the save was on its way.
void SarnMySarnsStore::saveOverJobItem(const SarnDesktopGenerationJob &job, const QString &text,
                                       SarnDesktopCallback<SarnDesktopLibraryItem> done)
{
    if (!m_services.account) {
        done(SarnDesktopAccountError::missingSession());
        return;
    }
    SarnDesktopSaveInput input;
    input.title = oversized::displayTitle(job.title);
    input.document = SarnDesktopSaveDocument::fromBytes(text.toUtf8());
    input.itemID = job.libraryItemId;
    // Taken before the token is asked for, so a change of user during that wait counts as well as
    // one during the save.
    const quint64 epoch = m_requests.epoch();
    m_requests.withToken(
        [this, epoch, input, done](const QString &token) {
            m_services.account->saveMySarn(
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

// Of the three outcomes, saved and failed finish the completion here, while a document too large
// passes that duty on to handleOversizedDocument(). job and patched are captured by value because
// the answer can come after the caller's copies are gone.
void SarnMySarnsStore::uploadPatchedDocument(const SarnDesktopGenerationJob &job,
                                             const QString &patched)
{
    saveOverJobItem(
        job, patched, [this, job, patched](const SarnDesktopResult<SarnDesktopLibraryItem> &saved) {
            if (saved.ok()) {
                const SarnDesktopLibraryItem &item = saved.value();
                // Keeps the patched text under the saved item's id. With only the copy
                // completeJob() wrote, the new item would open without its assets.
                sarn::keepMaterializedSource(m_services.materializedFolder, item.id, patched);
                upsertLibraryItem(item);
                markItemNew(item.id);
                // Removed only once the save succeeded; after a failed save the file stays, as the
                // copy of the assets that outlasts the run.
                assetcache::removeAssets(m_services.assetsFolder, job.id);
            } else if (saved.error().isSarnFileTooLarge()) {
                // Returns without finishing: falling through would send the ready notice before
                // the user has chosen, and a second one after the choice.
                handleOversizedDocument(job, patched);
                return;
            } else {
                setErrorMessage(saved.error().errorDescription());
                logCompletionFailure(saved.error().errorDescription());
            }
            finishCompletion(job);
        });
}

void SarnMySarnsStore::handleOversizedDocument(const SarnDesktopGenerationJob &job,
                                               const QString &patched)
{
    // With nobody to ask, this ends just as Cancel does below.
    if (!m_services.oversized) {
        finishCompletion(job);
        return;
    }
    QPointer<SarnMySarnsStore> self(this);
    const quint64 epoch = m_requests.epoch();
    // The job stays in m_completingJobIDs while the question is open, so further reports of it are
    // ignored. Each choice must therefore lead to finishCompletion().
    m_services.oversized->askAboutOversizedGeneration(
        oversized::messageText(), oversized::informativeText(job.title), oversized::buttons(),
        [self, epoch, job, patched](int button) {
            // The answer may come after the store is destroyed or the user has changed. self has
            // to be tested first, since the epoch check reads a member.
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
                // The cloud item stays as the service made it; the assets stay on disk.
                self->finishCompletion(job);
                return;
            }
        });
}

// Saves the generated text as it came, without assets, over the item. The copy completeJob() kept
// on disk already holds this text, so it is not written again. That path also requires a session
// text that is not empty, so the empty fallback is not reached from there.
void SarnMySarnsStore::keepWithoutAssets(const SarnDesktopGenerationJob &job)
{
    saveOverJobItem(job, job.sessionText.value_or(QString()),
                    [this, job](const SarnDesktopResult<SarnDesktopLibraryItem> &saved) {
                        if (saved.ok()) {
                            upsertLibraryItem(saved.value());
                            markItemNew(saved.value().id);
                            setErrorMessage(std::nullopt);
                            assetcache::removeAssets(m_services.assetsFolder, job.id);
                        } else {
                            // On a failure the assets' file stays, and the job still finishes.
                            setErrorMessage(saved.error().errorDescription());
                            logCompletionFailure(saved.error().errorDescription());
                        }
                        finishCompletion(job);
                    });
}

void SarnMySarnsStore::saveFullDocumentLocally(const SarnDesktopGenerationJob &job,
                                               const QString &patched)
{
    QPointer<SarnMySarnsStore> self(this);
    const quint64 epoch = m_requests.epoch();
    m_services.oversized->saveFullGeneratedDocument(
        oversized::displayTitle(job.title), patched, oversized::savePanelMessage(),
        oversized::savePanelPrompt(), [self, epoch, job](const SarnFullDocumentSave &save) {
            if (!self || !self->m_requests.isCurrent(epoch))
                return;
            // Three outcomes: written, failed with a message, or neither. In the last case the
            // message shown before is left alone, and the assets' file stays as it does after a
            // failure.
            if (save.written) {
                self->setErrorMessage(std::nullopt);
                assetcache::removeAssets(self->m_services.assetsFolder, job.id);
            } else if (save.errorMessage) {
                self->setErrorMessage(*save.errorMessage);
            }
            self->finishCompletion(job);
        });
}

// Each way through a completion meets here once. For a job that never waited for an upload, taking
// its id out of the set does nothing.
void SarnMySarnsStore::finishCompletion(const SarnDesktopGenerationJob &job)
{
    m_completingJobIDs.remove(job.id);
    removeGenerationJobs({job.id});
    // A job that carried its item had it listed in completeJob(). Otherwise a sync has to fetch
    // it, which takes a cursor and a loaded page; lacking either, the notice goes out at once.
    if (!job.libraryItem && m_sync.cursor() && m_sync.hasLoadedLibraryPage()) {
        // The new item is listed before the notice.
        m_sync.syncPages([this, job] { notifyGenerationReady(job); });
        return;
    }
    notifyGenerationReady(job);
}
