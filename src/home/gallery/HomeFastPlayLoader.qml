import QtQuick
import QtQuick.Shapes

// A spinning arc on a faint ring: the play button's loading state, 420° a second.
Item {
    id: root

    implicitWidth: 32
    implicitHeight: 32

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 2.4
        border.color: Qt.rgba(1, 1, 1, 0.18)
    }
    Shape {
        id: arc
        anchors.fill: parent
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 857
            loops: Animation.Infinite
            running: root.visible
        }
        ShapePath {
            strokeColor: Qt.rgba(1, 1, 1, 0.92)
            strokeWidth: 2.4
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: root.width / 2 - 1.2
                radiusY: root.height / 2 - 1.2
                startAngle: -90
                sweepAngle: 100
            }
        }
    }
}
