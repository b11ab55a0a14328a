import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// An asset field's empty state: one wide button that opens the file panel and takes drops,
// lighting up while a drop hovers.
Item {
    id: zone

    required property Item field

    width: field.width
    height: Math.max(108, stack.implicitHeight + 36)

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: zone.field.hovered(zone.field.pair(0.095, 0.065), zone.field.pair(0.17, 0.12))
        border.width: 1 + 0.6 * zone.field.dropHighlight
        border.color: zone.field.hovered(zone.field.pair(0.09, 0.07), zone.field.pair(0.34, 0.2))
        scale: 1 + 0.012 * zone.field.dropHighlight
    }

    Column {
        id: stack
        x: 18
        y: 18
        width: zone.width - 36
        spacing: 14

        SymbolImage {
            name: zone.field.entry.symbol
            size: 23
            color: zone.field.chrome(0.78)
        }

        Column {
            width: stack.width
            spacing: 4

            Text {
                textFormat: Text.PlainText
                objectName: "assetEmptyTitle"
                width: parent.width
                text: zone.field.entry.emptyTitle
                color: zone.field.chrome(0.88)
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: zone.field.entry.emptyHint
                color: zone.field.chrome(0.5)
                font.pixelSize: 12
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    MouseArea {
        id: area
        objectName: "assetDropZone"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: zone.field.pick(false)
        ToolTip.visible: containsMouse
        ToolTip.delay: 800
        ToolTip.text: zone.field.entry.emptyHint
    }
}
