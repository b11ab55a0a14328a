import QtQuick
import QtQuick.Shapes
import Sarn.Viewer

// What the canvas shows while a document loads: a base colour, a diagonal tint, a soft bright
// band sweeping from the top-left to the bottom-right corner once every 1.08 s, and a diagonal
// sheen. The colours come from the window's layers for its colour scheme.
Item {
    id: surface
    objectName: "loadingSurface"

    // The surface's colours: EditorLayers.loadingSurface.
    required property var style
    // For the shimmer's gradient line.
    required property EditorLayers layers
    property bool isShown: false

    // 0: the band lies beyond the top-left corner; 1: it has crossed beyond the bottom-right.
    property real shimmerProgress: 0
    readonly property point shimmerStart: layers.shimmerStart(shimmerProgress)
    readonly property point shimmerEnd: layers.shimmerEnd(shimmerProgress)

    opacity: isShown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
    Accessible.role: Accessible.Animation
    Accessible.name: "Loading Sarn"

    // Starts again at the top left each time the surface is shown.
    NumberAnimation on shimmerProgress {
        from: 0
        to: 1
        duration: 1080
        loops: Animation.Infinite
        running: surface.visible
    }

    component Fill: Shape {
        id: fill
        property alias gradient: path.fillGradient
        anchors.fill: parent
        ShapePath {
            id: path
            strokeColor: "transparent"
            startX: 0
            startY: 0
            PathLine { x: fill.width; y: 0 }
            PathLine { x: fill.width; y: fill.height }
            PathLine { x: 0; y: fill.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: surface.style.base
    }

    // Top leading to bottom trailing.
    Fill {
        gradient: LinearGradient {
            x2: surface.width
            y2: surface.height
            GradientStop { position: 0; color: surface.style.tint[0] }
            GradientStop { position: 0.5; color: surface.style.tint[1] }
            GradientStop { position: 1; color: surface.style.tint[2] }
        }
    }

    // The band; its stops are soft enough that the gradient itself is the blur.
    Fill {
        gradient: LinearGradient {
            x1: surface.shimmerStart.x * surface.width
            y1: surface.shimmerStart.y * surface.height
            x2: surface.shimmerEnd.x * surface.width
            y2: surface.shimmerEnd.y * surface.height
            GradientStop { position: surface.style.shimmer[0].position; color: surface.style.shimmer[0].color }
            GradientStop { position: surface.style.shimmer[1].position; color: surface.style.shimmer[1].color }
            GradientStop { position: surface.style.shimmer[2].position; color: surface.style.shimmer[2].color }
            GradientStop { position: surface.style.shimmer[3].position; color: surface.style.shimmer[3].color }
            GradientStop { position: surface.style.shimmer[4].position; color: surface.style.shimmer[4].color }
        }
    }

    Fill {
        gradient: LinearGradient {
            x2: surface.width
            y2: surface.height
            GradientStop { position: 0; color: surface.style.sheen[0] }
            GradientStop { position: 0.5; color: surface.style.sheen[1] }
            GradientStop { position: 1; color: surface.style.sheen[2] }
        }
    }
}
