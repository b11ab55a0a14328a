import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// A round 42 × 42 button of the top bar's toolbars: filled while its popover is open, a faint
// disc and ring while hovered, shrunk to 0.9 while pressed; a disabled one dims its symbol and
// takes no press, but still shows its tooltip.
TactileGlassButton {
    id: button

    property string systemName
    property string helpText
    property color chromeColor: "white"
    property bool isActive: false
    property real iconRotation: 0

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(button.chromeColor, opacity)
    }

    width: 42
    height: 42
    implicitWidth: 42
    implicitHeight: 42
    pressedScale: 0.9
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: helpText

    // Hover is tracked on a disabled button too, for its tooltip.
    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && helpText.length > 0
    ToolTip.delay: 600
    ToolTip.text: helpText

    Item {
        width: 42
        height: 42

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: button.isActive ? button.chrome(0.14)
                                   : button.chrome(hover.hovered && button.enabled ? 0.09 : 0)
            border.width: 1
            border.color: button.chrome(button.isActive || (hover.hovered && button.enabled)
                                        ? 0.16 : 0)
            Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }

        SymbolImage {
            anchors.centerIn: parent
            name: button.systemName
            size: 16
            scale: button.isActive ? 0.94 : 1
            rotation: button.iconRotation
            Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
            color: button.chrome(button.enabled ? 0.92 : 0.38)
        }
    }
}
