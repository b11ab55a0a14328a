import QtQuick
import Sarn.Chrome

// The small dark label that follows the pointer during a sidebar drag.
Rectangle {
    id: preview
    objectName: "dragPreview"

    property string title
    property string subtitle

    width: Math.max(118, Math.min(190, row.implicitWidth + 20))
    height: Math.max(38, row.implicitHeight)
    radius: 8
    color: Qt.rgba(0, 0, 0, 0.78)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.22)

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "line.3.horizontal"
            size: 14
            color: Qt.rgba(1, 1, 1, 0.74)
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1

            Text {
                textFormat: Text.PlainText
                width: Math.min(implicitWidth, 190 - 42)
                text: preview.title
                color: "white"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            Text {
                textFormat: Text.PlainText
                text: preview.subtitle
                color: Qt.rgba(1, 1, 1, 0.48)
                font.pixelSize: 9
                font.weight: Font.Medium
            }
        }
    }
}
