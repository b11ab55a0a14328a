#include "overlayreports.h"

#include "canvasgeometry.h"
#include "mainwindowstate.h"

namespace sarn {

void applyCanvasOverlayUIReport(MainWindowState &state, const SarnOverlayUIRuntimeEvent &event,
                                const QPointF &pointerScreenLocation)
{
    SarnOverlayUIPresentation::fromWindowState(state)
        .handlingEvent(event, QUuid::createUuid(), pointerScreenLocation)
        .storeInto(state);
}

} // namespace sarn
