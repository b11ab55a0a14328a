import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// The round button that folds an open flow back to the landing.
TactileGlassButton {
    id: root

    property color primaryChromeColor: "white"
    property bool isDarkInterface: true

    width: 46
    height: 46
    pressedScale: 0.91
    hoverEnabled: true
    Accessible.name: "Back"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: "Back"

    Item {
        width: 46
        height: 46
        SoftShadow {
            visible: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
            y: root.hovered ? 8 : 5
            width: 46
            height: 46
            cornerRadius: 23
            blurRadius: root.hovered ? 14 : 9
            color: Qt.rgba(0, 0, 0, root.isDarkInterface ? (root.hovered ? 0.32 : 0.22)
                                                         : (root.hovered ? 0.16 : 0.1))
        }
        GlassPanelBackground {
            anchors.fill: parent
            radius: 23
            isHighlighted: root.hovered
            isDark: root.isDarkInterface
        }
        Rectangle {
            anchors.fill: parent
            radius: 23
            color: "transparent"
            border.width: 1
            border.color: Qt.alpha(root.primaryChromeColor, root.hovered ? 0.34 : 0.22)
        }
        SymbolImage {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: root.hovered ? -1 : 0
            name: "arrow.left"
            size: 15
            color: Qt.alpha(root.primaryChromeColor, 0.94)
        }
    }
}
