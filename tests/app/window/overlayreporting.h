// The page's overlay interface reports as a test makes them, through the window's own handling.
#pragma once

#include <app/window/canvaspresswatch.h>
#include <app/window/mainwindowstate.h>

#include <QPointF>

namespace sarn::test {

// The selection as it stands, hung from the rectangle given.
inline void reportOverlayAnchor(MainWindowState &state,
                                const SarnOverlayUIRuntimeEvent::AnchorRect &rect)
{
    SarnOverlayUIRuntimeEvent event;
    event.selectedOverlayID = state.session().overlaySelection().id;
    event.selectedOverlayKind = state.session().overlaySelection().kind;
    event.reason = QStringLiteral("ui");
    event.anchorRect = rect;
    state.overlayPopovers().handleInterfaceReport(event, QPointF());
}

// Presses the user made: each lets one page report open a menu.
class PressesByHand : public SecondaryPressSource
{
public:
    void press() { ++m_pending; }
    bool takeRecentSecondaryPress() override
    {
        if (m_pending == 0)
            return false;
        --m_pending;
        return true;
    }

private:
    int m_pending = 0;
};

// A right click on the target's layer, at the pointer given: the user's press, then the page's
// report of it.
inline void reportContextMenu(MainWindowState &state,
                              const SarnOverlayUIRuntimeEvent::ContextTarget &target,
                              const QPointF &pointer)
{
    OverlayPopovers &popovers = state.overlayPopovers();
    SecondaryPressSource *const watch = popovers.secondaryPresses();
    PressesByHand hand;
    hand.press();
    popovers.setSecondaryPresses(&hand);
    SarnOverlayUIRuntimeEvent event;
    event.selectedOverlayID = target.id;
    event.selectedOverlayKind = target.selectKind;
    event.openPanel = QStringLiteral("context");
    event.reason = QStringLiteral("context");
    event.contextTarget = target;
    popovers.handleInterfaceReport(event, pointer);
    popovers.setSecondaryPresses(watch);
}

// The page's report of a text's words as they stand while they are typed on the canvas (with
// the text selected), or, without words, that the typing ended.
inline void reportCanvasTyping(MainWindowState &state, const QString &overlayID,
                               const std::optional<QString> &words)
{
    SarnOverlayUIRuntimeEvent event;
    event.selectedOverlayID = overlayID;
    event.selectedOverlayKind = QStringLiteral("text");
    event.reason = words ? QStringLiteral("typing") : QStringLiteral("typed");
    if (words)
        event.editingText = SarnOverlayUIRuntimeEvent::EditingText{overlayID, *words};
    state.overlayPopovers().handleInterfaceReport(event, QPointF());
}

} // namespace sarn::test
