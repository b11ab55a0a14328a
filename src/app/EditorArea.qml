import QtQuick
import Sarn.Chrome

// The editor: the canvas framed at its render resolution and scaled into the rectangle the
// layout pass gives, and the floating controls sidebar. Every number comes from
// ContentView.editorLayout; this file only places and animates.
Item {
    id: editor
    required property var contentView
    property Item blurSource: null

    readonly property bool fullWindow: contentView.isSarnFullscreen
    readonly property var geometry: {
        contentView.layoutRevision
        return contentView.editorLayout(width, height, fullWindow)
    }

    // The canvas frame.
    Rectangle {
        id: canvasFrame
        objectName: "canvasFrame"
        x: editor.geometry.x || 0
        y: editor.geometry.y || 0
        width: editor.geometry.width || 1
        height: editor.geometry.height || 1
        radius: editor.geometry.cornerRadius || 0
        color: "black"
        clip: true
        border.width: editor.geometry.showsStroke ? 0.7 : 0
        border.color: Qt.rgba(1, 1, 1, 0.10)

        Behavior on x { enabled: !editor.fullWindow; ChromeSpringAnimation {} }
        Behavior on y { enabled: !editor.fullWindow; ChromeSpringAnimation {} }
        Behavior on width { enabled: !editor.fullWindow; ChromeSpringAnimation {} }
        Behavior on height { enabled: !editor.fullWindow; ChromeSpringAnimation {} }

        // The page at its render size, scaled to the frame.
        Item {
            id: canvas
            objectName: "sarnCanvas"
            width: editor.geometry.renderWidth || 1
            height: editor.geometry.renderHeight || 1
            scale: editor.geometry.renderScale || 1
            transformOrigin: Item.TopLeft
            Component.onCompleted: editor.contentView.attachCanvas(canvas)
        }

        // The loading surface over the black canvas while a document loads.
        Rectangle {
            anchors.fill: parent
            color: "#101113"
            opacity: editor.contentView.isPreviewLoading ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
            Text {
                anchors.centerIn: parent
                text: "Loading Sarn"
                color: "white"
                opacity: 0.5
                font.pixelSize: 14
            }
        }
    }

    // Stands in for the controls sidebar until it is built: its glass panel in its place.
    GlassPanelBackground {
        objectName: "controlsSidebar"
        visible: editor.geometry.sidebarShown === true
        x: editor.geometry.sidebarX || 0
        y: editor.geometry.sidebarY || 0
        z: 2
        width: editor.geometry.sidebarWidth || 0
        height: editor.geometry.sidebarHeight || 0
        radius: 20
        blurSource: editor.blurSource

        Text {
            anchors.centerIn: parent
            text: "Controls Sidebar"
            color: "white"
            opacity: 0.5
            font.pixelSize: 15
        }
    }
}
