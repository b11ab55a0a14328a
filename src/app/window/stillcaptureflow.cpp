/*
 * Takes a still from request to saved file in steps joined by callbacks: the destination supplies
 * a path, the renderer is asked for a picture, and its answer is decoded, encoded and written.
 * Between the steps the pending path, the flags and the preview live in the capture controller,
 * while the request ID, time-out token and document generation are kept here. Each later step
 * compares an ID or the generation first, so a late panel, answer or timer cannot act on a newer
 * capture or document. Replacing the session's document resets all of it.
 */
#include "stillcaptureflow.h"

#include "accountsavecoordinator.h"
#include "capturedestination.h"
#include "capturerecordingcontroller.h"
#include "errornotice.h"
#include "mainwindowsettingssource.h"
#include "mainwindowstate.h"
#include "windowlog.h"

#include <capture/captureoutput.h>
#include <document/activeversion.h>
#include <document/sarndocument.h>
#include <editor/session/currentsession.h>
#include <imaging/imagedecoding.h>
#include <runtime/editorclock.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

#include <QFileInfo>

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
    // The payload starts after the comma: in "data:image/png;base64,iVBO" the comma is at 21, so
    // mid(22) yields "iVBO". Without a comma indexOf gives -1 and the whole string is taken as
    // base64.
    const qsizetype comma = dataURL->indexOf(u',');
    const QByteArray bytes = QByteArray::fromBase64(dataURL->mid(comma + 1).toLatin1());
    // The cover's bytes are the document's: decoded by what they are, never by their label.
    std::optional<QImage> image = sarn::decodeCoverImage(bytes);
    if (!image)
        return std::nullopt;
    // The data URL travels with the picture because the controller stores a preview together with
    // its source.
    return std::pair{std::move(*image), QUrl(*dataURL)};
}

SarnImageExportFormat imageFormat(const SarnPreferencesStore &preferences)
{
    return sarn::imageExportFormatFromStored(preferences.imageExportFormatRawValue());
}

} // namespace

