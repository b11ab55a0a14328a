import QtQuick
import QtQuick.Window

// A capsule of six dots that moves the window when dragged; it grows under the pointer and
// shrinks while pressed.
Item {
    id: pill

    required property Window window
    readonly property bool isHovering: hover.hovered
    property bool isPressed: false

    width: 62
    height: 26
    scale: isPressed ? 0.93 : (isHovering ? 1.06 : 1)
    Behavior on scale { SpringAnimation { spring: 5; damping: 0.45 } }

    Accessible.role: Accessible.Button
    Accessible.name: "Drag window"

    // Shadow: black at 0.34, 8 points down.
    Rectangle {
        x: 0
        y: 8
        width: parent.width
        height: parent.height
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.34)
        opacity: 0.5
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0.18, 0.18, 0.2, 0.55)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, pill.isHovering ? 0.24 : 0.14)

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.16)
        }
        Behavior on border.color { ColorAnimation { duration: 140; easing.type: Easing.OutCubic } }
    }

    Column {
        anchors.centerIn: parent
        spacing: 4
        Repeater {
            model: 2
            Row {
                spacing: 5
                Repeater {
                    model: 3
                    Rectangle {
                        width: 3.5
                        height: 3.5
                        radius: 1.75
                        color: Qt.rgba(1, 1, 1, pill.isHovering ? 0.92 : 0.6)
                    }
                }
            }
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.OpenHandCursor
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.OpenHandCursor
        onPressed: {
            pill.isPressed = true;
            pill.window.startSystemMove();
        }
        onReleased: pill.isPressed = false
        onCanceled: pill.isPressed = false
    }
}
