import QtQuick
import QtQuick.Shapes
import Sarn.Chrome

// Two overlapping coin outlines in `color`, fitted at 17 : 16 inside the offered size.
Item {
    id: root

    property color color: "white"

    readonly property var geometry: ChromeMetrics.coinsGlyph(width, height)

    implicitWidth: 17
    implicitHeight: 16

    Shape {
        x: (root.width - root.geometry.width) / 2
        y: (root.height - root.geometry.height) / 2
        width: root.geometry.width
        height: root.geometry.height
        antialiasing: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.geometry.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10

            PathAngleArc {
                centerX: root.geometry.firstX
                centerY: root.geometry.firstY
                radiusX: root.geometry.firstDiameter / 2
                radiusY: root.geometry.firstDiameter / 2
                startAngle: 0
                sweepAngle: 360
            }
        }

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.geometry.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10

            PathAngleArc {
                centerX: root.geometry.secondX
                centerY: root.geometry.secondY
                radiusX: root.geometry.secondDiameter / 2
                radiusY: root.geometry.secondDiameter / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
}
