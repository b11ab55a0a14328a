#include "overlayreports.h"

#include "canvasgeometry.h"
#include "editoroverlays.h"
#include "mainwindowstate.h"

namespace sarn {

void applyCanvasOverlayReport(const MainWindowState &state, EditorOverlays &overlays,
                              const SarnOverlayRuntimeEvent &event, const QUuid &loadID)
{
    if (!state.currentDocument() || loadID.isNull() || loadID != state.previewLoadID())
        return;
    overlays.applyOverlayStateFromRenderer(event);
}

void applyCanvasOverlayUIReport(MainWindowState &state, const SarnOverlayUIRuntimeEvent &event,
                                const QPointF &pointerScreenLocation)
{
    SarnOverlayUIPresentation::fromWindowState(state)
        .handlingEvent(event, QUuid::createUuid(), pointerScreenLocation)
        .storeInto(state);
}

} // namespace sarn
