import QtQuick
import Sarn.Player

// Nothing opened yet: the icon and the one button that opens a package.
Item {
    id: root

    required property SarnPlayerModel model

    Column {
        anchors.centerIn: parent
        width: Math.min(340, root.width - 96)
        spacing: 54

        PlayerIconTile {
            anchors.horizontalCenter: parent.horizontalCenter
            iconRevision: root.model.iconRevision
            size: 112
        }

        GlassPrimaryButton {
            objectName: "openPackageButton"
            width: parent.width
            text: "Open a .sarntool"
            onClicked: root.model.openPackage()
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: root.model.openPackage()
    }
}
