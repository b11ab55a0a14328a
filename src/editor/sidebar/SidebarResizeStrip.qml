import QtQuick
import Sarn.Sidebar

// The strip over the panel's inner edge: hover, drag to resize, double click for the default
// width. Movements are measured in scene coordinates, since the strip moves with the width.
MouseArea {
    id: strip
    objectName: "resizeStrip"

    required property SidebarPanelModel panelModel
    property real pressSceneX: 0

    width: panelModel.resizeStripWidth
    hoverEnabled: true
    preventStealing: true
    cursorShape: Qt.SizeHorCursor
    Accessible.ignored: true

    onContainsMouseChanged: panelModel.setResizeHovering(containsMouse)
    onPressed: mouse => pressSceneX = mapToItem(null, mouse.x, mouse.y).x
    onPositionChanged: mouse => {
        if (pressed)
            panelModel.resizeDragChanged(mapToItem(null, mouse.x, mouse.y).x - pressSceneX)
    }
    onReleased: panelModel.resizeDragEnded()
    onCanceled: panelModel.resizeDragEnded()
    onDoubleClicked: panelModel.resizeDoubleClicked()
}
