import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Sarn.Chrome

// One asset of the asset card: its picture, or its kind's symbol, in a rounded square, with a
// remove button in the corner while the pointer is over it.
Item {
    id: thumbnail

    // {id, index, name, kind, symbol, imageSource}
    required property var item
    required property color ink
    required property bool isDark

    signal remove

    readonly property bool isHovering: hover.containsMouse || removeArea.containsMouse
    property real hoverAmount: isHovering ? 1 : 0
    readonly property bool showsPicture: picture.status === Image.Ready && picture.implicitWidth > 0

    Behavior on hoverAmount { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(ink, opacity)
    }

    objectName: "assetThumbnail:" + item.id

    Item {
        id: preview
        anchors.fill: parent
        layer.enabled: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: preview.width
                height: preview.height
                radius: 10
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Qt.rgba(0, 0, 0, thumbnail.isDark ? 0.24 : 0.14)
        }

        Image {
            id: picture
            anchors.fill: parent
            source: thumbnail.item.imageSource || ""
            sourceSize: Qt.size(Math.max(1, thumbnail.width * 2), Math.max(1, thumbnail.height * 2))
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: thumbnail.showsPicture
        }

        SymbolImage {
            anchors.centerIn: parent
            visible: !thumbnail.showsPicture
            name: thumbnail.item.symbol
            size: 21
            color: thumbnail.chrome(thumbnail.isDark ? 0.72 : 0.58)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: thumbnail.chrome(thumbnail.isDark ? 0.1 : 0.08)
    }

    MouseArea {
        id: hover
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
    }

    Rectangle {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 5
        width: 20
        height: 20
        radius: 10
        color: Qt.rgba(0, 0, 0, 0.54)
        visible: thumbnail.hoverAmount > 0
        opacity: thumbnail.hoverAmount
        scale: Math.max(0.00001, thumbnail.hoverAmount)

        SymbolImage {
            anchors.centerIn: parent
            name: "xmark"
            size: 9
            color: "white"
        }

        MouseArea {
            id: removeArea
            objectName: "assetThumbnailRemove"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: thumbnail.remove()
        }
    }
}
