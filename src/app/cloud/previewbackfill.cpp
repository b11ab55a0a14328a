/*
 * Runs one backfill at a time through a chain of asynchronous steps: wait, film the video, take
 * the cover, write the thumbnail, upload, end. A load leaves a candidate, and the render of that
 * same load turns it into the run held in m_run. Each run has its own generation number, which the
 * callbacks carry along, so an answer to a replaced or cancelled run finds a mismatch and changes
 * nothing. A capture that fails is put on the run's missing list and the remaining steps still go
 * on.
 */
#include "previewbackfill.h"

#include "cloudpreviewsource.h"
#include "cloudsavesize.h"

#include <account/windowaccount.h>
#include <app/window/accountsaveprogress.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowsettingssource.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/editorsession.h>
#include <runtime/editorclock.h>
#include <runtime/editorruntime.h>
#include <service/desktopaccountclient.h>

#include <QPointer>
#include <QTextStream>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// These words go straight into the final notice, so they must read well after "Could not save" and
// joined by "and".
const QString previewImage = u"preview image"_s;
const QString previewVideo = u"preview video"_s;

} // namespace

PreviewBackfill::PreviewBackfill(MainWindowState &state, const MainWindowSettingsSource &settings,
                                 WindowAccount *account, AccountSaveProgress &progress,
                                 SarnErrorNotice &notice, CloudPreviewSource &previews,
                                 CloudDocumentWork &work, EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_settings(settings)
    , m_account(account)
    , m_progress(progress)
    , m_notice(notice)
    , m_previews(previews)
    , m_work(work)
    , m_clock(clock)
{}

// Must come before documentLoaded, which looks the item up by its ID and then empties the map.
// Noting the same ID twice keeps the later media.
void PreviewBackfill::noteOpenedItem(const QString &itemID,
                                     const SarnOpenedPreviewMediaState &media)
{
    m_openedItems.insert(itemID, media);
}

void PreviewBackfill::documentLoaded()
{
    // A run of the previous load must end before its candidate is replaced, or its later steps
    // would work on the new document.
    cancel();
    m_candidate.reset();
    const EditorSession &session = m_state.session();
    if (!session.document())
        return;
    const SarnDocument &document = *session.document();
    std::optional<SarnOpenedPreviewMediaState> opened;
    if (const std::optional<QString> itemID = document.mySarnsItemID())
        if (const auto noted = m_openedItems.constFind(*itemID); noted != m_openedItems.cend())
            opened = *noted;
    // Notes serve one load only, including those for items whose opening never led to a load;
    // opening an item again needs a new note.
    m_openedItems.clear();
    // Uploads need the hosted services; a local-only window fills in local files only.
    if (!m_account)
        opened.reset();
    m_candidate = sarn::makePreviewBackfillCandidate(m_settings.windowSettings().isStandaloneMode(),
                                                     document, session.loadID(), opened);
}

void PreviewBackfill::documentRendered(const QUuid &loadID)
{
    // The page may report a load that has since been replaced, so the IDs must match. A second
    // render of the same load finds the candidate already taken and starts nothing.
    if (!m_candidate || m_candidate->loadID != loadID || !m_candidate->needsBackfill())
        return;
    // A candidate is used once.
    Run run;
    run.candidate = *std::exchange(m_candidate, std::nullopt);
    // The counter only grows, and cancel raises it too, so a number held by an old timer or
    // callback cannot match a later run.
    run.generation = ++m_generation;
    m_run = run;
    const quint64 generation = run.generation;
    m_clock.schedule(startDelay, this, [this, generation] { begin(generation); });
}

void PreviewBackfill::cancel()
{
    if (!m_run)
        return;
    // The run goes first, so that a capture which answers while being cancelled finds no run to
    // carry on with or to report.
    m_run.reset();
    ++m_generation;
    m_previews.cancelAccountCaptures();
    // While a save to My Sarns runs, the progress shows that save's phase and must not be cleared
    // from here. stop keeps the same rule.
    if (!m_progress.isSavingMySarn())
        m_progress.setPhase(std::nullopt);
}

// The load ID tells a reload of the same file apart, and the source tells when the document has
// moved elsewhere, for example by a save under another name. Edits count as a change because the
// upload sends the loaded text.
bool PreviewBackfill::isCurrent(const SarnPreviewBackfillCandidate &candidate) const
{
    const EditorSession &session = m_state.session();
    return session.document() && session.loadID() == candidate.loadID &&
           session.document()->source == candidate.source && !session.runtime().isDocumentDirty() &&
           !m_progress.isSavingMySarn();
}

bool PreviewBackfill::goesOn(quint64 generation) const
{
    return m_run && m_run->generation == generation && isCurrent(m_run->candidate);
}

// Ends a run whose document has changed or whose turn has passed, with no error notice. For a
// generation that is no longer the current one it does nothing, so late callbacks may call it
// freely.
void PreviewBackfill::stop(quint64 generation)
{
    if (!m_run || m_run->generation != generation)
        return;
    m_run.reset();
    if (!m_progress.isSavingMySarn())
        m_progress.setPhase(std::nullopt);
    Q_EMIT finished(false);
}

void PreviewBackfill::begin(quint64 generation)
{
    if (!m_run || m_run->generation != generation)
        return;
    // The world may have changed during the start delay, so everything is looked at again. This
    // run has set no phase yet, so dropping it leaves nothing to clear.
    if (!goesOn(generation) || m_previews.isUserCaptureUnderWay() ||
        m_previews.isCoverCaptureUnderWay()) {
        m_run.reset();
        return;
    }
    m_progress.setPhase(AccountSaveProgressPhase::CapturingPreview);
    if (!m_run->candidate.needsCloudCoverVideo)
        return captureCover(generation);
    QPointer<PreviewBackfill> self(this);
    m_previews.captureAccountPreviewVideo(
        [self, generation](std::optional<SarnDesktopUploadMedia> video, const QString &) {
            // Three cases: the backfill is gone and nothing may be touched, the run no longer
            // holds and is stopped, or the run goes on. The cover callback below begins in the
            // same way.
            if (!self || !self->goesOn(generation))
                return self ? self->stop(generation) : void();
            // A missing video does not end the run: the cover is still taken, and end names the
            // video in its notice.
            if (!video)
                self->m_run->missing.append(previewVideo);
            self->m_run->video = std::move(video);
            self->captureCover(generation);
        });
}

void PreviewBackfill::captureCover(quint64 generation)
{
    const SarnPreviewBackfillCandidate &candidate = m_run->candidate;
    // One picture serves both the file's thumbnail and the cloud cover, so it is taken when either
    // is needed. A run that lacks only the video goes straight on.
    if (!candidate.needsEmbeddedThumbnail && !candidate.needsCloudCoverImage)
        return embedThumbnail(generation);
    // Taking a cover would end one already under way, which is not the backfill's.
    if (m_previews.isCoverCaptureUnderWay())
        return stop(generation);
    QPointer<PreviewBackfill> self(this);
    m_previews.captureAccountCoverImage(
        sarn::accountCoverOutputSize(m_settings.windowSettings()),
        [self, generation](std::optional<SarnAccountCoverImage> cover) {
            if (!self || !self->goesOn(generation))
                return self ? self->stop(generation) : void();
            if (!cover)
                self->m_run->missing.append(previewImage);
            self->m_run->cover = std::move(cover);
            self->embedThumbnail(generation);
        });
}

// Needs a current run, which it reads without a check. Whether the picture is written, fails to be
// written or is not needed, the path goes on through next to the upload.
void PreviewBackfill::embedThumbnail(quint64 generation)
{
    Run &run = *m_run;
    // Reads m_run unchecked, so it may be called only where the run is known to be there: directly
    // from this method, or after the generation check in the write's callback.
    const auto next = [this, generation] {
        const Run &done = *m_run;
        if (done.cover &&
            (done.candidate.needsEmbeddedThumbnail || done.candidate.needsCloudCoverImage)) {
            m_progress.setPhase(AccountSaveProgressPhase::PreviewDone);
            // The phase stays up for the 180 ms pause before Uploading replaces it. The run can be
            // cancelled meanwhile, hence the second check of the generation.
            m_clock.schedule(previewDonePause, this, [this, generation] {
                if (m_run && m_run->generation == generation)
                    upload(generation);
            });
            return;
        }
        upload(generation);
    };
    if (!run.candidate.needsEmbeddedThumbnail || !run.cover)
        return next();
    const SarnAccountCoverImage cover = *run.cover;
    // A content type of image/png gives "data:image/png;base64," followed by the encoded bytes, so
    // the picture is held in the document's own text.
    const QString dataURL = u"data:"_s + cover.media.contentType + u";base64,"_s +
                            QString::fromLatin1(cover.media.data.toBase64());
    QPointer<PreviewBackfill> self(this);
    m_work.writeChangedDocument(
        *m_state.session().document(),
        [dataURL](const SarnDocument &document) { return document.replacingThumbnail(dataURL); },
        [self, generation, next](const CloudDocumentWork::Prepared &written) {
            // Only the run is checked here, not whether the document was edited, so that a failed
            // write is still told to the user after an edit. goesOn is asked further down, before
            // the session is touched.
            if (!self || !self->m_run || self->m_run->generation != generation)
                return;
            if (!written.document) {
                self->m_notice.presentErrorNotice(written.error);
                self->m_run->missing.append(previewImage);
                return next();
            }
            // The file holds the picture now, whether or not the window still shows it.
            if (!self->goesOn(generation))
                return self->stop(generation);
            EditorSession &session = self->m_state.session();
            // goesOn has just found the document unedited, so the snapshot taken here belongs to
            // the text that was written.
            session.markSaved(*written.document, session.dirtySnapshot());
            self->m_run->thumbnailEmbedded = true;
            next();
        });
}

void PreviewBackfill::upload(quint64 generation)
{
    const SarnPreviewBackfillCandidate &candidate = m_run->candidate;
    // A run for a local file ends here. Passing false is right for it, since end asks for an
    // upload only where the candidate needs one.
    if (!candidate.needsCloudCoverImage && !candidate.needsCloudCoverVideo)
        return end(generation, false);
    m_progress.setPhase(AccountSaveProgressPhase::Uploading);
    SarnDesktopSaveInput input;
    if (candidate.needsCloudCoverImage && m_run->cover)
        input.coverImage = m_run->cover->media;
    if (candidate.needsCloudCoverVideo)
        input.coverVideo = m_run->video;
    const std::optional<SarnDocument> &document = m_state.session().document();
    // With neither picture nor video there is nothing to send. The document must also still carry
    // its library ID, as the upload updates that item.
    if (!m_account || !goesOn(generation) || !document || !document->mySarnsItemID() ||
        (!input.coverImage && !input.coverVideo))
        return end(generation, false);
    input.title = document->displayTitle();
    // Unedited: the document's own text is its text with the editor's state.
    input.document = SarnDesktopSaveDocument::fromBytes(document->text);
    input.itemID = document->mySarnsItemID();
    // The ratio the cover itself reports goes before the window's, so that the stored ratio fits
    // the stored picture.
    input.aspectRatio = m_run->cover && m_run->cover->aspectRatio
                            ? m_run->cover->aspectRatio
                            : sarn::accountUploadAspectRatio(m_settings.windowSettings());
    QPointer<PreviewBackfill> self(this);
    // The lambda is mutable so that the input, with its media bytes, can be moved into the request
    // instead of copied.
    m_account->requireSessionToken([self, generation,
                                    input](const SarnDesktopResult<QString> &token) mutable {
        if (!self || !self->m_run || self->m_run->generation != generation)
            return;
        if (!token.ok() || !self->goesOn(generation))
            return self->end(generation, false);
        self->m_account->webAPI().saveMySarn(
            std::move(input), token.value(), self,
            [self, generation](const SarnDesktopResult<SarnDesktopMySarnMutationResponse> &saved) {
                // Asks only for the generation: once the service has answered, the result counts
                // even if the document was edited during the upload.
                if (!self->m_run || self->m_run->generation != generation)
                    return;
                if (!saved.ok()) {
                    QTextStream(stdout)
                        << "My Sarns preview backfill failed: " << saved.error().errorDescription()
                        << Qt::endl;
                    self->m_notice.presentError(saved.error());
                    return self->end(generation, false);
                }
                Q_EMIT self->librarySaved(saved.value().item);
                self->end(generation, true);
            });
    });
}

void PreviewBackfill::end(quint64 generation, bool uploaded)
{
    if (!m_run || m_run->generation != generation)
        return;
    // The run is taken out before any signal goes out, so isRunning is already false for whoever
    // handles finished, and a new run could start there.
    Run run = *std::exchange(m_run, std::nullopt);
    const SarnPreviewBackfillCandidate &candidate = run.candidate;
    const bool needsUpload = candidate.needsCloudCoverImage || candidate.needsCloudCoverVideo;
    // Media that was captured but not stored counts as missing too. Media that was never captured
    // is already on the list.
    if (!uploaded && run.cover && candidate.needsCloudCoverImage)
        run.missing.append(previewImage);
    if (!uploaded && run.video && candidate.needsCloudCoverVideo)
        run.missing.append(previewVideo);
    // A local file that needs only its thumbnail is complete with uploaded false, provided the
    // thumbnail was embedded: nothing is missing and no upload was needed.
    const bool complete = run.missing.isEmpty() &&
                          (run.thumbnailEmbedded || !candidate.needsEmbeddedThumbnail) &&
                          (uploaded || !needsUpload);
    if (complete) {
        m_progress.setPhase(AccountSaveProgressPhase::Saved);
        const auto &document = m_state.session().document();
        m_previews.showCaptureFeedback(
            CaptureFeedback(u"Preview media saved"_s,
                            document ? document->displayTitle() : u"Sarn"_s, u"photo.fill"_s));
        Q_EMIT finished(true);
        return;
    }
    m_progress.setPhase(std::nullopt);
    QStringList missing = run.missing;
    // The picture is listed twice when both its write into the file and its upload fail. Sorting
    // fixes the order, giving "Could not save preview image and preview video. Try saving again."
    missing.removeDuplicates();
    std::sort(missing.begin(), missing.end());
    const QString message = missing.isEmpty() ? u"Could not save preview media. Try saving again."_s
                                              : u"Could not save "_s + missing.join(u" and "_s) +
                                                    u". Try saving again."_s;
    m_notice.presentErrorNotice(message);
    QTextStream(stdout) << "My Sarns preview backfill incomplete: " << message << Qt::endl;
    Q_EMIT finished(false);
}
