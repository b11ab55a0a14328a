import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The projection card: the handle and wireframe switches, the buttons that add a canvas copy or
// a mask, one row per surface (select, mask colour, reset, remove; drag a row onto another to
// put it before that one) and the notice past three canvas copies. The card keeps only the row
// being dragged; everything else comes from its model after each edit.
Column {
    id: section

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property bool isExpanded

    readonly property ProjectionCardModel card: panelModel.projection
    readonly property color ink: panelModel.primaryChromeColor

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(ink, opacity)
    }

    spacing: 16
    topPadding: 2

    Item {
        width: section.width
        height: header.height

        SidebarCardHeader {
            id: header
            width: section.width - resetAllButton.width - 10
            panelModel: section.panelModel
            cardID: section.cardID
            title: section.title
            isExpanded: section.isExpanded
            badge: section.card.canvasCountText
        }

        // Back to one canvas copy, the card left open.
        Rectangle {
            id: resetAllButton
            objectName: "resetProjectionButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            radius: 13
            color: section.chrome(0.08)
            SymbolImage {
                anchors.centerIn: parent
                name: "arrow.counterclockwise"
                size: 12
                color: section.chrome(0.62)
            }
            MouseArea {
                id: resetAllArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: section.card.resetAll()
            }
            ToolTip.visible: resetAllArea.containsMouse
            ToolTip.text: "Reset projection"
            ToolTip.delay: 600
        }
    }

    SidebarCardBody {
        isExpanded: section.isExpanded

        Column {
            width: parent.width
            spacing: 14

            TypographyToggleRow {
                objectName: "handlesToggle"
                width: parent.width
                title: "Show Deform Handles"
                isOn: section.card.handlesVisible
                panelForeground: section.ink
                panelIsDark: section.panelModel.isDarkInterface
                onWritten: section.card.toggleHandles()
            }

            TypographyToggleRow {
                objectName: "wireframeToggle"
                width: parent.width
                title: "Wireframe Mode"
                isOn: section.card.wireframeMode
                panelForeground: section.ink
                panelIsDark: section.panelModel.isDarkInterface
                onWritten: section.card.toggleWireframe()
            }

            Row {
                width: parent.width
                spacing: 10

                Repeater {
                    model: [
                        {name: "copyCanvasButton", title: "Copy Canvas", symbol: "plus.square.on.square"},
                        {name: "addMaskButton", title: "Add Mask", symbol: "square.fill"},
                    ]
                    delegate: Rectangle {
                        required property var modelData
                        objectName: modelData.name
                        width: (parent.width - 10) / 2
                        height: 34
                        radius: 17
                        color: section.chrome(0.08)
                        Row {
                            anchors.centerIn: parent
                            spacing: 7
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: modelData.symbol
                                size: 12
                                color: section.chrome(0.74)
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: modelData.title
                                color: section.chrome(0.74)
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: modelData.name === "copyCanvasButton" ? section.card.createCopy()
                                                                             : section.card.createMask()
                        }
                    }
                }
            }

            Column {
                objectName: "surfaceRows"
                width: parent.width
                spacing: 8

                // Keyed by surface, so that a row being dragged keeps its delegate as it moves.
                Repeater {
                    model: SidebarControlRowModel { controls: section.card.rows }
                    delegate: Rectangle {
                        id: surfaceRow
                        required property string key
                        required property var control
                        readonly property var modelData: control
                        objectName: "surfaceRow:" + modelData.id
                        width: parent.width
                        height: 38
                        radius: 8
                        color: section.chrome(modelData.isActive ? 0.13 : 0.065)
                        opacity: section.card.draggedSurfaceID === modelData.id ? 0.56 : 1

                        // The whole row is the drag source; each row it enters pulls the
                        // dragged surface before its own.
                        DragHandler {
                            id: rowDrag
                            target: null
                            onActiveChanged: {
                                if (active)
                                    section.card.beginRowDrag(surfaceRow.modelData.id)
                                else
                                    section.card.endRowDrag()
                            }
                            onCentroidChanged: {
                                if (!active)
                                    return
                                const list = surfaceRow.parent
                                const point = surfaceRow.mapToItem(list, centroid.position.x,
                                                                   centroid.position.y)
                                const target = list.childAt(point.x, point.y)
                                if (target && target.modelData !== undefined)
                                    section.card.rowDragEntered(target.modelData.id,
                                                                target.modelData.index)
                            }
                        }

                        Row {
                            anchors.fill: parent
                            anchors.leftMargin: 9
                            anchors.rightMargin: 9
                            spacing: 9

                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "line.3.horizontal"
                                size: 11
                                color: section.chrome(0.28)
                            }

                            Item {
                                id: selectArea
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - x - trailingButtons.width - parent.spacing
                                height: parent.height

                                Row {
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 8
                                    SymbolImage {
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: !surfaceRow.modelData.isMask
                                        name: surfaceRow.modelData.symbolName
                                        size: 11
                                        color: section.chrome(0.54)
                                    }
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: surfaceRow.modelData.isMask
                                        width: 12
                                        height: 12
                                        radius: 6
                                        color: surfaceRow.modelData.color
                                        border.width: 1
                                        border.color: section.chrome(0.18)
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: selectArea.width - 24
                                        textFormat: Text.PlainText
                                        text: surfaceRow.modelData.label
                                        elide: Text.ElideRight
                                        color: section.chrome(surfaceRow.modelData.isActive ? 0.88 : 0.58)
                                        font.pixelSize: 13
                                        font.weight: surfaceRow.modelData.isActive ? Font.DemiBold : Font.Normal
                                    }
                                }
                                TapHandler {
                                    onTapped: section.card.selectSurface(surfaceRow.modelData.id)
                                }
                            }

                            Row {
                                id: trailingButtons
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4

                                SymbolImage {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: surfaceRow.modelData.showsWarning
                                    name: "exclamationmark.triangle.fill"
                                    size: 10
                                    color: section.chrome(0.34)
                                    HoverHandler { id: warningHover }
                                    ToolTip.visible: warningHover.hovered
                                    ToolTip.text: "Extra copies can reduce performance"
                                }

                                Rectangle {
                                    objectName: "maskColorButton"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: surfaceRow.modelData.isMask
                                    width: 34
                                    height: 28
                                    radius: 8
                                    color: surfaceRow.modelData.color
                                    border.width: 1
                                    border.color: section.chrome(0.22)
                                    MouseArea {
                                        id: swatchArea
                                        anchors.fill: parent
                                        hoverEnabled: true
                                        onClicked: picker.open()
                                    }
                                    ToolTip.visible: swatchArea.containsMouse && !picker.visible
                                    ToolTip.text: "Mask color"
                                    ColorPickerPopover {
                                        id: picker
                                        x: parent.width + 8
                                        color: surfaceRow.modelData.color
                                        showsAlpha: false
                                        panelForeground: section.ink
                                        panelIsDark: section.panelModel.isDarkInterface
                                        onColorPicked: (value) => section.card.pickMaskColor(
                                                           surfaceRow.modelData.id, value)
                                    }
                                }

                                Repeater {
                                    model: [
                                        {name: "resetSurfaceButton", symbol: "arrow.uturn.backward", help: "Reset layer", shown: true},
                                        {name: "removeSurfaceButton", symbol: "trash", help: "Remove layer", shown: surfaceRow.modelData.canRemove},
                                    ]
                                    delegate: Item {
                                        required property var modelData
                                        objectName: modelData.name
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: modelData.shown
                                        width: 22
                                        height: 22
                                        SymbolImage {
                                            anchors.centerIn: parent
                                            name: modelData.symbol
                                            size: 10
                                            color: section.chrome(0.38)
                                        }
                                        MouseArea {
                                            id: buttonArea
                                            anchors.fill: parent
                                            hoverEnabled: true
                                            onClicked: modelData.name === "resetSurfaceButton"
                                                       ? section.card.resetSurface(surfaceRow.modelData.id)
                                                       : section.card.removeSurface(surfaceRow.modelData.id)
                                        }
                                        ToolTip.visible: buttonArea.containsMouse
                                        ToolTip.text: modelData.help
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Row {
                objectName: "copyLimitNotice"
                visible: section.card.showsCopyLimitNotice
                width: parent.width
                spacing: 8
                SymbolImage {
                    name: "exclamationmark.triangle.fill"
                    size: 12
                    color: section.chrome(0.42)
                }
                Text {
                    width: parent.width - 22
                    textFormat: Text.PlainText
                    text: "More than 3 canvas copies can be heavy on older projectors."
                    wrapMode: Text.Wrap
                    color: section.chrome(0.42)
                    font.pixelSize: 12
                }
            }
        }
    }
}
