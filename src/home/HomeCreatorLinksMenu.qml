import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Sarn.Home

// The creator-links menu over its footer pill: four rows on a rounded panel whose pointer
// points down at the pill. A link the build does not have shows disabled, saying why.
Item {
    id: root

    required property HomeScreen home
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true

    width: 136
    height: rows.height + 9
    readonly property var geometry: root.home.creatorMenuGeometry(width, height)

    Shape {
        anchors.fill: parent
        ShapePath {
            id: outline
            readonly property real r: root.geometry.cornerRadius
            readonly property real b: root.geometry.bodyBottom
            readonly property real tip: root.geometry.tipX
            readonly property real half: root.geometry.pointerWidth / 2
            fillColor: root.isDarkInterface ? Qt.rgba(0.12, 0.12, 0.13, 0.97) : Qt.rgba(0.97, 0.97, 0.97, 0.98)
            strokeColor: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.34 : 0.28)
            strokeWidth: 1
            startX: r
            startY: 0
            PathLine { x: root.width - outline.r; y: 0 }
            PathQuad { x: root.width; y: outline.r; controlX: root.width; controlY: 0 }
            PathLine { x: root.width; y: outline.b - outline.r }
            PathQuad { x: root.width - outline.r; y: outline.b; controlX: root.width; controlY: outline.b }
            PathLine { x: outline.tip + outline.half; y: outline.b }
            PathLine { x: outline.tip; y: root.height }
            PathLine { x: outline.tip - outline.half; y: outline.b }
            PathLine { x: outline.r; y: outline.b }
            PathQuad { x: 0; y: outline.b - outline.r; controlX: 0; controlY: outline.b }
            PathLine { x: 0; y: outline.r }
            PathQuad { x: outline.r; y: 0; controlX: 0; controlY: 0 }
        }
    }

    Column {
        id: rows
        width: parent.width
        topPadding: 6
        bottomPadding: 6
        Repeater {
            model: [
                { name: "website", title: "Website" },
                { name: "instagram", title: "Instagram" },
                { name: "linkedIn", title: "LinkedIn" },
                { name: "email", title: "Email" }
            ]
            delegate: Item {
                id: row
                required property var modelData
                width: rows.width
                height: 32
                // A disabled row takes no hover: its reason needs a hover of its own.
                HoverHandler {
                    id: reasonHover
                    enabled: !link.enabled
                }
                ToolTip.visible: reasonHover.hovered
                ToolTip.delay: 400
                ToolTip.text: root.home.linkUnavailableReason(row.modelData.name)
                MouseArea {
                    id: link
                    objectName: "creatorLink-" + row.modelData.name
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: root.home.hasLink(row.modelData.name)
                    onClicked: root.home.openLink(row.modelData.name)
                    Accessible.role: Accessible.Button
                    Accessible.name: row.modelData.title
                    Accessible.description: root.home.linkUnavailableReason(row.modelData.name)
                    Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        radius: 8
                        color: link.containsMouse && link.enabled ? Qt.alpha(root.primaryChromeColor, 0.08) : "transparent"
                    }
                    Text {
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: row.modelData.title
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: Qt.alpha(root.primaryChromeColor, link.enabled ? 0.86 : 0.32)
                    }
                }
            }
        }
    }
}
