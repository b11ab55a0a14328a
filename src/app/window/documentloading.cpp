#include "documentloading.h"

#include "documentflows.h"
#include "mainwindowsettings.h"
#include "mainwindowstate.h"

#include <document/documentpreview.h>
#include <document/numbertext.h>
#include <document/renderresolution.h>
#include <editor/canvas/resolutionoperations.h>
#include <export/standaloneruntime.h>
#include <files/recentfilerecording.h>
#include <runtime/accountsavecoordinator.h>
#include <runtime/capturerecordingcontroller.h>
#include <runtime/controlupdatebatcher.h>
#include <runtime/documentinfoeditor.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <settings/preferencesstore.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

// The capture state of a document session, emptied; the still-capture preview starts from the
// document's embedded image, if any.
void resetCaptureSession(CaptureRecordingController &capture,
                         const std::optional<QImage> &previewImage)
{
    capture.setStillCapturePreviewImage(previewImage);
    capture.setIsStillCapturePending(false);
    capture.setIsVideoFramePending(false);
    capture.setIsVideoFrameEncoding(false);
    capture.setIsUsingWebStreamRecording(false);
    capture.setWebVideoHasReceivedChunks(false);
    capture.setDidPlayInstantStillFlyout(false);
    capture.setPendingStillCaptureURL(std::nullopt);
    capture.setSessionExportDirectoryURL(std::nullopt);
    capture.setVideoRecordingCommand(std::nullopt);
    capture.setWebVideoRecorder(nullptr);
    capture.setWebVideoRecordingID(std::nullopt);
    capture.setStillCaptureFlyout(std::nullopt);
    capture.setCaptureFeedback(std::nullopt);
    capture.setStillCaptureFlyoutProgress(0);
}

} // namespace

