/*
 * Takes one still of the canvas at a time, from the request to the saved file and the preview that
 * flies across the window. requestStillCapture() obtains an output path, startStillCapture() asks
 * the renderer under a time-out, takeAnswer() accepts the matching answer, and a worker saves it
 * before stillSaved() reports the outcome. The visible state lives in the shared
 * CaptureRecordingController, whose pending flag also bars a second still. Late callbacks are
 * recognised by request id, flyout id or document generation, and a replaced document drops the
 * still under way.
 */
#include "stillcaptureflow.h"

#include "capturedestination.h"
#include "capturefeedbackbadge.h"
#include "captureports.h"
#include "capturerecordingcontroller.h"
#include "stillcapturework.h"

#include <app/window/mainwindowsettingssource.h>
#include <app/window/windowlog.h>
#include <capture/captureoutput.h>
#include <document/activeversion.h>
#include <document/sarndocument.h>
#include <editor/session/currentsession.h>
#include <editor/session/sessionnotices.h>
#include <imaging/imagedecoding.h>
#include <runtime/editorclock.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

#include <QFileInfo>
#include <QFutureWatcher>

using namespace Qt::Literals::StringLiterals;

namespace {

// The document's own preview picture, shown by the first flyout after it is loaded.
std::optional<std::pair<QImage, QUrl>> embeddedPreview(const std::optional<SarnDocument> &document)
{
    if (!document)
        return std::nullopt;
    // The root parsed when the document was made: no second parse of a large document.
    const std::optional<QJsonObject> root = document->parsed.rootOf(document->text);
    const std::optional<QString> dataURL =
        root ? sarn::embeddedPreviewDataURL(*root) : std::nullopt;
    if (!dataURL)
        return std::nullopt;
    // The payload starts after the first comma. Without one indexOf() gives -1, so mid(0) takes
    // the whole text and the decoder decides whether it is a picture.
    const qsizetype comma = dataURL->indexOf(u',');
    const QByteArray bytes = QByteArray::fromBase64(dataURL->mid(comma + 1).toLatin1());
    // The cover's bytes are the document's: decoded by what they are, never by their label.
    std::optional<QImage> image = sarn::decodeCoverImage(bytes);
    if (!image)
        return std::nullopt;
    return std::pair{std::move(*image), QUrl(*dataURL)};
}

SarnImageExportFormat imageFormat(const SarnPreferencesStore &preferences)
{
    return sarn::imageExportFormatFromStored(preferences.imageExportFormatRawValue());
}

} // namespace

