import QtQuick
import QtQuick.Controls
import Sarn.Player

// A package on its way: its icon and name over what is happening.
Item {
    id: root

    required property SarnPlayerModel model
    property string title

    Column {
        anchors.centerIn: parent
        width: root.width - 80
        spacing: 16

        PlayerIconTile {
            anchors.horizontalCenter: parent.horizontalCenter
            iconRevision: root.model.iconRevision
            size: 80
        }

        Column {
            width: parent.width
            spacing: 5

            Text {
                width: parent.width
                text: root.model.displayName
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.weight: Font.DemiBold
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.7)
                horizontalAlignment: Text.AlignHCenter
            }
        }

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24
            height: 24
            running: root.visible
        }
    }
}
