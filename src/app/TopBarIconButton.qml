import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// A round icon button of the top bar's leading capsule: 42 across, drawn over a 30 × 34 slot
// of its row so that the buttons sit close; a faint disc and ring while hovered, shrunk to 0.9
// while pressed. Its help text is its tooltip and its spoken name.
TactileGlassButton {
    id: button

    property string systemName
    property string helpText
    property color chromeColor: "white"
    property real symbolSize: 16

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(button.chromeColor, opacity)
    }

    width: 30
    height: 34
    implicitWidth: 30
    implicitHeight: 34
    pressedScale: 0.9
    hoverEnabled: true
    opacity: enabled ? 1 : 0.45
    ToolTip.visible: hovered && helpText.length > 0
    ToolTip.delay: 600
    ToolTip.text: helpText
    Accessible.role: Accessible.Button
    Accessible.name: helpText

    Item {
        x: -6
        y: -4
        width: 42
        height: 42

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: button.chrome(button.hovered ? 0.09 : 0)
            border.width: 1
            border.color: button.chrome(button.hovered ? 0.16 : 0)
            Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
            Behavior on border.color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }

        SymbolImage {
            anchors.centerIn: parent
            name: button.systemName
            size: button.symbolSize
            color: button.chrome(0.9)
        }
    }
}