StillCaptureFlow::StillCaptureFlow(CurrentSession &session, const SarnPreferencesStore &preferences,
                                   const MainWindowSettingsSource &settings,
                                   CaptureRecordingController &capture,
                                   CaptureDestination &destination, CaptureFeedbackBadge &badge,
                                   SessionNotices &notices, EditorClock &clock,
                                   CaptureRequestPort &renderer, QThreadPool &work, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_preferences(preferences)
    , m_settings(settings)
    , m_capture(capture)
    , m_destination(destination)
    , m_badge(badge)
    , m_notices(notices)
    , m_clock(clock)
    , m_renderer(renderer)
    , m_work(work)
{
    // A new document (or none) starts with no capture in flight and no folder chosen.
    connect(&session, &CurrentSession::replaced, this, &StillCaptureFlow::resetForDocument);
    // The session may already hold a document whose replaced signal has gone by, so the first
    // state is set up here.
    resetForDocument();
}

StillCaptureFlow::~StillCaptureFlow()
{
    // The saving job runs on a pool this object does not own; voiding its ticket keeps it from
    // starting a write once the flow is gone.
    dropPendingStill();
}

void StillCaptureFlow::dropPendingStill()
{
    // The id is nulled while the argument is built, before cancelCapture() runs, so a call back
    // into this object finds no pending request.
    if (!m_pendingRequestID.isNull())
        m_renderer.cancelCapture(std::exchange(m_pendingRequestID, QUuid()));
    // Waits for a write under way; none starts after it.
    if (m_saveTicket)
        std::exchange(m_saveTicket, nullptr)->voidTicket();
}

void StillCaptureFlow::resetForDocument()
{
    // Raised first, so that path and save callbacks begun under the earlier document state fail
    // their generation check.
    ++m_documentGeneration;
    m_clock.cancel(m_timeoutToken);
    dropPendingStill();
    m_capture.setIsStillCapturePending(false);
    m_capture.setPendingStillCapturePath(std::nullopt);
    m_capture.setShowsNextStillCaptureButtonFeedback(false);
    m_capture.setStillCaptureFlyout(std::nullopt);
    m_capture.setStillCaptureFlyoutProgress(0);
    m_capture.setDidPlayInstantStillFlyout(false);
    m_capture.setCaptureFeedback(std::nullopt);
    const auto &document = m_session.session().document();
    m_destination.documentStateReplaced(document ? std::optional(document->url) : std::nullopt);
    if (const auto preview = embeddedPreview(document))
        m_capture.setStillCapturePreview(preview->first, preview->second);
    else
        m_capture.setStillCapturePreview(std::nullopt, {});
}

void StillCaptureFlow::requestStillCapture(bool showsButtonFeedback)
{
    const auto &document = m_session.session().document();
    // The pending flag is raised only once a path is known, so the folder test is what stops a
    // second request while the panel is open.
    if (!m_settings.windowSettings().allowsStillCapture() || !document ||
        m_capture.isStillCapturePending() || m_capture.isRecordingVideo() ||
        m_capture.isSavingRecording() || m_destination.isChoosingFolder())
        return;
    const QString extension = sarn::imageExportFormatFileExtension(imageFormat(m_preferences));
    // Copied into the callback and compared when the path arrives: a request made in generation 4
    // is ignored once a new document has raised the counter to 5.
    const quint64 generation = m_documentGeneration;
    m_destination.captureOutputPath(
        *document, extension,
        [this, generation, showsButtonFeedback](const std::optional<QString> &path) {
            // The document changed, or something else started, while the panel was open.
            if (!path || generation != m_documentGeneration || !m_session.session().document() ||
                m_capture.isStillCapturePending() || m_capture.isRecordingVideo() ||
                m_capture.isSavingRecording())
                return;
            startStillCapture(*path, showsButtonFeedback);
        });
}

void StillCaptureFlow::startStillCapture(const QString &path, bool showsButtonFeedback)
{
    // The path and the button wish wait in the controller until the answer comes;
    // saveStillCapture() saves nothing without the path.
    m_capture.setPendingStillCapturePath(path);
    m_capture.setShowsNextStillCaptureButtonFeedback(showsButtonFeedback);
    m_capture.setIsStillCapturePending(true);
    // The previous picture flies at once, while the new one is taken.
    showStillCaptureFlyout();
    // Tells stillSaved() that this still has had its flyout, so the new picture becomes the stored
    // preview without flying a second time.
    m_capture.setDidPlayInstantStillFlyout(true);

    const SarnCaptureRequest request(
        SarnCaptureRequest::Kind::Still,
        m_session.session().canvas().renderResolution.customOutputSize());
    // The id and the timer are in place before requestCapture(), so an answer delivered from
    // inside that call already matches and stops the right timer.
    m_pendingRequestID = request.id;
    m_requestedAt = m_clock.now();
    m_clock.cancel(m_timeoutToken);
    m_timeoutToken =
        m_clock.schedule(answerTimeout, this, [this, id = request.id] { giveUpStillCapture(id); });
    qCDebug(lcWindow) << "still capture requested" << request.id;
    m_renderer.requestCapture(request, this,
                              [this](const SarnCaptureEvent &event) { takeAnswer(event); });
}

void StillCaptureFlow::giveUpStillCapture(const QUuid &requestID)
{
    // The timer carries its own request id: after an answer the pending id is null, and after a
    // newer request it differs, so an old timer does nothing.
    if (!m_capture.isStillCapturePending() || requestID != m_pendingRequestID)
        return;
    qCWarning(lcWindow) << "still capture not answered in time" << requestID;
    // From here a late answer fails the check in takeAnswer(), so a still reported as lost is not
    // saved afterwards.
    dropPendingStill();
    m_capture.setIsStillCapturePending(false);
    m_capture.setDidPlayInstantStillFlyout(false);
    m_notices.presentErrorNotice(CaptureError(CaptureError::Kind::InvalidSnapshot).message());
    clearPendingStill();
}

void StillCaptureFlow::takeAnswer(const SarnCaptureEvent &event)
{
    // Only the answer the pending still waits for.
    if (!m_capture.isStillCapturePending() || event.id != m_pendingRequestID)
        return;
    // The time-out covers the renderer's answer only; the saving that follows is not timed.
    m_clock.cancel(m_timeoutToken);
    qCDebug(lcWindow) << "still capture answered" << event.id << "after"
                      << std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.now() -
                                                                               m_requestedAt)
                             .count()
                      << "ms";
    // Only the id is cleared, the still stays pending: a repeated answer is ignored, and a new
    // still has to wait until this one is saved.
    m_pendingRequestID = QUuid();
    saveStillCapture(event);
}

void StillCaptureFlow::clearPendingStill()
{
    m_capture.setPendingStillCapturePath(std::nullopt);
    m_capture.setShowsNextStillCaptureButtonFeedback(false);
}

