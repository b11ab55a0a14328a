#include "mainwindowstate.h"

#include "editorsession.h"

#include <runtime/documentinfoeditor.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <runtime/observedstore.h>

#include <utility>

MainWindowState::MainWindowState(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_session(std::make_unique<EditorSession>(clock))
    , m_docInfoEditor(new DocumentInfoEditor(this))
{}

MainWindowState::~MainWindowState() = default;

EditorRuntime &MainWindowState::runtime() const
{
    return m_session->runtime();
}

EditorUndoModel &MainWindowState::undoModel() const
{
    return m_session->undoModel();
}

void MainWindowState::replaceSession(std::unique_ptr<EditorSession> session)
{
    Q_ASSERT(session);
    // The old session lives until everyone has moved to the new one.
    const std::unique_ptr<EditorSession> previous = std::exchange(m_session, std::move(session));
    Q_EMIT sessionChanged();
}

void MainWindowState::setCurrentDocument(const std::optional<SarnDocument> &value)
{
    if (sarn::storeIfChanged(m_currentDocument, value))
        Q_EMIT currentDocumentChanged();
}

void MainWindowState::setDocumentBase64(const std::optional<QByteArray> &value)
{
    if (sarn::storeIfChanged(m_documentBase64, value))
        Q_EMIT documentBase64Changed();
}

void MainWindowState::setReloadID(const QUuid &value)
{
    if (sarn::storeIfChanged(m_reloadID, value))
        Q_EMIT reloadIDChanged();
}

void MainWindowState::setPreviewLoadID(const QUuid &value)
{
    if (sarn::storeIfChanged(m_previewLoadID, value))
        Q_EMIT previewLoadIDChanged();
}

void MainWindowState::setPreviewPresentationPhase(const SarnPreviewPresentationPhase &value)
{
    if (sarn::storeIfChanged(m_previewPresentationPhase, value))
        Q_EMIT previewPresentationPhaseChanged();
}

void MainWindowState::setIsPreviewLoading(bool value)
{
    if (sarn::storeIfChanged(m_isPreviewLoading, value))
        Q_EMIT isPreviewLoadingChanged();
}

void MainWindowState::setControlLayout(const SarnControlLayout &value)
{
    if (sarn::storeIfChanged(m_controlLayout, value))
        Q_EMIT controlLayoutChanged();
}

void MainWindowState::setIsDropTargeted(bool value)
{
    if (sarn::storeIfChanged(m_isDropTargeted, value))
        Q_EMIT isDropTargetedChanged();
}

void MainWindowState::setIsSidebarPinnedOpen(bool value)
{
    if (sarn::storeIfChanged(m_isSidebarPinnedOpen, value))
        Q_EMIT isSidebarPinnedOpenChanged();
}

void MainWindowState::setIsSidebarPeeking(bool value)
{
    if (sarn::storeIfChanged(m_isSidebarPeeking, value))
        Q_EMIT isSidebarPeekingChanged();
}

void MainWindowState::setIsToolbarHotspotActive(bool value)
{
    if (sarn::storeIfChanged(m_isToolbarHotspotActive, value))
        Q_EMIT isToolbarHotspotActiveChanged();
}

void MainWindowState::setIsSarnFullscreen(bool value)
{
    if (sarn::storeIfChanged(m_isSarnFullscreen, value))
        Q_EMIT isSarnFullscreenChanged();
}

void MainWindowState::setIsWindowFullScreen(bool value)
{
    if (sarn::storeIfChanged(m_isWindowFullScreen, value))
        Q_EMIT isWindowFullScreenChanged();
}

void MainWindowState::setHasLoadedStandaloneDocument(bool value)
{
    if (sarn::storeIfChanged(m_hasLoadedStandaloneDocument, value))
        Q_EMIT hasLoadedStandaloneDocumentChanged();
}

void MainWindowState::setIsGridOptionsPresented(bool value)
{
    if (sarn::storeIfChanged(m_isGridOptionsPresented, value))
        Q_EMIT isGridOptionsPresentedChanged();
}

void MainWindowState::setPreviewAspectRatio(const std::optional<double> &value)
{
    if (sarn::storeIfChanged(m_previewAspectRatio, value))
        Q_EMIT previewAspectRatioChanged();
}

void MainWindowState::setIsAspectRatioTransitioning(bool value)
{
    if (sarn::storeIfChanged(m_isAspectRatioTransitioning, value))
        Q_EMIT isAspectRatioTransitioningChanged();
}

void MainWindowState::setSelectedRenderResolution(const SarnRenderResolution &value)
{
    if (sarn::storeIfChanged(m_selectedRenderResolution, value))
        Q_EMIT selectedRenderResolutionChanged();
}

void MainWindowState::setMeasuredRenderSize(const std::optional<SarnRenderSize> &value)
{
    if (sarn::storeIfChanged(m_measuredRenderSize, value))
        Q_EMIT measuredRenderSizeChanged();
}

void MainWindowState::setMeasuredRenderFramesPerSecond(int value)
{
    if (sarn::storeIfChanged(m_measuredRenderFramesPerSecond, value))
        Q_EMIT measuredRenderFramesPerSecondChanged();
}

void MainWindowState::setIsResolutionPopoverPresented(bool value)
{
    if (sarn::storeIfChanged(m_isResolutionPopoverPresented, value))
        Q_EMIT isResolutionPopoverPresentedChanged();
}

void MainWindowState::setIsOverlayLayersPopoverPresented(bool value)
{
    if (sarn::storeIfChanged(m_isOverlayLayersPopoverPresented, value))
        Q_EMIT isOverlayLayersPopoverPresentedChanged();
}

void MainWindowState::setIsPostEffectsPopoverPresented(bool value)
{
    if (sarn::storeIfChanged(m_isPostEffectsPopoverPresented, value))
        Q_EMIT isPostEffectsPopoverPresentedChanged();
}

void MainWindowState::setIsOverlayToolbarExpanded(bool value)
{
    if (sarn::storeIfChanged(m_isOverlayToolbarExpanded, value))
        Q_EMIT isOverlayToolbarExpandedChanged();
}

void MainWindowState::setIsOverlayOptionsPopoverPresented(bool value)
{
    if (sarn::storeIfChanged(m_isOverlayOptionsPopoverPresented, value))
        Q_EMIT isOverlayOptionsPopoverPresentedChanged();
}

void MainWindowState::setSelectedNativeOverlayID(const std::optional<QString> &value)
{
    if (sarn::storeIfChanged(m_selectedNativeOverlayID, value))
        Q_EMIT selectedNativeOverlayIDChanged();
}

void MainWindowState::setSelectedNativeOverlayKind(const std::optional<QString> &value)
{
    if (sarn::storeIfChanged(m_selectedNativeOverlayKind, value))
        Q_EMIT selectedNativeOverlayKindChanged();
}

void MainWindowState::setNativeOverlayPopoverAnchorRect(
    const std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> &value)
{
    if (sarn::storeIfChanged(m_nativeOverlayPopoverAnchorRect, value))
        Q_EMIT nativeOverlayPopoverAnchorRectChanged();
}

void MainWindowState::setNativeOverlayContextTarget(
    const std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> &value)
{
    if (sarn::storeIfChanged(m_nativeOverlayContextTarget, value))
        Q_EMIT nativeOverlayContextTargetChanged();
}

void MainWindowState::setNativeOverlayContextMenuRequestID(const std::optional<QUuid> &value)
{
    if (sarn::storeIfChanged(m_nativeOverlayContextMenuRequestID, value))
        Q_EMIT nativeOverlayContextMenuRequestIDChanged();
}

void MainWindowState::setNativeOverlayContextMenuScreenPoint(const std::optional<QPointF> &value)
{
    if (sarn::storeIfChanged(m_nativeOverlayContextMenuScreenPoint, value))
        Q_EMIT nativeOverlayContextMenuScreenPointChanged();
}
