import QtQuick
import Sarn.Viewer

// Delete and Backspace remove the selected overlay. Off while none can go, and while words are
// typed on the canvas (the keys are the typing's then; a text field takes them itself). The window
// holds one, and so does the layers popover, which keeps the window's shortcuts from reaching it
// while it is open; only the open one is on, so the keys are never claimed twice.
Shortcut {
    required property OverlayTools tools
    property bool active: true

    sequences: [StandardKey.Delete, "Backspace"]
    enabled: active && tools.canDeleteSelection
    context: Qt.WindowShortcut
    onActivated: tools.deleteSelection()
}
