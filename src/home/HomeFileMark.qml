import QtQuick

// The square mark of the document type, drawn: a red-orange tile with a capsule and a dot.
Item {
    id: root

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(1, 0.13, 0.03, 1)
        Rectangle {
            anchors.centerIn: parent
            width: 30
            height: 16
            radius: 8
            color: "white"
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                x: parent.width / 2 - 7 - 3
                width: 14
                height: 14
                radius: 7
                color: Qt.rgba(0.08, 0.08, 0.09, 1)
            }
        }
    }
}
