import QtQuick
import QtQuick.Controls
import Sarn.Player

// The player's about panel: the shown package's name and icon.
Popup {
    id: root

    required property SarnPlayerModel model

    modal: true
    padding: 24
    background: Rectangle {
        radius: 14
        color: "#2a2b30"
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    contentItem: Column {
        spacing: 12

        PlayerIconTile {
            anchors.horizontalCenter: parent.horizontalCenter
            iconRevision: root.model.iconRevision
            size: 64
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.model.displayName
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: "white"
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "OK"
            onClicked: root.close()
        }
    }
}
