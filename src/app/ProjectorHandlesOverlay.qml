import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Sarn.Chrome
import Sarn.Sidebar
import Sarn.Viewer

// The surface editor over the projection canvas: each surface's outline, a handle on each corner
// and a move handle in its middle. Pressing inside a quad selects it and moves it; Ctrl held
// during that drag makes one copy, which then follows the pointer (Alt-drag is the window
// manager's on most desktops). Corner drags snap to other corners; Shift follows the pointer.
// Clicks outside every quad reach the canvas below.
Item {
    id: overlay

    required property ProjectorSurfaceEditor editor
    property bool editsInsideSurfaces: true

    readonly property size frameSize: Qt.size(width, height)

    function canvasPoint(x, y) {
        return Qt.point(x / Math.max(width, 1), y / Math.max(height, 1))
    }

    // Inside a quad: select, move, Ctrl to duplicate.
    MouseArea {
        id: interaction
        objectName: "projectorSurfaceInteraction"
        anchors.fill: parent
        enabled: overlay.editsInsideSurfaces
        cursorShape: Qt.OpenHandCursor
        property string dragID: ""
        property point start
        containmentMask: ProjectorSurfaceMask {
            editor: overlay.editor
            size: Qt.size(interaction.width, interaction.height)
        }
        onPressed: (mouse) => {
            forceActiveFocus()
            const p = overlay.canvasPoint(mouse.x, mouse.y)
            dragID = overlay.editor.surfaceAt(p.x, p.y)
            start = Qt.point(mouse.x, mouse.y)
            if (dragID !== "")
                overlay.editor.selectSurface(dragID)
        }
        onPositionChanged: (mouse) => {
            if (dragID === "")
                return
            overlay.editor.dragSurface(dragID, Qt.point(mouse.x - start.x, mouse.y - start.y),
                                       overlay.frameSize,
                                       (mouse.modifiers & Qt.ControlModifier) !== 0)
        }
        onReleased: { dragID = ""; overlay.editor.endDrag() }
        onCanceled: { dragID = ""; overlay.editor.endDrag() }
    }

    // Keyed by surface, so that a handle being dragged keeps its delegate while the state changes
    // under it.
    Repeater {
        model: SidebarControlRowModel { controls: overlay.editor.surfaces }

        delegate: Item {
            id: surface
            required property string key
            required property var control
            readonly property var modelData: control
            readonly property bool isActive: modelData.isActive
            readonly property var corners: modelData.corners

            objectName: "projectorSurface:" + key
            anchors.fill: parent
            z: modelData.z
            opacity: isActive ? 1 : 0.62

            Shape {
                anchors.fill: parent
                enabled: false
                ShapePath {
                    strokeColor: Qt.rgba(1, 1, 1, surface.isActive ? 0.9 : 0.5)
                    strokeWidth: surface.isActive ? 2 : 1.2
                    fillColor: "transparent"
                    joinStyle: ShapePath.MiterJoin
                    capStyle: ShapePath.FlatCap
                    PathPolyline {
                        path: surface.corners.map(c => Qt.point(c.x * overlay.width,
                                                                c.y * overlay.height))
                              .concat([Qt.point(surface.corners[0].x * overlay.width,
                                                surface.corners[0].y * overlay.height)])
                    }
                }
            }

            Repeater {
                model: 4
                delegate: Rectangle {
                    id: handle
                    required property int index
                    readonly property var corner: surface.corners[index]
                    readonly property real diameter: surface.isActive ? 26 : 22
                    objectName: "cornerHandle:" + surface.key + ":" + index
                    x: corner.x * overlay.width - width / 2
                    y: corner.y * overlay.height - height / 2
                    width: diameter
                    height: diameter
                    radius: diameter / 2
                    color: Qt.rgba(1, 1, 1, surface.isActive ? 0.94 : 0.62)
                    border.width: 1
                    border.color: Qt.rgba(0, 0, 0, 0.62)

                    Rectangle {
                        anchors.centerIn: parent
                        width: surface.isActive ? 8 : 6
                        height: width
                        radius: width / 2
                        color: surface.modelData.dotColor
                    }

                    ToolTip.visible: cornerArea.containsMouse && !cornerArea.pressed
                    ToolTip.delay: 800
                    ToolTip.text: ["Top left", "Top right", "Bottom right", "Bottom left"][index]

                    MouseArea {
                        id: cornerArea
                        anchors.fill: parent
                        hoverEnabled: true
                        property point start
                        onPressed: (mouse) => {
                            start = mapToItem(overlay, mouse.x, mouse.y)
                            overlay.editor.selectSurface(surface.key)
                        }
                        onPositionChanged: (mouse) => {
                            const p = mapToItem(overlay, mouse.x, mouse.y)
                            overlay.editor.dragCorner(surface.key, handle.index,
                                                      Qt.point(p.x - start.x, p.y - start.y),
                                                      overlay.frameSize,
                                                      (mouse.modifiers & Qt.ShiftModifier) !== 0)
                        }
                        onReleased: overlay.editor.endDrag()
                        onCanceled: overlay.editor.endDrag()
                    }
                }
            }

            // The move handle; Ctrl at the start of its drag moves a copy instead.
            Rectangle {
                id: mover
                readonly property real diameter: surface.isActive ? 34 : 28
                objectName: "moveHandle:" + surface.key
                x: surface.modelData.center.x * overlay.width - width / 2
                y: surface.modelData.center.y * overlay.height - height / 2
                width: diameter
                height: diameter
                radius: diameter / 2
                color: Qt.rgba(0, 0, 0, surface.isActive ? 0.54 : 0.38)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, surface.isActive ? 0.82 : 0.52)

                SymbolImage {
                    anchors.centerIn: parent
                    name: "arrow.up.and.down.and.arrow.left.and.right"
                    size: surface.isActive ? 12 : 10
                    color: Qt.rgba(1, 1, 1, surface.isActive ? 0.88 : 0.62)
                }

                MouseArea {
                    anchors.fill: parent
                    property point start
                    property bool duplicates: false
                    property bool moved: false
                    onPressed: (mouse) => {
                        start = mapToItem(overlay, mouse.x, mouse.y)
                        duplicates = overlay.editsInsideSurfaces
                                     && (mouse.modifiers & Qt.ControlModifier) !== 0
                        moved = false
                        overlay.editor.selectSurface(surface.key)
                    }
                    onPositionChanged: (mouse) => {
                        const p = mapToItem(overlay, mouse.x, mouse.y)
                        overlay.editor.dragSurface(surface.key,
                                                   Qt.point(p.x - start.x, p.y - start.y),
                                                   overlay.frameSize, duplicates && !moved)
                        moved = true
                    }
                    onReleased: overlay.editor.endDrag()
                    onCanceled: overlay.editor.endDrag()
                }
            }
        }
    }
}
