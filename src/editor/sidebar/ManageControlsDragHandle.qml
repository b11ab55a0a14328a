import QtQuick

// The grip of a Manage Controls row: six dots in three rows of two.
Item {
    id: handle

    property color color: Qt.rgba(0, 0, 0, 0.3)

    implicitWidth: 18
    implicitHeight: 28
    Accessible.ignored: true

    Grid {
        anchors.centerIn: parent
        columns: 2
        spacing: 4

        Repeater {
            model: 6
            Rectangle {
                width: 3
                height: 3
                radius: 1.5
                color: handle.color
            }
        }
    }
}
