import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar
import Sarn.Viewer

// The layers popover: every layer the user can stack on the canvas, front-most first, and the
// stage background last. A row is selected by a click, locked by its lock button, moved one place
// by its chevrons (past locked rows) or dragged to another place, the list reordering live under
// the pointer. The background row opens the colour picker for the stage background. The rows and
// every decision are the model's (`OverlayLayersModel`); this file draws and reports the pointer.
Item {
    id: popover

    required property OverlayLayersModel model
    property color panelForeground: "white"
    property bool panelIsDark: true

    function fg(opacity) {
        return ChromeMetrics.scaledOpacity(panelForeground, opacity)
    }

    implicitWidth: 324
    implicitHeight: 420
    width: 324
    height: 420

    // Each time it comes on screen it shows the layers in their current order.
    Component.onCompleted: model.appear()
    onVisibleChanged: if (visible) model.appear()

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: ChromeMetrics.surfaceColor(popover.panelIsDark)
        GlassPanelBackground {
            anchors.fill: parent
            radius: 20
            isDark: popover.panelIsDark
            tint: popover.panelIsDark ? Qt.rgba(0, 0, 0, 0.16) : Qt.rgba(1, 1, 1, 0.62)
        }
    }

    Column {
        anchors.fill: parent

        Item {
            width: parent.width
            height: 56
            Column {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    text: "Layers"
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: popover.fg(0.92)
                }
                Text {
                    objectName: "layersSubtitle"
                    text: popover.model.subtitle
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: popover.fg(0.54)
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: popover.fg(popover.panelIsDark ? 0.09 : 0.07)
        }

        ListView {
            id: list
            objectName: "overlayLayerList"
            width: parent.width
            height: parent.height - 57
            clip: true
            spacing: 8
            topMargin: 14
            bottomMargin: 14
            leftMargin: 14
            rightMargin: 14
            interactive: !popover.model.isDragging
            boundsBehavior: Flickable.StopAtBounds
            // Rows exist only while the popover is on screen: every document that opens changes
            // the layers, and rows made for a closed popover would cost the open its time.
            model: popover.visible ? popover.model : null
            move: Transition { NumberAnimation { property: "y"; duration: 260; easing.type: Easing.OutQuad } }
            moveDisplaced: Transition { NumberAnimation { property: "y"; duration: 260; easing.type: Easing.OutQuad } }
            displaced: Transition { NumberAnimation { property: "y"; duration: 260; easing.type: Easing.OutQuad } }

            // The id of the row under a point of this list, or "".
            function layerAt(point) {
                return popover.model.layerIDAt(indexAt(point.x + contentX, point.y + contentY))
            }

            delegate: Item {
                id: row
                objectName: "layerRow_" + layerID

                required property int index
                required property string layerID
                required property string kind
                required property string label
                required property string symbol
                required property bool isLocked
                required property bool isBackground
                required property bool isSelected
                required property bool isMovable
                required property bool canMoveUp
                required property bool canMoveDown
                required property bool isDragged
                required property bool isDropTarget

                width: list.width - 28
                height: 38
                opacity: isDragged ? 0.54 : 1
                scale: isDragged ? 0.985 : 1

                Row {
                    anchors.fill: parent
                    spacing: 10

                    // The select area: a click selects, a drag on a movable row reorders.
                    Rectangle {
                        id: selectArea
                        objectName: "layerSelect_" + row.layerID
                        width: parent.width - (row.isBackground ? 36 : 36 * 3)
                        height: 38
                        radius: 8
                        color: row.isSelected ? popover.fg(popover.panelIsDark ? 0.12 : 0.09)
                                              : "transparent"

                        Row {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            SymbolImage {
                                visible: !row.isBackground
                                anchors.verticalCenter: parent.verticalCenter
                                name: row.symbol
                                size: 16
                                color: popover.fg(row.isSelected ? 0.92 : 0.66)
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: selectArea.width - 24 - (row.isBackground ? 34 : 26)
                                text: row.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 13
                                font.weight: row.isSelected ? Font.DemiBold : Font.Normal
                                color: popover.fg(row.isSelected ? 0.92 : 0.66)
                            }
                        }

                        // The stage background's colour over a chequered ground.
                        Item {
                            id: swatch
                            objectName: "backgroundSwatch"
                            visible: row.isBackground
                            width: 24
                            height: 24
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            Rectangle {
                                id: chequer
                                anchors.fill: parent
                                radius: 12
                                clip: true
                                Grid {
                                    columns: 5
                                    Repeater {
                                        model: 25
                                        Rectangle {
                                            required property int index
                                            width: 5
                                            height: 5
                                            color: (Math.floor(index / 5) + index % 5) % 2
                                                   ? Qt.rgba(0, 0, 0, 0.1) : Qt.rgba(1, 1, 1, 0.92)
                                        }
                                    }
                                }
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 12
                                color: popover.model.backgroundColor
                                border.width: 1
                                border.color: popover.fg(popover.panelIsDark ? 0.24 : 0.18)
                            }

                            ColorPickerPopover {
                                id: picker
                                objectName: "backgroundColorPicker"
                                color: popover.model.backgroundColor
                                showsAlpha: true
                                panelForeground: popover.panelForeground
                                panelIsDark: popover.panelIsDark
                                onColorPicked: (value, hexText) => popover.model.pickBackgroundColor(value)
                            }
                        }

                        HoverHandler { id: rowHover }
                        ToolTip.visible: rowHover.hovered && !list.dragging && !popover.model.isDragging
                        ToolTip.delay: 800
                        ToolTip.text: row.isBackground ? "Background color"
                                                       : (row.isMovable ? "Drag to reorder" : "")

                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: -1
                            radius: 9
                            color: "transparent"
                            visible: row.isDropTarget
                            border.width: 1
                            border.color: popover.fg(popover.panelIsDark ? 0.22 : 0.16)
                        }

                        MouseArea {
                            anchors.fill: parent
                            preventStealing: true
                            property point pressPoint
                            property bool dragging: false
                            // This press moved a row: its release is no click.
                            property bool moved: false
                            onPressed: (mouse) => {
                                pressPoint = Qt.point(mouse.x, mouse.y)
                                dragging = false
                                moved = false
                            }
                            onPositionChanged: (mouse) => {
                                if (!dragging && row.isMovable
                                        && Math.hypot(mouse.x - pressPoint.x, mouse.y - pressPoint.y) > 4) {
                                    dragging = true
                                    moved = true
                                    popover.model.beginDrag(row.layerID)
                                }
                                if (dragging)
                                    popover.model.dragOver(list.layerAt(mapToItem(list, mouse.x, mouse.y)))
                            }
                            onReleased: {
                                if (dragging) {
                                    dragging = false
                                    popover.model.endDrag()
                                }
                            }
                            onCanceled: {
                                if (dragging) {
                                    dragging = false
                                    popover.model.dragOver("")
                                    popover.model.endDrag()
                                }
                            }
                            onClicked: {
                                if (moved)
                                    return
                                popover.model.selectLayer(row.layerID)
                                if (row.isBackground)
                                    picker.open()
                            }
                        }
                    }

                    LayerRoundButton {
                        objectName: "layerLock_" + row.layerID
                        systemName: row.isLocked ? "lock.fill" : "lock.open.fill"
                        helpText: row.isBackground ? "Background can't be unlocked because it can't be moved."
                                                   : (row.isLocked ? "Unlock layer" : "Lock layer")
                        foreground: popover.panelForeground
                        fillOpacity: row.isLocked || row.isBackground ? 0.08 : 0.03
                        symbolOpacity: row.isLocked || row.isBackground ? 0.72 : 0.34
                        onClicked: popover.model.toggleLocked(row.layerID)
                    }
                    LayerRoundButton {
                        objectName: "layerUp_" + row.layerID
                        visible: !row.isBackground
                        systemName: "chevron.up"
                        helpText: "Move up"
                        foreground: popover.panelForeground
                        enabled: row.canMoveUp
                        onClicked: popover.model.stepLayer(row.layerID, true)
                    }
                    LayerRoundButton {
                        objectName: "layerDown_" + row.layerID
                        visible: !row.isBackground
                        systemName: "chevron.down"
                        helpText: "Move down"
                        foreground: popover.panelForeground
                        enabled: row.canMoveDown
                        onClicked: popover.model.stepLayer(row.layerID, false)
                    }
                }
            }
        }
    }
}