StillCaptureFlow::StillCaptureFlow(MainWindowState &state, const SarnPreferencesStore &preferences,
                                   const MainWindowSettingsSource &settings,
                                   CaptureRecordingController &capture,
                                   CaptureDestination &destination,
                                   AccountSaveCoordinator &accounts, SarnErrorNotice &notice,
                                   EditorClock &clock, CaptureRequestPort &renderer,
                                   QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_preferences(preferences)
    , m_settings(settings)
    , m_capture(capture)
    , m_destination(destination)
    , m_accounts(accounts)
    , m_notice(notice)
    , m_clock(clock)
    , m_renderer(renderer)
{
    // A new document (or none) starts with no capture in flight and no folder chosen.
    connect(&state.current(), &CurrentSession::replaced, this, &StillCaptureFlow::resetForDocument);
    // The signal reports only later replacements, so the state already present at construction is
    // set up by this direct call.
    resetForDocument();
}

void StillCaptureFlow::resetForDocument()
{
    // Makes a folder panel still open for the previous state stale: its callback holds the old
    // number and will return without starting a capture.
    ++m_documentGeneration;
    m_clock.cancel(m_timeoutToken);
    m_pendingRequestID = QUuid();
    m_capture.setIsStillCapturePending(false);
    m_capture.setPendingStillCapturePath(std::nullopt);
    m_capture.setShowsNextStillCaptureButtonFeedback(false);
    m_capture.setStillCaptureFlyout(std::nullopt);
    m_capture.setStillCaptureFlyoutProgress(0);
    m_capture.setDidPlayInstantStillFlyout(false);
    m_capture.setCaptureFeedback(std::nullopt);
    const auto &document = m_state.session().document();
    m_destination.documentStateReplaced(document ? std::optional(document->url) : std::nullopt);
    // A document without a usable embedded picture must clear the preview, or the next flyout
    // would show the previous document's picture.
    if (const auto preview = embeddedPreview(document))
        m_capture.setStillCapturePreview(preview->first, preview->second);
    else
        m_capture.setStillCapturePreview(std::nullopt, {});
}

void StillCaptureFlow::requestStillCapture(bool showsButtonFeedback)
{
    const auto &document = m_state.session().document();
    if (!m_settings.windowSettings().allowsStillCapture() || !document ||
        m_capture.isStillCapturePending() || m_capture.isRecordingVideo() ||
        m_capture.isSavingRecording() || m_destination.isChoosingFolder())
        return;
    // The path is asked for with its extension, so the image format has to be read before any
    // picture exists.
    const QString extension = sarn::imageExportFormatFileExtension(imageFormat(m_preferences));
    // Captured by value for the callback: if it is 3 now and the document is replaced while the
    // panel is open, the member becomes 4 and the chosen path is dropped.
    const quint64 generation = m_documentGeneration;
    m_destination.captureOutputPath(
        *document, extension,
        [this, generation, showsButtonFeedback](const std::optional<QString> &path) {
            // The document changed, or something else started, while the panel was open.
            if (!path || generation != m_documentGeneration || !m_state.session().document() ||
                m_capture.isStillCapturePending() || m_capture.isRecordingVideo() ||
                m_capture.isSavingRecording())
                return;
            startStillCapture(*path, showsButtonFeedback);
        });
}

void StillCaptureFlow::startStillCapture(const QString &path, bool showsButtonFeedback)
{
    // The answer arrives in a later call, so the path and the badge choice are parked in the
    // controller until saveStillCapture reads them.
    m_capture.setPendingStillCapturePath(path);
    m_capture.setShowsNextStillCaptureButtonFeedback(showsButtonFeedback);
    m_capture.setIsStillCapturePending(true);
    // The previous picture flies at once, while the new one is taken.
    showStillCaptureFlyout();
    // Tells saveStillCapture that this still has had its flyout, so the new picture does not fly a
    // second time.
    m_capture.setDidPlayInstantStillFlyout(true);

    const SarnCaptureRequest request(
        SarnCaptureRequest::Kind::Still,
        m_state.session().canvas().renderResolution.customOutputSize());
    // Set before the renderer is asked, because handleCaptureEvent accepts only an answer bearing
    // this ID.
    m_pendingRequestID = request.id;
    m_capture.setCaptureRequest(request);
    m_clock.cancel(m_timeoutToken);
    // The timer carries the request's own ID, so one that fires after a newer still has started
    // finds a different pending ID and does nothing.
    m_timeoutToken =
        m_clock.schedule(answerTimeout, this, [this, id = request.id] { giveUpStillCapture(id); });
    qCDebug(lcWindow) << "still capture requested" << request.id;
    // Comes last, so an answer given within this very call would already find the pending flag, ID
    // and time-out in place.
    m_renderer.requestCapture(request);
}

void StillCaptureFlow::giveUpStillCapture(const QUuid &requestID)
{
    if (!m_capture.isStillCapturePending() || requestID != m_pendingRequestID)
        return;
    qCWarning(lcWindow) << "still capture not answered in time" << requestID;
    // With the ID and the flag cleared, an answer that comes after the time-out is ignored and
    // writes no file.
    m_pendingRequestID = QUuid();
    m_capture.setIsStillCapturePending(false);
    m_capture.setDidPlayInstantStillFlyout(false);
    m_notice.presentErrorNotice(CaptureError(CaptureError::Kind::InvalidSnapshot).message());
    clearPendingStill();
}

void StillCaptureFlow::handleCaptureEvent(const SarnCaptureEvent &event)
{
    // The account save sees every answer first; true means it took this one for a library cover,
    // and nothing below may handle it again.
    if (m_accounts.takeCoverCaptureEvent(event))
        return;
    // Recording frames leave before the pending check, since they arrive whether or not a still is
    // waiting.
    if (event.kind == SarnCaptureRequest::Kind::VideoFrame)
        return Q_EMIT videoFrameCaptured(event);
    if (!m_capture.isStillCapturePending() || event.id != m_pendingRequestID)
        return;
    m_clock.cancel(m_timeoutToken);
    m_pendingRequestID = QUuid();
    // Cleared before saving, so the flow accepts a new request even when decoding or writing
    // fails.
    m_capture.setIsStillCapturePending(false);
    saveStillCapture(event);
}

// Ends the give-up and each return path of the save, so neither the path nor the badge choice
// leaks into the next still.
void StillCaptureFlow::clearPendingStill()
{
    m_capture.setPendingStillCapturePath(std::nullopt);
    m_capture.setShowsNextStillCaptureButtonFeedback(false);
}

void StillCaptureFlow::saveStillCapture(const SarnCaptureEvent &event)
{
    if (!m_state.session().document())
        return clearPendingStill();
    const bool showsButtonFeedback = m_capture.showsNextStillCaptureButtonFeedback();

    const std::optional<QByteArray> png = sarn::decodePNGDataURL(event.dataURL);
    // The answer held no readable PNG. The renderer's own message is preferred; a missing or empty
    // one falls back to the general snapshot error.
    if (!png) {
        m_capture.setDidPlayInstantStillFlyout(false);
        const QString message = event.errorMessage && !event.errorMessage->isEmpty()
                                    ? *event.errorMessage
                                    : CaptureError(CaptureError::Kind::InvalidSnapshot).message();
        m_notice.presentErrorNotice(message);
        return clearPendingStill();
    }
    // Only refreshes the preview for the next flyout. If this decode fails the old preview stays
    // and the file is still written from the PNG bytes.
    if (const std::optional<QImage> image = sarn::decodeCapturedPNG(*png))
        m_capture.setStillCapturePreview(*image, QUrl(event.dataURL));
    if (!m_capture.didPlayInstantStillFlyout())
        showStillCaptureFlyout();
    m_capture.setDidPlayInstantStillFlyout(false);

    const std::optional<QString> target = m_capture.pendingStillCapturePath();
    if (!target)
        return clearPendingStill();
    const SarnImageExportFormat format = imageFormat(m_preferences);
    try {
        // Encoding finishes before the write begins, so a picture that cannot be encoded never
        // reaches the target. Either step's error skips the badge and becomes a notice below.
        sarn::writeCaptureFile(*target, sarn::encodeStillImage(*png, format));
        qCDebug(lcWindow) << "still capture saved" << *target;
        showCaptureFeedback(CaptureFeedback(u"Saved "_s + sarn::imageExportFormatTitle(format),
                                            QFileInfo(*target).fileName(), u"camera.fill"_s),
                            showsButtonFeedback);
    } catch (const CaptureError &error) {
        m_notice.presentErrorNotice(error.message());
    } catch (const CaptureWriteError &error) {
        m_notice.presentErrorNotice(error.message());
    }
    clearPendingStill();
}

// Shows the current preview as a flyout and sets two timers, both bound to this flyout's ID.
// Progress goes from 0 to 1 on the next turn, which starts the flight, and the flyout is removed
// when its lifetime ends.
void StillCaptureFlow::showStillCaptureFlyout()
{
    const auto &image = m_capture.stillCapturePreviewImage();
    const StillCaptureFlyout flyout(image);
    m_capture.setStillCaptureFlyout(flyout, m_capture.stillCapturePreviewSource());
    m_capture.setStillCaptureFlyoutProgress(0);
    // One turn later, so that the window draws the picture where it starts first.
    m_clock.schedule(std::chrono::milliseconds(0), this, [this, id = flyout.id] {
        const auto &shown = m_capture.stillCaptureFlyout();
        if (shown && shown->id == id)
            m_capture.setStillCaptureFlyoutProgress(1);
    });
    m_clock.schedule(flyoutLifetime, this, [this, id = flyout.id] {
        const auto &shown = m_capture.stillCaptureFlyout();
        // Another flyout may have replaced this one. If it started 300 ms after the first, the
        // first timer fires at 410 ms, sees a different ID and leaves it to its own timer at 710
        // ms.
        if (!shown || shown->id != id)
            return;
        m_capture.setStillCaptureFlyout(std::nullopt);
        m_capture.setStillCaptureFlyoutProgress(0);
    });
}

void StillCaptureFlow::showCaptureFeedback(const CaptureFeedback &feedback,
                                           bool showsButtonFeedback)
{
    if (!showsButtonFeedback)
        return;
    // The timer below must compare against the ID of the record actually shown, so it is taken
    // from this one and not from the caller's.
    const CaptureFeedback shown(feedback.title, feedback.detail, feedback.symbolName);
    m_capture.setCaptureFeedback(shown);
    m_clock.schedule(feedbackLifetime, this, [this, id = shown.id] {
        const auto &current = m_capture.captureFeedback();
        // A badge shown within the last 500 ms has its own ID and timer, so an older timer must
        // not take it down early.
        if (current && current->id == id)
            m_capture.setCaptureFeedback(std::nullopt);
    });
}
