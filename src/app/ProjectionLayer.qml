import QtQuick
import Sarn.Chrome
import Sarn.Viewer

// What projection mode lays over the editor: black, the surfaces drawn from the canvas picture
// (the canvas stays at its own aspect ratio beneath), the editor's grid over the whole layer (the
// projection's page is as large as the layer), the surface editor over the projection canvas
// (while the handles show) and the delete keys, which remove the selected surface whether the
// handles show or not (not with Ctrl, which belongs to the menus; not in an exported package,
// which edits through the handles only).
Item {
    id: layer

    required property ProjectionMode projection
    required property CanvasPictureFeed pictureFeed
    required property GridBadge grid
    required property bool showsGrid
    readonly property ProjectorSurfaceEditor editor: projection.editor
    // Read again whenever the state changes, as the ratio lives there.
    readonly property rect canvasRect: {
        editor.surfaces
        return editor.canvasRect(width, height)
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    CanvasPictureView {
        objectName: "projectedCanvas"
        anchors.fill: parent
        feed: layer.visible ? layer.pictureFeed : null
        canvasRect: layer.canvasRect
        surfaces: layer.editor.surfaces
        wireframe: layer.editor.wireframe
    }

    CanvasGrid {
        objectName: "projectionGrid"
        anchors.fill: parent
        visible: layer.showsGrid
        marginPercent: layer.grid.marginPercent
        opacityPercent: layer.grid.opacityPercent
        columns: layer.grid.columns
        rows: layer.grid.rows
    }

    ProjectorHandlesOverlay {
        objectName: "projectorHandlesOverlay"
        visible: layer.editor.handlesVisible
        editor: layer.editor
        editsInsideSurfaces: layer.projection.editsInsideSurfaces
        x: layer.canvasRect.x
        y: layer.canvasRect.y
        width: layer.canvasRect.width
        height: layer.canvasRect.height
    }

    Shortcut {
        sequences: ["Delete", "Backspace", "Shift+Delete", "Shift+Backspace", "Alt+Delete",
                    "Alt+Backspace"]
        enabled: layer.visible && layer.projection.editsInsideSurfaces
        onActivated: layer.editor.removeActiveSurface()
    }
}
