import QtQuick

// The placeholder of one tag row while the tags load: a name bar and a count bar, pulsing.
Item {
    id: root

    property color primaryChromeColor: "white"
    property real pulse: 0

    implicitHeight: 40
    height: 40

    SequentialAnimation on pulse {
        loops: Animation.Infinite
        running: root.visible
        NumberAnimation { from: 0; to: 1; duration: 900; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 900; easing.type: Easing.InOutQuad }
    }

    Rectangle {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 78
        height: 10
        radius: 4
        color: Qt.alpha(root.primaryChromeColor, 0.08 + 0.10 * root.pulse)
    }
    Rectangle {
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 10
        radius: 4
        color: Qt.alpha(root.primaryChromeColor, 0.08 + 0.10 * root.pulse)
    }
}
