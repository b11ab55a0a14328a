import QtQuick
import Qt5Compat.GraphicalEffects
import Sarn.Chrome
import Sarn.Sidebar

// The editor: the canvas framed at its render resolution and scaled into the rectangle the
// layout pass gives, and the floating controls sidebar. Every number comes from
// ContentView.editorLayout; this file only places and animates.
Item {
    id: editor
    required property var contentView
    property Item blurSource: null

    // The reveal curve of a newly shown document: (0.19, 1) (0.22, 1) over 0.24 s.
    component Reveal: NumberAnimation {
        duration: 240
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.19, 1, 0.22, 1, 1, 1]
    }

    readonly property bool fullWindow: contentView.isSarnFullscreen
    // Where the canvas is, in this item's coordinates.
    readonly property rect canvasRect: Qt.rect(canvasFrame.x, canvasFrame.y, canvasFrame.width,
                                               canvasFrame.height)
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
        // Rounded corners clip the page too, where the renderer draws effects.
        layer.enabled: radius > 0 && ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: canvasFrame.width
                height: canvasFrame.height
                radius: canvasFrame.radius
            }
        }

        // The sidebar's spring moves the frame when the sidebar shows or hides.
        readonly property var spring: ({response: 0.36, dampingFraction: 0.86})
        Behavior on x { enabled: !editor.fullWindow; ChromeSpringAnimation { spring: canvasFrame.spring } }
        Behavior on y { enabled: !editor.fullWindow; ChromeSpringAnimation { spring: canvasFrame.spring } }
        Behavior on width { enabled: !editor.fullWindow; ChromeSpringAnimation { spring: canvasFrame.spring } }
        Behavior on height { enabled: !editor.fullWindow; ChromeSpringAnimation { spring: canvasFrame.spring } }

        // The page at its render size, scaled to the frame, placed by the presentation phase
        // (a new document slides in from below, the old one leaves upwards).
        Item {
            id: phaseLayer
            readonly property var presentation: editor.contentView.canvasPresentation
            width: parent.width
            height: parent.height
            opacity: presentation.opacity
            y: presentation.offsetY
            scale: presentation.scale
            enabled: presentation.receivesClicks
            Behavior on opacity { enabled: phaseLayer.presentation.animates; Reveal {} }
            Behavior on y { enabled: phaseLayer.presentation.animates; Reveal {} }
            Behavior on scale { enabled: phaseLayer.presentation.animates; Reveal {} }

            Item {
                id: canvas
                objectName: "sarnCanvas"
                width: editor.geometry.renderWidth || 1
                height: editor.geometry.renderHeight || 1
                scale: editor.geometry.renderScale || 1
                transformOrigin: Item.TopLeft
                Component.onCompleted: editor.contentView.attachCanvas(canvas)
            }
        }

        // The loading surface over the black canvas while a document loads.
        Rectangle {
            objectName: "loadingSurface"
            anchors.fill: parent
            color: "#101113"
            opacity: editor.contentView.isLoadingSurfaceSeen ? 1 : 0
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

    // The canvas outline, drawn over the page.
    Rectangle {
        x: canvasFrame.x
        y: canvasFrame.y
        width: canvasFrame.width
        height: canvasFrame.height
        radius: canvasFrame.radius
        color: "transparent"
        visible: editor.geometry.showsStroke === true
        border.width: 0.7
        border.color: editor.contentView.canvasStrokeColor
    }

    // The badges: in the bottom corner away from the sidebar, 12 from the edges.
    CanvasBadges {
        contentView: editor.contentView
        z: 4.4
        visible: !editor.fullWindow
        x: editor.geometry.badgesTrailing ? editor.width - width - 12 : 12
        y: editor.height - height - 12
    }

    // The floating controls sidebar, at the side and width the layout pass gives.
    ControlsSidebarPanel {
        objectName: "controlsSidebar"
        visible: editor.geometry.sidebarShown === true
        x: editor.geometry.sidebarX || 0
        y: editor.geometry.sidebarY || 0
        z: 2
        width: editor.geometry.sidebarWidth || 0
        height: editor.geometry.sidebarHeight || 0
        model: editor.contentView.sidebar
        blurSource: editor.blurSource
    }

    onWidthChanged: contentView.setEditorAreaWidth(width)
    Component.onCompleted: contentView.setEditorAreaWidth(width)
}