namespace sarn {

QMap<QString, SarnControlValue> firstControlValues(const QList<SarnControl> &controls)
{
    QMap<QString, SarnControlValue> values;
    for (const SarnControl &control : controls) {
        if (!values.contains(control.key))
            values.insert(control.key, control.value);
    }
    return values;
}

std::optional<QImage> embeddedPreviewImage(const SarnDocument &document)
{
    auto data = SarnPreview::fromDocument(document).imageData;
    if (!data)
        return std::nullopt;
    QBuffer buffer(&*data);
    QImageReader reader(&buffer);
    // The image comes from the document: refuse sizes no cover needs.
    reader.setAllocationLimit(128);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace sarn

bool DocumentFileFlows::loadDocument(const QUrl &url, const SarnDocumentSource &source,
                                     const std::optional<QString> &titleOverride,
                                     const std::optional<SarnOpenedPreviewMediaState> &openedMedia,
                                     bool keepDiscardedEdits)
{
    cancelPreviewMediaBackfill();
    m_state.setPreviewBackfillCandidate(std::nullopt);
    if (m_hooks.resetVideoRecording)
        m_hooks.resetVideoRecording();

    std::optional<SarnDocument> read;
    try {
        read = SarnDocument::load(url, source, titleOverride);
    } catch (const std::exception &error) {
        // The edits were dropped only in exchange for the new document: without it they stay.
        if (keepDiscardedEdits && m_state.currentDocument()) {
            m_state.runtime().setIsDocumentDirty(true);
            m_notice.presentError(error);
            return false;
        }
        resetDocumentState(SarnDocumentReset::Failure);
        m_notice.presentError(error);
        return false;
    }
    const SarnDocument &document = *read;

    const QUuid loadID = QUuid::createUuid();
    m_preferences.setGridIsVisible(false);
    m_state.setIsGridOptionsPresented(false);
    m_state.setCurrentDocument(document);
    applyDocumentState(document, {false, !isStandaloneMode(), !isStandaloneMode(), loadID});
    m_state.setPreviewBackfillCandidate(
        sarn::makePreviewBackfillCandidate(isStandaloneMode(), document, loadID, openedMedia));
    m_notice.clearErrorNotice();
    const bool isLocal = document.source.kind() == SarnDocumentSource::Kind::Local;
    if (isLocal && !isStandaloneMode())
        sarn::recordRecentSarnFile(document.url, document.displayName, now(),
                                   m_preferences.settings());
    Q_EMIT documentLoaded(!isLocal);
    return true;
}

void DocumentFileFlows::applyDocumentState(const SarnDocument &document,
                                           const SarnDocumentStateOptions &options)
{
    EditorRuntime &runtime = m_state.runtime();
    CaptureRecordingController &capture = m_state.captureRecording();
    const SarnSessionMetadata &session = document.session;

    m_state.setPreviewLoadID(options.loadID);
    m_state.setIsPreviewLoading(true);
    m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::HiddenBelow);
    startPreviewLoadTimeout(options.loadID);
    m_state.setDocumentBase64(QString::fromLatin1(document.rendererPayload()));
    runtime.setSelectedAspectRatio(sarn::normalizedAspectRatio(session.ratio));
    m_state.setPreviewAspectRatio(sarn::aspectRatioValue(session.ratio));
    m_state.setSelectedRenderResolution(session.resolution);
    m_state.setMeasuredRenderSize(session.resolution.customOutputSize());
    m_state.setMeasuredRenderFramesPerSecond(60);
    m_state.setIsResolutionPopoverPresented(false);
    runtime.setAssetState(session.assets);
    runtime.setAssetUpdate(std::nullopt);
    runtime.setAssetPlaybackUpdate(std::nullopt);
    runtime.setWebcamState(SarnWebcamState(session.webcam));
    runtime.setWebcamCommand(std::nullopt);
    runtime.setTypographyState(session.typography);
    runtime.setTypographyUpdate(std::nullopt);
    runtime.setTypographyFontInventory(SarnTypographyFontInventory::empty());
    runtime.setOverlayState(session.overlays);
    runtime.setOverlayUpdate(std::nullopt);
    runtime.setOverlayCommand(std::nullopt);
    ProjectorUpdateScheduler(runtime, m_clock).reset();
    runtime.setIsLoadingTypographyFonts(false);
    runtime.setIsLoadingAssets(false);
    runtime.setIsUpdatingSarn(false);
    runtime.setUpdatePrompt(QString());
    runtime.setUpdateErrorMessage(std::nullopt);
    resetCaptureSession(capture, sarn::embeddedPreviewImage(document));
    ControlUpdateBatcher(runtime, m_clock).reset();
    runtime.setControlValues(sarn::firstControlValues(session.controls));
    m_state.setControlLayout(session.controlLayout);
    runtime.setControlUpdate(std::nullopt);
    runtime.setControlActionUpdate(std::nullopt);
    runtime.setExpandedSidebarCardIDs({});
    runtime.setSidebarDragExpandedCardSnapshot(std::nullopt);
    m_state.undoModel().reset();
    m_cleanDocumentSnapshot =
        options.isDirty ? std::nullopt : std::optional(sarn::makeDocumentDirtySnapshot(m_state));
    runtime.setIsDocumentDirty(options.isDirty);
    SidebarDragEndScheduler(runtime, m_clock).cancel();
    SidebarDragEndScheduler::clearSidebarDragState(runtime);
    m_state.setReloadID(QUuid::createUuid());
    if (options.openSidebar) {
        m_state.setIsSidebarPinnedOpen(true);
        runtime.setCollapseAllSectionsID(QUuid::createUuid());
    }
    m_state.setIsSidebarPeeking(false);
    if (options.exitFullscreen)
        m_state.setIsSarnFullscreen(false);
}

void DocumentFileFlows::resetDocumentState(SarnDocumentReset reset)
{
    EditorRuntime &runtime = m_state.runtime();
    CaptureRecordingController &capture = m_state.captureRecording();
    const bool failure = reset == SarnDocumentReset::Failure;

    if (!failure)
        m_state.docInfoEditor().setIsDocumentInfoPopoverPresented(false);
    m_state.setCurrentDocument(std::nullopt);
    m_state.setDocumentBase64(std::nullopt);
    if (failure)
        m_state.setPreviewBackfillCandidate(std::nullopt);
    runtime.setSelectedAspectRatio(std::nullopt);
    m_state.setPreviewAspectRatio(std::nullopt);
    m_state.setMeasuredRenderSize(std::nullopt);
    m_state.setSelectedRenderResolution(SarnRenderResolution::defaultValue());
    m_state.setMeasuredRenderFramesPerSecond(60);
    m_state.setIsResolutionPopoverPresented(false);
    runtime.setAssetState(SarnAssetState::defaultState());
    runtime.setAssetUpdate(std::nullopt);
    runtime.setAssetPlaybackUpdate(std::nullopt);
    runtime.setWebcamState(SarnWebcamState::defaultState());
    runtime.setWebcamCommand(std::nullopt);
    runtime.setTypographyState(SarnTypographyState::defaultState());
    runtime.setTypographyUpdate(std::nullopt);
    runtime.setTypographyFontInventory(SarnTypographyFontInventory::empty());
    runtime.setOverlayState(SarnOverlayState::defaultState());
    runtime.setOverlayUpdate(std::nullopt);
    runtime.setOverlayCommand(std::nullopt);
    ProjectorUpdateScheduler(runtime, m_clock).reset();
    runtime.setIsLoadingTypographyFonts(false);
    if (failure) {
        runtime.setIsLoadingAssets(false);
        runtime.setIsUpdatingSarn(false);
        runtime.setUpdatePrompt(QString());
        runtime.setUpdateErrorMessage(std::nullopt);
    }
    resetCaptureSession(capture, std::nullopt);
    ControlUpdateBatcher(runtime, m_clock).reset();
    runtime.setControlValues({});
    m_state.setControlLayout(SarnControlLayout::empty());
    runtime.setControlUpdate(std::nullopt);
    runtime.setControlActionUpdate(std::nullopt);
    m_cleanDocumentSnapshot.reset();
    m_state.undoModel().reset();
    runtime.setIsDocumentDirty(false);
    SidebarDragEndScheduler(runtime, m_clock).cancel();
    SidebarDragEndScheduler::clearSidebarDragState(runtime);
    if (failure) {
        m_state.setReloadID(QUuid::createUuid());
    } else {
        m_state.setIsSidebarPinnedOpen(true);
        m_state.setIsSidebarPeeking(false);
    }
    m_state.setIsSarnFullscreen(false);
    cancelLoadTimeout();
    m_state.setPreviewLoadID(QUuid::createUuid());
    m_state.setIsPreviewLoading(false);
    m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::HiddenBelow);
}

