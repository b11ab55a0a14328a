import QtQuick
import Sarn.Chrome

// The icon of one create method: its artwork, else the method's symbol on a tile of its colour.
Item {
    id: root

    // The artwork's name, for when the build ships it; until then the drawn tile shows.
    property string resourceName
    property string fallbackSystemName
    property color fallbackFill: "#ff2304"

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.fallbackFill
        SymbolImage {
            anchors.centerIn: parent
            name: root.fallbackSystemName
            size: 14
            color: Qt.rgba(1, 1, 1, 0.94)
        }
    }
}
