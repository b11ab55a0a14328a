import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// The panels' on/off switch: a capsule filled with the panel's ink while on, its knob sliding
// with the 0.12 s ease-out of the panels' small controls.
Switch {
    id: panelSwitch

    property color panelForeground: "white"
    property bool panelIsDark: true

    padding: 0
    implicitWidth: indicator.implicitWidth
    implicitHeight: indicator.implicitHeight
    opacity: enabled ? 1 : 0.5

    indicator: Rectangle {
        implicitWidth: 38
        implicitHeight: 22
        x: panelSwitch.leftPadding
        y: (panelSwitch.height - height) / 2
        radius: height / 2
        color: panelSwitch.checked ? ChromeMetrics.scaledOpacity(panelSwitch.panelForeground, 0.86)
                                   : Qt.rgba(0, 0, 0, panelSwitch.panelIsDark ? 0.24 : 0.07)
        border.width: panelSwitch.checked ? 0 : 1
        border.color: ChromeMetrics.scaledOpacity(panelSwitch.panelForeground, 0.12)

        Rectangle {
            x: panelSwitch.checked ? parent.width - width - 2 : 2
            y: 2
            width: parent.height - 4
            height: width
            radius: width / 2
            color: panelSwitch.checked ? ChromeMetrics.surfaceColor(panelSwitch.panelIsDark)
                                       : "white"
            Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }
    }
    contentItem: Item {}
}
