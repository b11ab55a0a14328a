import QtQuick
import Sarn.Viewer

// The selected overlay's frame, its rotate stem and its handles over the canvas, drawn by the
// window where the page says they are (in the page's pixels), so the tool's picture never holds
// them. The page keeps taking the pointer on them; this layer takes none.
Item {
    id: overlayLayer

    required property CanvasOverlayGuides guides

    readonly property color blue: "#2f7cf6"

    visible: guides.isShown
    enabled: false

    Rectangle {
        x: overlayLayer.guides.frame.x
        y: overlayLayer.guides.frame.y
        width: overlayLayer.guides.frame.width
        height: overlayLayer.guides.frame.height
        rotation: overlayLayer.guides.rotation
        color: "transparent"
        border.width: overlayLayer.guides.lineWidth
        border.color: overlayLayer.blue
        antialiasing: true

        // From the middle of the top edge up to the rotate handle.
        Rectangle {
            visible: !overlayLayer.guides.isTyping
            x: parent.width / 2
            y: -overlayLayer.guides.handleSize * 2.5
            width: overlayLayer.guides.lineWidth
            height: overlayLayer.guides.handleSize * 2.5
            color: overlayLayer.blue
            antialiasing: true
        }
    }

    Repeater {
        model: overlayLayer.guides.handles
        Rectangle {
            required property var modelData
            objectName: "canvasOverlayHandle"
            x: modelData.x - overlayLayer.guides.handleSize / 2
            y: modelData.y - overlayLayer.guides.handleSize / 2
            width: overlayLayer.guides.handleSize
            height: overlayLayer.guides.handleSize
            radius: modelData.name === "rotate" ? width / 2 : 2
            color: "white"
            border.width: overlayLayer.guides.lineWidth
            border.color: overlayLayer.blue
            antialiasing: true
        }
    }
}
