#include "mainwindowstate.h"

#include <editor/session/currentsession.h>
#include <runtime/documentinfoeditor.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <runtime/observedstore.h>

MainWindowState::MainWindowState(const SarnSessionEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_current(new CurrentSession(environment, this))
    , m_docInfoEditor(new DocumentInfoEditor(this))
{}

MainWindowState::~MainWindowState() = default;

EditorSession &MainWindowState::session() const
{
    return m_current->session();
}

EditorRuntime &MainWindowState::runtime() const
{
    return session().runtime();
}

EditorUndoModel &MainWindowState::undoModel() const
{
    return session().undoModel();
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

void MainWindowState::setIsGridOptionsPresented(bool value)
{
    if (sarn::storeIfChanged(m_isGridOptionsPresented, value))
        Q_EMIT isGridOptionsPresentedChanged();
}

void MainWindowState::setIsAspectRatioTransitioning(bool value)
{
    if (sarn::storeIfChanged(m_isAspectRatioTransitioning, value))
        Q_EMIT isAspectRatioTransitioningChanged();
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
