import QtQuick

// The product mark: a folded sheet, 26 points square, drawn in one colour.
Item {
    id: mark

    property color color: "white"

    implicitWidth: 26
    implicitHeight: 26

    Rectangle {
        x: 5
        y: 2
        width: 16
        height: 22
        radius: 3
        color: "transparent"
        border.width: 1.6
        border.color: mark.color
    }

    Rectangle {
        x: 9
        y: 10
        width: 8
        height: 1.6
        radius: 0.8
        color: mark.color
    }

    Rectangle {
        x: 9
        y: 14
        width: 8
        height: 1.6
        radius: 0.8
        color: mark.color
    }
}
