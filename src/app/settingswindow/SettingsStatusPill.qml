import QtQuick
import Sarn.Settings

// A capsule that tells a state: a dot and a short title in the state's colour.
Rectangle {
    id: pill

    required property string title
    required property color tint

    implicitWidth: content.implicitWidth + 20
    implicitHeight: 26
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.1)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.18)

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: pill.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: pill.title
            color: pill.tint
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
}
