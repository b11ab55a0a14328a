import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Create

// The reference image tile: empty, an invitation and a photo symbol; with a picture, the
// picture in a circle with a small remove button at its top right. A click anywhere else
// chooses a picture, a drag of a picture (or of any file, which is then judged) lights it up,
// and a drop hands it to the flow.
Item {
    id: root

    required property HomeCreateFlowModel flow
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property bool isDropTargeted: false
    readonly property bool hasImage: flow.hasReference
    readonly property bool isHighlighted: hover.hovered || isDropTargeted

    signal selectImage()

    width: 184
    height: 118
    Accessible.role: Accessible.Button
    Accessible.name: hasImage ? "Reference image" : "Add reference image"

    HoverHandler {
        id: hover
    }

    HomeCreatePanelSurface {
        anchors.fill: parent
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        cornerRadius: 11
        isHovering: root.isHighlighted
    }

    // A click that is not the remove button's chooses a picture.
    MouseArea {
        objectName: "homeCreateTileClickArea"
        anchors.fill: parent
        onClicked: root.selectImage()
    }

    Text {
        x: 18
        y: 18
        width: root.width - 36
        visible: !root.hasImage
        textFormat: Text.PlainText
        text: "Add reference\nimage"
        font.pixelSize: 18
        fontSizeMode: Text.Fit
        minimumPixelSize: 13
        maximumLineCount: 2
        color: Qt.alpha(root.primaryChromeColor, root.isHighlighted ? 0.58 : 0.42)
    }
    SymbolImage {
        x: 18
        y: root.height - 18 - height
        visible: !root.hasImage
        name: "photo.fill"
        size: 19
        color: Qt.alpha(root.primaryChromeColor, root.isHighlighted ? 0.5 : 0.36)
    }

    Item {
        id: circle
        x: (root.width - 118) / 2
        y: (root.height - 118) / 2
        width: 118
        height: 118
        visible: root.hasImage
        Image {
            objectName: "homeCreateReferenceImage"
            anchors.fill: parent
            source: root.flow.referencePreview
            fillMode: Image.PreserveAspectCrop
            smooth: true
            mipmap: true
        }
        Rectangle {
            anchors.fill: parent
            radius: 59
            color: "transparent"
            border.width: 1
            border.color: Qt.alpha(root.primaryChromeColor, 0.18)
        }
        // Its 22-point circle straddles the picture's corner; the hit square is centred on it.
        TactileGlassButton {
            id: removeButton
            objectName: "homeCreateRemoveReference"
            x: 118 - 14 - 6
            y: -8 - 6
            width: 34
            height: 34
            pressedScale: 0.86
            hoverEnabled: true
            Accessible.name: "Remove reference image"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Remove image"
            onClicked: root.flow.removeReference()
            Item {
                width: 34
                height: 34
                Rectangle {
                    x: 6
                    y: 6
                    width: 22
                    height: 22
                    radius: 11
                    color: Qt.rgba(0, 0, 0, root.isDarkInterface ? 0.72 : 0.18)
                    border.width: 0.7
                    border.color: Qt.alpha(root.primaryChromeColor, 0.18)
                    SymbolImage {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 9
                        color: Qt.alpha(root.primaryChromeColor, 0.88)
                    }
                }
            }
        }
    }

    BusyIndicator {
        objectName: "homeCreateReferenceLoading"
        anchors.centerIn: parent
        width: 32
        height: 32
        running: root.flow.isLoadingReference
        visible: running
    }

    DropArea {
        objectName: "homeCreateReferenceDropArea"
        anchors.fill: parent
        onEntered: (drag) => {
            drag.accepted = root.flow.canAcceptDrop(drag.urls, drag.hasText ? drag.text : "",
                                                    drag.formats)
            root.isDropTargeted = drag.accepted
        }
        onPositionChanged: (drag) => {
            drag.accepted = root.flow.canAcceptDrop(drag.urls, drag.hasText ? drag.text : "",
                                                    drag.formats)
            root.isDropTargeted = drag.accepted
        }
        onExited: root.isDropTargeted = false
        onDropped: (drop) => {
            root.isDropTargeted = false
            const data = {}
            for (const format of drop.formats) {
                if (format.startsWith("image/"))
                    data[format] = drop.getDataAsArrayBuffer(format)
            }
            if (root.flow.dropReference(drop.urls, drop.hasText ? drop.text : "", data))
                drop.acceptProposedAction()
        }
    }

    HomeCreateFieldHelpTip {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 16
        anchors.rightMargin: 16
        z: 5
        visible: !root.hasImage
        title: "Image reference"
        message: "Crucial for quality. the way we see your idea"
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        tooltipWidth: HomeCreateMetrics.tileTipWidth(root.width)
    }
}
