import QtQuick
import QtQuick.Controls

// Stands in for the home screen (gallery, cloud library, create flow, learn articles) until it
// is built: a title and the open button.
Item {
    id: home
    signal openRequested()

    Column {
        anchors.centerIn: parent
        spacing: 18
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Home Screen"
            color: "white"
            opacity: 0.62
            font.pixelSize: 28
            font.weight: Font.DemiBold
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Open .sarn..."
            onClicked: home.openRequested()
        }
    }
}
