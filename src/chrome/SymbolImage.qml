import QtQuick
import Sarn.Chrome

// A named symbol in one colour, `size` points square. Unknown names keep the space and draw
// nothing.
Item {
    id: root

    property string name
    property color color: "black"
    property real size: 16

    implicitWidth: size
    implicitHeight: size

    SymbolIcon {
        anchors.fill: parent
        name: root.name
        color: root.color
    }
}
