import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Sarn.Chrome

// One image asset as a square thumbnail: the picture (or the placeholder), a thin border, and
// on hover a shade and a remove button. A click replaces the image where the field allows it.
Item {
    id: tile

    // {id, index, name, kind, imageSource}
    required property var item
    required property real size
    required property color foregroundColor
    required property bool isDark
    required property bool canReplace

    signal remove
    signal replace

    readonly property bool isHovering: hover.containsMouse || removeArea.containsMouse
    property real hoverAmount: isHovering ? 1 : 0
    readonly property bool showsPicture: picture.status === Image.Ready && picture.implicitWidth > 0

    Behavior on hoverAmount { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }

    function ink(opacity) {
        return ChromeMetrics.scaledOpacity(foregroundColor, opacity)
    }

    objectName: "assetTile:" + item.id
    width: size
    height: size
    clip: true

    Item {
        id: artwork
        anchors.fill: parent
        layer.enabled: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: artwork.width
                height: artwork.height
                radius: 15
            }
        }

        Rectangle {
            objectName: "placeholder"
            anchors.fill: parent
            visible: !tile.showsPicture
            radius: 15
            color: tile.ink(tile.isDark ? 0.09 : 0.065)

            SymbolImage {
                anchors.centerIn: parent
                name: "photo"
                size: 18
                color: tile.ink(0.55)
            }
        }

        Image {
            id: picture
            objectName: "picture"
            anchors.fill: parent
            source: tile.item.imageSource || ""
            sourceSize: Qt.size(tile.size * 2, tile.size * 2)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            visible: tile.showsPicture
        }

        Rectangle {
            anchors.fill: parent
            opacity: tile.hoverAmount
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.2) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0) }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 15
        color: "transparent"
        border.width: 1
        border.color: tile.ink(tile.isDark ? 0.1 : 0.08)
    }

    MouseArea {
        id: hover
        objectName: "assetTileArea"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            if (tile.canReplace)
                tile.replace()
        }

        // The item's name comes from the document: shown as plain text, never as markup.
        ToolTip {
            id: nameTip
            visible: hover.containsMouse
            delay: 800
            text: tile.canReplace ? "Replace image" : tile.item.name
            contentItem: Text {
                textFormat: Text.PlainText
                text: nameTip.text
                font: nameTip.font
                wrapMode: Text.Wrap
                color: nameTip.palette.toolTipText
            }
        }
    }

    Rectangle {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        width: 24
        height: 24
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.54)
        opacity: tile.hoverAmount
        scale: 0.88 + 0.12 * tile.hoverAmount

        SymbolImage {
            anchors.centerIn: parent
            name: "xmark"
            size: 10
            color: Qt.rgba(1, 1, 1, 0.94)
        }

        MouseArea {
            id: removeArea
            objectName: "assetTileRemove"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: tile.remove()
            ToolTip.visible: containsMouse
            ToolTip.delay: 800
            ToolTip.text: "Remove image"
        }
    }
}
