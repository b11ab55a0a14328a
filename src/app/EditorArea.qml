import QtQuick

// The editor: the canvas with the renderer's web view inside the preview insets, and the place
// of the controls sidebar (its panel is built later).
Item {
    id: editor
    required property var contentView

    readonly property var insets: contentView.previewInsets(width)
    readonly property bool sidebarShown: contentView.isSidebarPinnedOpen
                                         && !contentView.isSarnFullscreen

    Rectangle {
        id: canvasFrame
        x: contentView.isSarnFullscreen ? 0 : editor.insets.left
        y: contentView.isSarnFullscreen ? 0 : editor.insets.top
        width: editor.width - (contentView.isSarnFullscreen ? 0 : editor.insets.left + editor.insets.right)
        height: editor.height - (contentView.isSarnFullscreen ? 0 : editor.insets.top + editor.insets.bottom)
        radius: contentView.isSarnFullscreen ? 0 : 10
        color: "black"
        clip: true

        Item {
            id: canvas
            objectName: "sarnCanvas"
            anchors.fill: parent
            Component.onCompleted: editor.contentView.attachCanvas(canvas)
        }
    }

    Rectangle {
        visible: editor.sidebarShown
        readonly property var sidebarInsets: editor.contentView.sidebarInsets()
        x: editor.contentView.isSidebarTrailing ? editor.width - width - sidebarInsets.right
                                                : sidebarInsets.left
        y: 16
        width: editor.contentView.sidebarWidth
        height: editor.height - y - sidebarInsets.bottom
        radius: 20
        color: Qt.rgba(0, 0, 0, 0.16)
        border.color: Qt.rgba(1, 1, 1, 0.12)
        Text {
            anchors.centerIn: parent
            text: "Controls Sidebar"
            color: "white"
            opacity: 0.5
            font.pixelSize: 15
        }
    }
}
