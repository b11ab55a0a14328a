// The page's overlay interface reports reaching the window: a selection, panel or menu request
// becomes the window's popovers and the session's selection. (A canvas edit goes to the session
// itself: EditorSession::handleOverlayReport.)
#pragma once

#include <document/overlaymessages.h>

#include <QPointF>
#include <QUuid>

class MainWindowState;

namespace sarn {

// A context menu for a target takes a new request and the pointer's screen location.
void applyCanvasOverlayUIReport(MainWindowState &state, const SarnOverlayUIRuntimeEvent &event,
                                const QPointF &pointerScreenLocation);

} // namespace sarn