void StillCaptureFlow::saveStillCapture(const SarnCaptureEvent &event)
{
    const std::optional<QString> target = m_capture.pendingStillCapturePath();
    // With nowhere to save, the still ends without a notice; lowering the flag lets the next
    // request through.
    if (!m_session.session().document() || !target) {
        m_capture.setIsStillCapturePending(false);
        return clearPendingStill();
    }
    // Decoding, encoding and writing a large picture would hold the window up: the worker does
    // them, and the result counts only for the document state it was taken in.
    m_saveTicket = std::make_shared<SarnStillSaveTicket>();
    // One value holds all the job needs. The callback keeps it too, so the notice names the format
    // and path used even if the preference changes meanwhile.
    const SarnStillSave save{event.dataURL, *target, imageFormat(m_preferences)};
    const quint64 generation = m_documentGeneration;
    auto *watcher = new QFutureWatcher<SarnStillSaveResult>(this);
    // Connected before setFuture(), so that a job finishing at once is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, generation, pageError = event.errorMessage, save] {
                // Deletion waits for the event loop, so result() can still be read on the next
                // line.
                watcher->deleteLater();
                stillSaved(generation, pageError, save, watcher->result());
            });
    watcher->setFuture(sarn::startStillSave(m_work, save, m_saveTicket));
}

void StillCaptureFlow::stillSaved(quint64 generation, const std::optional<QString> &pageError,
                                  const SarnStillSave &save, const SarnStillSaveResult &result)
{
    // Another document state came first: it forgot this still, and the file was not written.
    if (generation != m_documentGeneration)
        return;
    // The job is over, so its ticket is let go without being voided, and a later
    // dropPendingStill() has nothing to wait for.
    m_saveTicket.reset();
    // Read now because clearPendingStill() resets it, while the badge below still needs it.
    const bool showsButtonFeedback = m_capture.showsNextStillCaptureButtonFeedback();
    m_capture.setIsStillCapturePending(false);
    // The page's error counts only when the answer held no picture; a null or empty one gives way
    // to the general message.
    if (!result.isPicture) {
        m_capture.setDidPlayInstantStillFlyout(false);
        m_notices.presentErrorNotice(
            pageError && !pageError->isEmpty()
                ? *pageError
                : CaptureError(CaptureError::Kind::InvalidSnapshot).message());
        return clearPendingStill();
    }
    // Independent of the write: a good picture becomes the preview even if its file could not be
    // written.
    if (result.preview)
        m_capture.setStillCapturePreview(*result.preview, result.previewSource);
    if (!m_capture.didPlayInstantStillFlyout())
        showStillCaptureFlyout();
    m_capture.setDidPlayInstantStillFlyout(false);

    if (result.isWritten) {
        qCDebug(lcWindow) << "still capture saved" << save.path;
        const QString saved = u"Saved "_s + sarn::imageExportFormatTitle(save.format);
        m_badge.show(CaptureFeedback(saved, QFileInfo(save.path).fileName(), u"camera.fill"_s),
                     showsButtonFeedback);
        // However it was asked for, the still is said, with its file and a way to it.
        m_notices.presentSavedFile(saved, save.path);
    } else if (result.errorMessage) {
        m_notices.presentErrorNotice(*result.errorMessage);
    }
    clearPendingStill();
}

void StillCaptureFlow::showStillCaptureFlyout()
{
    // Shows whatever preview is stored; at the start of a capture that is the previous still or
    // the document's embedded picture.
    const auto &image = m_capture.stillCapturePreviewImage();
    const StillCaptureFlyout flyout(image);
    m_capture.setStillCaptureFlyout(flyout, m_capture.stillCapturePreviewSource());
    m_capture.setStillCaptureFlyoutProgress(0);
    // One turn later, so that the window draws the picture where it starts first.
    m_clock.schedule(std::chrono::milliseconds(0), this, [this, id = flyout.id] {
        // A newer still may have put up its own flyout by this turn, and that one has its own
        // timer.
        const auto &shown = m_capture.stillCaptureFlyout();
        if (shown && shown->id == id)
            m_capture.setStillCaptureFlyoutProgress(1);
    });
    // Timers of a replaced flyout are not cancelled, hence the id check: when flyout B replaces A,
    // the end of A's lifetime leaves B on screen.
    m_clock.schedule(flyoutLifetime, this, [this, id = flyout.id] {
        const auto &shown = m_capture.stillCaptureFlyout();
        if (!shown || shown->id != id)
            return;
        m_capture.setStillCaptureFlyout(std::nullopt);
        m_capture.setStillCaptureFlyoutProgress(0);
    });
}
