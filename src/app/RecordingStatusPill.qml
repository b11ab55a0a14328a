import QtQuick
import Sarn.Chrome

// The pill under the capture toolbar while a recording runs ("mm:ss", minutes not capped) or is
// being written out ("Saving"), with a pulsing dot while it records.
Item {
    id: pill

    property bool isSaving: false
    property real elapsed: 0
    property bool pulse: false

    readonly property int wholeSeconds: elapsed >= 1 ? Math.floor(elapsed) : 0
    function twoDigits(value) {
        return value < 10 ? "0" + value : String(value)
    }
    readonly property string label: isSaving
                                    ? "Saving"
                                    : twoDigits(Math.floor(wholeSeconds / 60)) + ":"
                                      + twoDigits(wholeSeconds % 60)

    width: 98
    height: 58
    Component.onCompleted: pulse = true

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0.2, 0.2, 0.22, 0.62)
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(1, 0, 0, pill.isSaving ? 0.16 : 0.3)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: 10

        Item {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool pulsing: pill.pulse && !pill.isSaving
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(1, 1, 1, pill.isSaving ? 0.14 : 0.26)
                scale: parent.pulsing ? 1.55 : 1
                opacity: parent.pulsing ? 0 : 0.56
                Behavior on scale { NumberAnimation { duration: 900; easing.type: Easing.InOutQuad } }
                Behavior on opacity { NumberAnimation { duration: 900; easing.type: Easing.InOutQuad } }
            }
            Rectangle {
                anchors.centerIn: parent
                width: 7
                height: 7
                radius: 3.5
                color: Qt.rgba(1, 1, 1, pill.isSaving ? 0.64 : 0.92)
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: pill.label
            font.pixelSize: 13
            font.weight: Font.DemiBold
            font.family: "monospace"
            color: Qt.rgba(1, 1, 1, 0.88)
        }
    }

    // The dot breathes while it records.
    Timer {
        interval: 900
        repeat: true
        running: !pill.isSaving
        onTriggered: pill.pulse = !pill.pulse
    }
}
