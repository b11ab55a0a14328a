import QtQuick
import QtQuick.Shapes
import Sarn.Chrome
import Sarn.Create

// The "?" badge in a field's corner: resting the pointer on its 34-point square opens a glass
// bubble below it with a title and a short explanation; leaving the square closes it.
Item {
    id: root

    property string title
    property string message
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property real tooltipWidth: 220
    property real cornerRadius: 15
    property real pointerHeight: 9
    property real pointerTrailingInset: 20
    readonly property bool isHovering: hover.hovered

    width: 34
    height: 34
    Accessible.role: Accessible.StaticText
    Accessible.name: title
    Accessible.description: message

    HoverHandler {
        id: hover
    }

    Rectangle {
        anchors.centerIn: parent
        width: 22
        height: 22
        radius: 11
        scale: root.isHovering ? 1.02 : 1
        color: Qt.alpha(root.primaryChromeColor, root.isHovering ? 0.13 : 0.075)
        border.width: 0.7
        border.color: Qt.alpha(root.primaryChromeColor, root.isHovering ? 0.1 : 0.045)
        Text {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -0.5
            textFormat: Text.PlainText
            text: "?"
            font.pixelSize: 15
            color: Qt.alpha(root.primaryChromeColor, root.isHovering ? 0.5 : 0.34)
        }
    }

    Item {
        id: bubble
        objectName: "homeCreateHelpBubble"
        readonly property var geometry: HomeCreateMetrics.bubble(width, height, root.pointerHeight,
                                                                 root.cornerRadius,
                                                                 root.pointerTrailingInset)
        x: root.width - width
        y: 29 + (root.isHovering ? 0 : -3)
        z: 20
        width: root.tooltipWidth
        height: column.implicitHeight + 12 + root.pointerHeight + 13
        visible: opacity > 0
        opacity: root.isHovering ? 1 : 0
        scale: root.isHovering ? 1 : 0.98
        transformOrigin: Item.TopRight
        Behavior on opacity { ChromeSpringAnimation { spring: ({ response: 0.18, dampingFraction: 0.82 }) } }
        Behavior on y { ChromeSpringAnimation { spring: ({ response: 0.18, dampingFraction: 0.82 }) } }

        SoftShadow {
            y: 17 + root.pointerHeight
            width: parent.width
            height: parent.height - root.pointerHeight
            cornerRadius: root.cornerRadius
            blurRadius: 26
            color: Qt.rgba(0, 0, 0, root.isDarkInterface ? 0.4 : 0.18)
        }
        GlassPanelBackground {
            y: root.pointerHeight
            width: parent.width
            height: parent.height - root.pointerHeight
            radius: bubble.geometry.cornerRadius
            isHighlighted: true
            isDark: root.isDarkInterface
            // In the light interface the bubble is light, so its dark words read.
            material: root.isDarkInterface ? ChromeMetrics.hudWindowMaterial
                                           : ChromeMetrics.ultraThinMaterial
        }
        Shape {
            anchors.fill: parent
            ShapePath {
                id: outline
                readonly property real r: bubble.geometry.cornerRadius
                readonly property real h: bubble.geometry.pointerWidth / 2
                readonly property real tip: bubble.geometry.tipX
                readonly property real y0: root.pointerHeight
                readonly property real w: bubble.width
                readonly property real b: bubble.height
                fillColor: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.075 : 0.045)
                strokeColor: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.34 : 0.28)
                strokeWidth: 1
                startX: outline.tip
                startY: 0
                PathLine { x: outline.tip + outline.h; y: outline.y0 }
                PathLine { x: outline.w - outline.r; y: outline.y0 }
                PathQuad { x: outline.w; y: outline.y0 + outline.r; controlX: outline.w; controlY: outline.y0 }
                PathLine { x: outline.w; y: outline.b - outline.r }
                PathQuad { x: outline.w - outline.r; y: outline.b; controlX: outline.w; controlY: outline.b }
                PathLine { x: outline.r; y: outline.b }
                PathQuad { x: 0; y: outline.b - outline.r; controlX: 0; controlY: outline.b }
                PathLine { x: 0; y: outline.y0 + outline.r }
                PathQuad { x: outline.r; y: outline.y0; controlX: 0; controlY: outline.y0 }
                PathLine { x: outline.tip - outline.h; y: outline.y0 }
                PathLine { x: outline.tip; y: 0 }
            }
        }
        Column {
            id: column
            x: 14
            y: 12 + root.pointerHeight
            width: parent.width - 28
            spacing: 5
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: root.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
                color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.88) : Qt.rgba(0, 0, 0, 0.82)
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: root.message
                font.pixelSize: 13
                lineHeight: 1.1
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.68) : Qt.rgba(0, 0, 0, 0.62)
            }
        }
    }
}
