import QtQuick
import QtQuick.Controls

// Stands in for the home screen (gallery, cloud library, create flow, learn articles) until it
// is built: a title and the open button.
Item {
    id: home

    // The chrome's text colour for the window behind it: dark in the light appearance, light in
    // the dark one.
    required property color textColor

    signal openRequested()

    Column {
        anchors.centerIn: parent
        spacing: 18
        Text {
            objectName: "homeTitle"
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Home Screen"
            color: home.textColor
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