void DocumentFileFlows::cancelLoadTimeout()
{
    if (m_loadTimeoutToken)
        m_clock.cancel(*m_loadTimeoutToken);
    m_loadTimeoutToken.reset();
}

void DocumentFileFlows::startPreviewLoadTimeout(const QUuid &loadID)
{
    cancelLoadTimeout();
    m_loadTimeoutToken = m_clock.schedule(previewLoadTimeout, this, [this, loadID] {
        m_loadTimeoutToken.reset();
        if (m_state.previewLoadID() != loadID || !m_state.isPreviewLoading())
            return;
        m_state.setIsPreviewLoading(false);
        m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::Visible);
        m_notice.presentErrorNotice(u"This Sarn took too long to render. The file opened, but the "
                                    u"preview runtime did not finish loading."_s);
    });
}

void DocumentFileFlows::handleDocumentRendered(const QUuid &loadID)
{
    if (loadID != m_state.previewLoadID())
        return;
    cancelLoadTimeout();
    m_state.setIsPreviewLoading(false);
    m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::Visible);
    // The renderer receives the assets again once the document stands.
    const SarnAssetState &assets = m_state.runtime().assetState();
    if (!assets.isEmpty())
        m_state.runtime().setAssetUpdate(SarnAssetUpdate(assets));
    startPreviewBackfillIfNeeded(loadID);
}

void DocumentFileFlows::handleDocumentLoadFailed(const QUuid &loadID, const QString &message)
{
    if (loadID != m_state.previewLoadID())
        return;
    cancelLoadTimeout();
    m_state.setIsPreviewLoading(false);
    m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::Visible);
    m_notice.presentErrorNotice(message);
}

