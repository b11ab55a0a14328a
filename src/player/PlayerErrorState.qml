import QtQuick
import Sarn.Chrome
import Sarn.Player

// A package that could not be opened: why, and a way to choose another.
Item {
    id: root

    required property SarnPlayerModel model
    property string message

    Column {
        objectName: "playerErrorState"
        anchors.centerIn: parent
        width: Math.min(520, root.width) - 80
        spacing: 16

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "exclamationmark.triangle.fill"
            size: 36
            color: "orange"
        }

        Column {
            width: parent.width
            spacing: 5

            Text {
                width: parent.width
                text: qsTr("Could not open this Sarn Tool")
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "playerErrorMessage"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(420, parent.width)
                text: root.message
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.75)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }

        GlassPrimaryButton {
            width: parent.width
            text: "Choose Another"
            onClicked: root.model.choosePackage()
        }
    }
}
