import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// A capsule text button of the create page's footer; it lifts a little under the pointer. A
// pill whose link this build does not have shows disabled, with the reason as its tooltip.
TactileGlassButton {
    id: root

    property string title
    property string disabledReason
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true

    pressedScale: 0.965
    hoverEnabled: true
    Accessible.name: title
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: enabled ? title : disabledReason
    opacity: enabled ? 1 : 0.5

    Rectangle {
        width: label.implicitWidth + 28
        height: 30
        radius: 15
        y: root.hovered && root.enabled ? -1 : 0
        color: Qt.alpha(root.primaryChromeColor, root.hovered ? 0.1 : 0.06)
        border.width: 1
        border.color: Qt.alpha(root.primaryChromeColor, root.hovered ? 0.2 : 0.12)
        Text {
            id: label
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.title
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Qt.alpha(root.primaryChromeColor, 0.82)
        }
    }
}
