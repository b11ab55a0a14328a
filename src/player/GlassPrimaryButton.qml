import QtQuick
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Sarn.Chrome

// The launcher's capsule button: it grows and brightens under the pointer and shrinks on a
// shallow shadow while pressed (pressed wins, but the outline follows the hover alone).
T.AbstractButton {
    id: control

    readonly property bool isHovered: hover.hovered
    readonly property real labelOpacity: down ? 0.82 : 0.95
    readonly property real fillOpacity: down ? 0.035 : isHovered ? 0.075 : 0.045
    readonly property real strokeOpacity: isHovered ? 0.38 : 0.24
    readonly property real shadowOpacity: down ? 0.05 : isHovered ? 0.14 : 0.10
    readonly property real shadowRadius: down ? 5 : isHovered ? 16 : 11
    readonly property real shadowOffset: down ? 3 : isHovered ? 12 : 8
    readonly property real targetScale: down ? 0.982 : isHovered ? 1.012 : 1.0

    implicitWidth: 340
    implicitHeight: 64
    focusPolicy: Qt.NoFocus
    scale: targetScale

    Behavior on scale {
        ChromeSpringAnimation {
            spring: ({
                    "response": 0.24,
                    "dampingFraction": 0.82
                })
        }
    }

    HoverHandler {
        id: hover
    }

    background: Item {
        RectangularGlow {
            visible: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
            anchors.fill: capsule
            anchors.topMargin: control.shadowOffset
            anchors.bottomMargin: -control.shadowOffset
            glowRadius: control.shadowRadius / 2
            spread: 0.1
            cornerRadius: capsule.radius + glowRadius
            color: Qt.rgba(0, 0, 0, control.shadowOpacity)

            Behavior on glowRadius {
                NumberAnimation {
                    duration: 160
                    easing.type: Easing.OutQuad
                }
            }
        }
        Rectangle {
            id: capsule

            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.16 + control.fillOpacity)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, control.strokeOpacity)

            Behavior on color {
                ColorAnimation {
                    duration: 160
                    easing.type: Easing.OutQuad
                }
            }
        }
    }

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: Font.Medium
        color: Qt.rgba(1, 1, 1, control.labelOpacity)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
