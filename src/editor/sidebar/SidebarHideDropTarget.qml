import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Sarn.Chrome
import Sarn.Sidebar

// The red "Drop here to hide" bar under the sidebar while a card or a control item is dragged.
// A drag over it marks it targeted; a drop hides the dragged thing through the model.
Item {
    id: root
    objectName: "sidebarHideTarget"

    required property SidebarHideTargetModel target
    property bool reduceMotion: false

    readonly property bool t: target.isTargeted
    readonly property color red: Qt.rgba(161 / 255, 6 / 255, 6 / 255, 1)
    // 0 at rest, 1 targeted; every targeted value is drawn from it, so they move together.
    property real emphasis: t ? 1 : 0
    // A bouncy spring, or a short ease-out when the user asked for reduced motion.
    Behavior on emphasis {
        ChromeSpringAnimation {
            spring: ({response: 0.22, dampingFraction: 0.68})
            duration: root.reduceMotion ? 100 : curve.duration
            easing.type: root.reduceMotion ? Easing.OutQuad : Easing.BezierSpline
        }
    }

    function mix(rest, targeted) {
        return rest + (targeted - rest) * emphasis
    }

    height: 52
    Accessible.role: Accessible.StaticText
    Accessible.name: target.title

    Item {
        id: body
        anchors.fill: parent
        scale: root.mix(1, 1.015)
        transform: Translate { y: root.mix(0, -2) }

        // Two shadows, both 8 below: the red glow, then a dark one.
        Loader {
            anchors.fill: parent
            active: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
            sourceComponent: Item {
                RectangularGlow {
                    y: 8
                    width: parent.width
                    height: parent.height
                    glowRadius: root.mix(10, 16)
                    cornerRadius: 12 + glowRadius
                    color: Qt.rgba(root.red.r, root.red.g, root.red.b, root.mix(0.18, 0.34))
                }
                RectangularGlow {
                    y: 8
                    width: parent.width
                    height: parent.height
                    glowRadius: root.mix(9, 14)
                    cornerRadius: 12 + glowRadius
                    color: Qt.rgba(0, 0, 0, root.mix(0.18, 0.28))
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Qt.rgba(root.red.r, root.red.g, root.red.b, root.mix(0.42, 0.66))
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, root.mix(0.13, 0.25))
        }

        SidebarDragSourceOutline {
            anchors.fill: parent
            anchors.margins: 7
            // The bar's own corners, inset.
            r: 5
            color: Qt.rgba(1, 1, 1, root.mix(0.2, 0.34))
        }

        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 28)
            spacing: 8

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                name: "eye.slash"
                size: 14
                color: Qt.rgba(1, 1, 1, root.mix(0.92, 1))
                scale: root.mix(1, 1.06)
            }

            Text {
                objectName: "hideTargetTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, body.width - 28 - 24)
                textFormat: Text.PlainText
                text: root.target.title
                color: Qt.rgba(1, 1, 1, root.mix(0.93, 1))
                font.pixelSize: 14
                font.weight: Font.Medium
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
            }
        }
    }

    HoverHandler {
        id: hover
    }

    ToolTip {
        visible: hover.hovered
        delay: 800
        text: root.target.help
    }

    // Takes the sidebar's drags, the only ones while it is shown; the drop's answer tells the
    // drag it was taken.
    DropArea {
        objectName: "hideDropArea"
        anchors.fill: parent
        onEntered: drag => {
            drag.accept(Qt.MoveAction)
            root.target.isTargeted = true
        }
        onExited: root.target.isTargeted = false
        onDropped: drop => {
            if (root.target.performDrop())
                drop.accept(Qt.MoveAction)
            else
                root.target.isTargeted = false
        }
    }
}