void DocumentFileFlows::handleRendererProcessEnded()
{
    const std::optional<SarnDocument> &current = m_state.currentDocument();
    if (!current)
        return;
    if (m_recoveryLoadID == m_state.previewLoadID()) {
        cancelLoadTimeout();
        m_state.setIsPreviewLoading(false);
        m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::Visible);
        m_notice.presentErrorNotice(
            u"The preview stopped unexpectedly again. Reload the Sarn to try once more."_s);
        return;
    }
    QByteArray payload;
    try {
        payload = documentWithCurrentState(*current).rendererPayload();
    } catch (const std::exception &error) {
        m_notice.presentError(error);
        return;
    }
    const QUuid loadID = QUuid::createUuid();
    m_recoveryLoadID = loadID;
    m_state.setPreviewLoadID(loadID);
    m_state.setIsPreviewLoading(true);
    startPreviewLoadTimeout(loadID);
    m_state.setDocumentBase64(QString::fromLatin1(payload));
    m_state.setReloadID(QUuid::createUuid());
    m_notice.presentErrorNotice(u"The preview stopped unexpectedly and was loaded again."_s);
}

void DocumentFileFlows::startPreviewBackfillIfNeeded(const QUuid &loadID)
{
    const auto candidate = m_state.previewBackfillCandidate();
    if (!candidate || candidate->loadID != loadID || !candidate->needsBackfill())
        return;
    m_state.setPreviewBackfillCandidate(std::nullopt);
    if (m_hooks.startPreviewBackfill)
        m_hooks.startPreviewBackfill(*candidate);
}

void DocumentFileFlows::cancelPreviewMediaBackfill()
{
    AccountSaveCoordinator &coordinator = m_state.accountSaveCoordinator();
    if (coordinator.isSavingMySarn())
        return;
    if (m_hooks.cancelPreviewBackfillTask)
        m_hooks.cancelPreviewBackfillTask();
    m_state.setPreviewBackfillCandidate(std::nullopt);
    if (const auto cover = coordinator.accountCoverCapture()) {
        coordinator.setAccountCoverCapture(nullptr);
        cover->resume(std::nullopt);
    }
    if (const auto video = coordinator.accountVideoCapture()) {
        coordinator.setAccountVideoCapture(nullptr);
        video->resume(std::nullopt);
        QFile::remove(video->outputURL().toLocalFile());
    }
    coordinator.clearProgressPhase();
}

void DocumentFileFlows::loadEmbeddedStandaloneDocument()
{
    if (!isStandaloneMode() || m_state.hasLoadedStandaloneDocument())
        return;
    m_state.setHasLoadedStandaloneDocument(true);
    const auto url = m_environment.embeddedDocumentURL
                         ? m_environment.embeddedDocumentURL()
                         : SarnStandaloneRuntime::embeddedDocumentURL();
    if (!url) {
        m_notice.presentErrorNotice(u"This standalone app is missing its embedded Sarn."_s);
        return;
    }
    loadDocument(*url, SarnDocumentSource::local());
    if (!m_state.currentDocument())
        return;
    SarnMainWindowSettings settings;
    settings.standaloneConfiguration = m_environment.standaloneConfiguration;
    m_state.setIsSidebarPinnedOpen(settings.launchesInEditorLayout());
    m_state.setIsToolbarHotspotActive(false);
    m_state.setIsSarnFullscreen(settings.startsFullscreen());
}

SarnDocument DocumentFileFlows::documentWithCurrentState(const SarnDocument &document) const
{
    if (!m_state.runtime().isDocumentDirty())
        return document;
    return document.withText(documentTextWithCurrentState(document));
}

void DocumentFileFlows::returnToHome()
{
    if (isStandaloneMode())
        return;
    QPointer<DocumentFileFlows> self(this);
    confirmSaveChanges([self](bool) {
        if (self)
            self->closeDocumentAnimated();
    });
}

void DocumentFileFlows::closeDocumentAnimated()
{
    playSuccessFeedback();
    m_notice.clearErrorNotice();
    if (m_hooks.resetVideoRecording)
        m_hooks.resetVideoRecording();
    closeDocument();
    m_state.setReloadID(QUuid::createUuid());
}

void DocumentFileFlows::closeDocument()
{
    resetDocumentState(SarnDocumentReset::Close);
}
