import QtQuick
import Qt5Compat.GraphicalEffects
import Sarn.Chrome

// Glass behind content, in a rounded rectangle (a capsule or a circle by its radius): the
// material clipped to the shape, then the content, then the tint laid over both.
Item {
    id: root

    property real radius: 0
    // A colour, or undefined for no overlay at all.
    property var tint: undefined
    property bool isHighlighted: false
    property int material: ChromeMetrics.hudWindowMaterial
    property real glassOpacity: 0.58
    property bool isDark: true
    // What lies beneath the panel; blurred into the glass where the scene graph runs effects.
    property Item blurSource: null
    // Callers that animate the highlight set how long its opacity change takes.
    property int highlightDuration: 0
    default property alias content: contentLayer.data

    readonly property bool blursBeneath: blurSource !== null
                                         && ChromeMetrics.glassUsesEffects(GraphicsInfo.api)

    Item {
        id: glass

        anchors.fill: parent
        opacity: ChromeMetrics.glassPanelOpacity(root.glassOpacity, root.isHighlighted)

        Behavior on opacity {
            NumberAnimation {
                duration: root.highlightDuration
                easing.type: Easing.OutQuad
            }
        }

        Loader {
            anchors.fill: parent
            active: root.blursBeneath
            sourceComponent: blurComponent
        }

        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: ChromeMetrics.glassMaterialColor(root.material, root.isDark)
            opacity: root.blursBeneath ? ChromeMetrics.materialOpacityOverBlur : 1
        }
    }

    Item {
        id: contentLayer

        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        visible: root.tint !== undefined && root.tint !== null
        color: visible ? root.tint : "transparent"
    }

    Component {
        id: blurComponent

        Item {
            ShaderEffectSource {
                id: beneath

                anchors.fill: parent
                visible: false
                sourceItem: root.blurSource
                sourceRect: root.blurSource
                            ? root.mapToItem(root.blurSource, 0, 0, root.width, root.height)
                            : Qt.rect(0, 0, 0, 0)
            }

            FastBlur {
                id: blurred

                anchors.fill: parent
                visible: false
                source: beneath
                radius: 32
            }

            Rectangle {
                id: shape

                anchors.fill: parent
                visible: false
                radius: root.radius
            }

            OpacityMask {
                anchors.fill: parent
                source: blurred
                maskSource: shape
            }
        }
    }
}
