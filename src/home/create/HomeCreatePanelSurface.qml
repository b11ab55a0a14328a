import QtQuick
import Sarn.Chrome

// The quieter surface of the create flow's fields and cards: a material layer, a grey or white
// fill, a thin stroke and a soft shadow, each a little stronger under the pointer.
Item {
    id: root

    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property real cornerRadius: 16
    property bool isHovering: false

    // Under a translucent fill the software renderer's shadow shows as a second panel.
    SoftShadow {
        visible: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
        y: root.isHovering ? 7 : 5
        width: root.width
        height: root.height
        cornerRadius: root.cornerRadius
        blurRadius: root.isHovering ? 10 : 7
        color: Qt.rgba(0, 0, 0, root.isDarkInterface ? (root.isHovering ? 0.24 : 0.16)
                                                     : (root.isHovering ? 0.1 : 0.06))
    }
    GlassPanelBackground {
        anchors.fill: parent
        radius: root.cornerRadius
        isDark: root.isDarkInterface
        glassOpacity: root.isDarkInterface ? 0.74 : 0.3
    }
    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.isDarkInterface ? Qt.rgba(65 / 255, 65 / 255, 65 / 255,
                                              root.isHovering ? 0.25 : 0.2)
                                    : Qt.rgba(1, 1, 1, root.isHovering ? 0.54 : 0.44)
        border.width: 0.7
        border.color: root.isDarkInterface
                      ? Qt.rgba(58 / 255, 58 / 255, 58 / 255, root.isHovering ? 0.92 : 0.74)
                      : Qt.rgba(188 / 255, 188 / 255, 194 / 255, root.isHovering ? 0.82 : 0.62)
    }
}
