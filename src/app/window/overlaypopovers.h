// The overlay popovers hanging from the window: the floating options panel of the selected
// overlay and where it hangs, the layers and post-effects popovers with the overlay toolbar that
// holds them, and the canvas context menu. This object is the only one that writes them: the
// page's interface reports, the tools and panels and every dismissal ask it. A context menu the
// page asks for is an event (contextMenuRequested), never a stored request.
#pragma once

#include "canvasgeometry.h"

#include <document/overlaymessages.h>

#include <QObject>
#include <QPointF>

#include <optional>

class CurrentSession;
class RendererCoordinator;
class SecondaryPressSource;

class OverlayPopovers : public QObject
{
    Q_OBJECT

public:
    // The selection is the open session's.
    explicit OverlayPopovers(CurrentSession &current, QObject *parent = nullptr);

    bool isOptionsPresented() const { return m_presentation.isOverlayOptionsPopoverPresented; }
    bool isLayersPresented() const { return m_presentation.isOverlayLayersPopoverPresented; }
    bool isEffectsPresented() const { return m_presentation.isPostEffectsPopoverPresented; }
    bool isToolbarExpanded() const { return m_isToolbarExpanded; }
    const std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> &anchorRect() const
    {
        return m_presentation.nativeOverlayPopoverAnchorRect;
    }
    const std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> &contextTarget() const
    {
        return m_presentation.nativeOverlayContextTarget;
    }
    const std::optional<QPointF> &contextMenuScreenPoint() const
    {
        return m_presentation.nativeOverlayContextMenuScreenPoint;
    }

    // The real presses a context menu waits for; none: the page opens no menu. It must outlive
    // the popovers, or be set to null first.
    void setSecondaryPresses(SecondaryPressSource *presses) { m_presses = presses; }
    SecondaryPressSource *secondaryPresses() const { return m_presses; }
    // The page's interface report: the selection, a panel it opens or closes, a context menu.
    // A context menu opens only right after the user's own secondary press on the canvas.
    void handleInterfaceReport(const SarnOverlayUIRuntimeEvent &event,
                               const QPointF &pointerScreenLocation);
    // The page's interface reports arrive here, at the pointer's place when each comes.
    void listenTo(const RendererCoordinator &page);
    // Every popover closed and the context menu cleared; the selection stays.
    void closeAll();
    // Only the context menu cleared (its item was chosen).
    void closeContextMenu();
    void setOptionsPresented(bool presented);
    // A popover shown from anywhere brings the toolbar it hangs from out with it.
    void setLayersPresented(bool presented);
    void setEffectsPresented(bool presented);
    // Collapsing the toolbar closes both its popovers.
    void setToolbarExpanded(bool expanded);
    // A layer chosen in the list: its options are not shown, and no menu stays.
    void layerChosen();
    // A layer locked: it can no longer be selected, nor its panel and menu stay.
    void layerLocked(const QString &id);

Q_SIGNALS:
    void optionsChanged();
    void toolbarChanged();
    void contextMenuChanged();
    // The page asked for the context menu of contextTarget() at contextMenuScreenPoint().
    void contextMenuRequested();
    // The page asked for a context menu with no press of the user's: none opened.
    void contextMenuRefused();
    // A report of the page's interface was taken in: what else it tells (the words of a text
    // typed on the canvas) is for others to follow.
    void interfaceReported(const SarnOverlayUIRuntimeEvent &event);

private:
    void store(const SarnOverlayUIPresentation &next);

    CurrentSession &m_current;
    SecondaryPressSource *m_presses = nullptr;
    // Without the selection, which is the session's.
    SarnOverlayUIPresentation m_presentation;
    bool m_isToolbarExpanded = false;
};
