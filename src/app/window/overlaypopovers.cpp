#include "overlaypopovers.h"

#include "canvaspresswatch.h"
#include "windowlog.h"

#include <editor/session/currentsession.h>
#include <runtime/renderer/renderercoordinator.h>

#include <QCursor>

#include <utility>

OverlayPopovers::OverlayPopovers(CurrentSession &current, QObject *parent)
    : QObject(parent)
    , m_current(current)
{}

void OverlayPopovers::listenTo(const RendererCoordinator &page)
{
    connect(&page, &RendererCoordinator::overlayUIEvent, this,
            [this](const SarnOverlayUIRuntimeEvent &event) {
                handleInterfaceReport(event, QCursor::pos());
            });
}

void OverlayPopovers::handleInterfaceReport(const SarnOverlayUIRuntimeEvent &event,
                                            const QPointF &pointerScreenLocation)
{
    SarnOverlayUIRuntimeEvent checked = event;
    const bool opensMenu = SarnOverlayUIPresentation::requestsContextMenu(event);
    if (opensMenu && !(m_presses && m_presses->takeRecentSecondaryPress())) {
        // A report the user's hand did not make: its selection stands, no menu opens.
        qCInfo(lcWindow) << "the page asked for a context menu the user did not ask for";
        checked.openPanel.reset();
        checked.contextTarget.reset();
        Q_EMIT contextMenuRefused();
    }
    EditorSession &session = m_current.session();
    SarnOverlayUIPresentation now = m_presentation;
    now.selectedNativeOverlayID = session.overlaySelection().id;
    now.selectedNativeOverlayKind = session.overlaySelection().kind;
    const SarnOverlayUIPresentation next = now.handlingEvent(checked, pointerScreenLocation);
    session.setOverlaySelection({next.selectedNativeOverlayID, next.selectedNativeOverlayKind});
    store(next);
    if (SarnOverlayUIPresentation::requestsContextMenu(checked))
        Q_EMIT contextMenuRequested();
    Q_EMIT interfaceReported(checked);
}

void OverlayPopovers::closeAll()
{
    store(m_presentation.closingPopovers());
}

void OverlayPopovers::closeContextMenu()
{
    SarnOverlayUIPresentation next = m_presentation;
    next.nativeOverlayContextTarget.reset();
    next.nativeOverlayContextMenuScreenPoint.reset();
    store(next);
}

void OverlayPopovers::setOptionsPresented(bool presented)
{
    SarnOverlayUIPresentation next = m_presentation;
    next.isOverlayOptionsPopoverPresented = presented;
    store(next);
}

void OverlayPopovers::setLayersPresented(bool presented)
{
    SarnOverlayUIPresentation next = m_presentation;
    next.isOverlayLayersPopoverPresented = presented;
    store(next);
}

void OverlayPopovers::setEffectsPresented(bool presented)
{
    SarnOverlayUIPresentation next = m_presentation;
    next.isPostEffectsPopoverPresented = presented;
    store(next);
}

void OverlayPopovers::setToolbarExpanded(bool expanded)
{
    if (expanded == m_isToolbarExpanded)
        return;
    m_isToolbarExpanded = expanded;
    Q_EMIT toolbarChanged();
    if (!expanded) {
        SarnOverlayUIPresentation next = m_presentation;
        next.isOverlayLayersPopoverPresented = false;
        next.isPostEffectsPopoverPresented = false;
        store(next);
    }
}

void OverlayPopovers::layerChosen()
{
    SarnOverlayUIPresentation next = m_presentation;
    next.isOverlayOptionsPopoverPresented = false;
    next.nativeOverlayContextMenuScreenPoint.reset();
    store(next);
}

void OverlayPopovers::layerLocked(const QString &id)
{
    if (m_current.session().overlaySelection().id != id)
        return;
    SarnOverlayUIPresentation next = m_presentation;
    next.isOverlayOptionsPopoverPresented = false;
    next.nativeOverlayContextTarget.reset();
    next.nativeOverlayContextMenuScreenPoint.reset();
    store(next);
}

void OverlayPopovers::store(const SarnOverlayUIPresentation &next)
{
    SarnOverlayUIPresentation kept = next;
    kept.selectedNativeOverlayID.reset();
    kept.selectedNativeOverlayKind.reset();
    const SarnOverlayUIPresentation before = std::exchange(m_presentation, kept);
    if (before.isOverlayOptionsPopoverPresented != kept.isOverlayOptionsPopoverPresented ||
        before.nativeOverlayPopoverAnchorRect != kept.nativeOverlayPopoverAnchorRect)
        Q_EMIT optionsChanged();
    if (before.isOverlayLayersPopoverPresented != kept.isOverlayLayersPopoverPresented ||
        before.isPostEffectsPopoverPresented != kept.isPostEffectsPopoverPresented) {
        // A popover asked for from elsewhere (the canvas, a command) hangs from its button:
        // the tools come out for it.
        if (kept.isOverlayLayersPopoverPresented || kept.isPostEffectsPopoverPresented)
            m_isToolbarExpanded = true;
        Q_EMIT toolbarChanged();
    }
    if (before.nativeOverlayContextTarget != kept.nativeOverlayContextTarget ||
        before.nativeOverlayContextMenuScreenPoint != kept.nativeOverlayContextMenuScreenPoint)
        Q_EMIT contextMenuChanged();
}
