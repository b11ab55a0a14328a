import QtQuick
import QtQuick.Shapes

// The dashed rounded outline around the card being dragged; it takes no clicks.
Shape {
    id: outline

    property color color: "white"
    property real r: 8

    ShapePath {
        strokeColor: outline.color
        strokeWidth: 1
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        dashPattern: [4, 5]
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.MiterJoin

        startX: outline.r
        startY: 0
        PathLine { x: outline.width - outline.r; y: 0 }
        PathArc { x: outline.width; y: outline.r; radiusX: outline.r; radiusY: outline.r }
        PathLine { x: outline.width; y: outline.height - outline.r }
        PathArc { x: outline.width - outline.r; y: outline.height; radiusX: outline.r; radiusY: outline.r }
        PathLine { x: outline.r; y: outline.height }
        PathArc { x: 0; y: outline.height - outline.r; radiusX: outline.r; radiusY: outline.r }
        PathLine { x: 0; y: outline.r }
        PathArc { x: outline.r; y: 0; radiusX: outline.r; radiusY: outline.r }
    }
}
