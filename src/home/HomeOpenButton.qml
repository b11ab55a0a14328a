import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// The large capsule that opens a .sarn document; while a file is dragged over the window it
// reads "Drop to open".
TactileGlassButton {
    id: root

    property bool isDropTargeted: false
    property bool isDark: true
    readonly property bool isActive: hovered || isDropTargeted
    readonly property color ink: isDark ? "white" : "black"

    pressedScale: 0.965
    hoverEnabled: true
    Accessible.name: isDropTargeted ? "Drop to open .sarn" : "Open .sarn"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: "Open a .sarn file"

    Rectangle {
        width: root.width
        height: root.height
        radius: height / 2
        color: root.isDark ? Qt.rgba(1, 1, 1, root.isActive ? 0.09 : 0.06)
                           : Qt.rgba(1, 1, 1, root.isActive ? 0.46 : 0.36)
        border.width: root.isDropTargeted ? 1.45 : 1
        border.color: Qt.alpha(root.ink, root.isDropTargeted ? 0.58 : (root.hovered ? 0.46 : 0.34))
        Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.OutQuad } }
        Text {
            objectName: "homeOpenButtonLabel"
            anchors.centerIn: parent
            width: parent.width - 24
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.isDropTargeted ? "Drop to open" : "Open .sarn"
            font.pixelSize: 14
            color: Qt.alpha(root.ink, 0.92)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 11
            elide: Text.ElideRight
        }
    }
}
