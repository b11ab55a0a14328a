import QtQuick
import Sarn.Chrome

// The glass every card, field and button of the create flow sits on: the glass layer, a light
// fill in the light interface, a chrome stroke and a shadow that deepens under the pointer.
Item {
    id: root

    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property real cornerRadius: 16
    property bool isHovering: false

    // Under a translucent fill the software renderer's shadow shows as a second panel.
    SoftShadow {
        visible: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
        y: root.isHovering ? 11 : 7
        width: root.width
        height: root.height
        cornerRadius: root.cornerRadius
        blurRadius: root.isHovering ? 18 : 12
        color: Qt.rgba(0, 0, 0, root.isDarkInterface ? (root.isHovering ? 0.34 : 0.24)
                                                     : (root.isHovering ? 0.14 : 0.08))
    }
    GlassPanelBackground {
        anchors.fill: parent
        radius: root.cornerRadius
        isHighlighted: root.isHovering
        isDark: root.isDarkInterface
    }
    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.isDarkInterface ? "transparent"
                                    : Qt.rgba(1, 1, 1, root.isHovering ? 0.46 : 0.36)
        border.width: 1
        border.color: Qt.alpha(root.primaryChromeColor, root.isHovering ? 0.3 : 0.2)
    }
}
