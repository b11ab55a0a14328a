import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// An image field's items as a grid of three 84-point tiles (narrower when the panel is too narrow
// for three), then the add tile while the set may grow; a drop hovering over it lights a frame
// around the whole grid.
Item {
    id: gridView

    required property Item field

    // Three columns always fit: a narrow panel shrinks the tiles rather than cutting one off.
    readonly property real tileSize: Math.max(40, Math.min(84, Math.floor((width - 4 - 20) / 3)))

    width: field.width
    height: grid.height + 6

    Rectangle {
        x: grid.x - 7
        y: grid.y - 7
        width: grid.width + 14
        height: grid.height + 14
        radius: 19
        color: gridView.field.chrome(gridView.field.pair(0.17, 0.12))
        border.width: 1.4
        border.color: gridView.field.chrome(gridView.field.pair(0.34, 0.2))
        opacity: gridView.field.dropHighlight
        scale: 0.99 + 0.01 * gridView.field.dropHighlight
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        ToolTip.visible: containsMouse
        ToolTip.delay: 800
        ToolTip.text: gridView.field.entry.gridTooltip
    }

    Grid {
        id: grid
        x: 2
        y: 2
        columns: 3
        columnSpacing: 10
        rowSpacing: 10

        Repeater {
            model: gridView.field.entry.items

            delegate: AssetImageTile {
                required property var modelData

                item: modelData
                size: gridView.tileSize
                foregroundColor: gridView.field.ink
                isDark: gridView.field.isDark
                canReplace: gridView.field.entry.canReplace
                onRemove: gridView.field.removeItem(modelData.index)
                // A field of several items has no replace action.
                onReplace: gridView.field.pick(false)
            }
        }

        Rectangle {
            objectName: "assetAddTile"
            visible: gridView.field.entry.canAddMore
            width: gridView.tileSize
            height: gridView.tileSize
            radius: 15
            color: gridView.field.chrome(gridView.field.pair(0.09, 0.065))
            border.width: 1
            border.color: gridView.field.chrome(gridView.field.pair(0.08, 0.07))

            SymbolImage {
                anchors.centerIn: parent
                name: "plus"
                size: 25
                color: gridView.field.chrome(0.82)
            }

            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onClicked: gridView.field.pick(true)
                ToolTip.visible: containsMouse
                ToolTip.delay: 800
                ToolTip.text: "Add images"
            }
        }
    }
}
