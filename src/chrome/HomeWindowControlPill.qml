import QtQuick
import Qt5Compat.GraphicalEffects
import Sarn.Chrome

// The glass capsule that frames the window-control cluster on the home screen. From the bottom:
// glass, white 5.5 %, white 8 %, black 16 %, then a white outline; its colours ignore the
// colour scheme.
Item {
    id: root

    readonly property var pill: WindowControls.pill

    implicitWidth: pill.width
    implicitHeight: pill.height

    Accessible.role: Accessible.Grouping
    Accessible.name: "Window controls"

    Item {
        anchors.fill: parent
        layer.enabled: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
        layer.effect: DropShadow {
            transparentBorder: true
            radius: root.pill.shadowRadius
            samples: 2 * Math.ceil(radius) + 1
            verticalOffset: root.pill.shadowOffsetY
            color: Qt.rgba(0, 0, 0, root.pill.shadowOpacity)
        }

        GlassPanelBackground {
            anchors.fill: parent
            radius: height / 2
            tint: Qt.rgba(1, 1, 1, root.pill.tintOpacity)

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(1, 1, 1, root.pill.fillOpacity)
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(0, 0, 0, root.pill.shadeOpacity)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, root.pill.strokeOpacity)
    }

    WindowControlCluster {
        anchors.centerIn: parent
        isVisible: true
    }
}
