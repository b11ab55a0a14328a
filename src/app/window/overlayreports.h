// The page's overlay reports reaching the window: a canvas edit becomes the open document's
// overlay state, a selection, panel or menu request the window's popovers and selection.
#pragma once

#include <document/overlaymessages.h>

#include <QPointF>
#include <QUuid>

class EditorOverlays;
class MainWindowState;

namespace sarn {

// Applied only when it was made on the document load the window shows (a report of the document
// before would land in the one after it), as one undo step unless the page calls it a sync.
void applyCanvasOverlayReport(const MainWindowState &state, EditorOverlays &overlays,
                              const SarnOverlayRuntimeEvent &event, const QUuid &loadID);

// A context menu for a target takes a new request and the pointer's screen location.
void applyCanvasOverlayUIReport(MainWindowState &state, const SarnOverlayUIRuntimeEvent &event,
                                const QPointF &pointerScreenLocation);

} // namespace sarn
