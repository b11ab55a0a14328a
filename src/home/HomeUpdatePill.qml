import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// The sidebar's "Update" pill over the settings button, shown while the updater knows of a
// newer build: a small accent capsule on glass; a press runs the updater's own check.
TactileGlassButton {
    id: root

    property string helpText
    property bool isDarkInterface: true
    readonly property color accent: "#0a84ff"

    pressedScale: 0.965
    hoverEnabled: true
    implicitWidth: label.implicitWidth + 20
    implicitHeight: Math.max(24, label.implicitHeight + 8)
    Accessible.role: Accessible.Button
    Accessible.name: helpText
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: helpText

    Item {
        width: root.implicitWidth
        height: root.implicitHeight
        SoftShadow {
            y: 3
            width: parent.width
            height: parent.height
            cornerRadius: height / 2
            blurRadius: 6
            color: Qt.alpha(root.accent, root.isDarkInterface ? 0.28 : 0.2)
        }
        GlassPanelBackground {
            anchors.fill: parent
            radius: height / 2
            tint: Qt.alpha(root.accent, 0.3)
            isHighlighted: true
            isDark: root.isDarkInterface
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.alpha(root.accent, 0.82)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, root.isDarkInterface ? 0.3 : 0.24)
        }
        Text {
            id: label
            objectName: "homeUpdatePillLabel"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 20)
            textFormat: Text.PlainText
            text: "Update"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            color: Qt.rgba(1, 1, 1, 0.94)
        }
    }
}
