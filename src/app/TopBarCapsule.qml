import QtQuick
import Qt5Compat.GraphicalEffects
import Sarn.Chrome

// The capsule every piece of the top bar stands on: glass under the bar's overlay colour, a
// 1-pt outline and a soft shadow 12 below it. The content is drawn on the glass, under the
// outline.
Item {
    id: capsule

    property color overlayColor: "transparent"
    property color strokeColor: "transparent"
    property color shadowColor: "transparent"
    property bool isDark: true
    default property alias content: contentLayer.data

    Loader {
        anchors.fill: parent
        active: capsule.shadowColor.a > 0 && ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
        sourceComponent: RectangularGlow {
            y: 12
            glowRadius: 20
            spread: 0
            cornerRadius: capsule.height / 2 + glowRadius
            color: Qt.rgba(capsule.shadowColor.r, capsule.shadowColor.g, capsule.shadowColor.b,
                           capsule.shadowColor.a * 0.5)
        }
    }

    GlassPanelBackground {
        anchors.fill: parent
        radius: height / 2
        tint: capsule.overlayColor
        isDark: capsule.isDark
    }

    Item {
        id: contentLayer
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: capsule.strokeColor
    }
}
