import QtQuick
import QtQuick.Window
import Sarn.Chrome
import Sarn.Viewer

// The frame mirror: the editor's canvas picture alone on black, filling the window from its
// top-left corner (in projection mode the surfaces drawn from it, as the editor window shows
// them), the editor's layout grid over the mirror's page area when it is on, a strip along the
// top that moves the window, and the window buttons and drag pill that show while the pointer is
// near the top. The selected overlay's handles are the editor's alone.
Window {
    id: window

    required property QtObject mirror
    // The editor window's canvas picture and projection mode.
    property CanvasPictureFeed pictureFeed: null
    property ProjectionMode projection: null
    readonly property bool projecting: projection !== null && projection.isPresented
    // Told by the window's controller: the window fills a display it is cast to.
    property bool isCasting: false
    // The editor's key that stops a cast, which stops it here too.
    property string stopCastingKey: ""

    // Escape or the stop key while cast: the cast ends (the controller closes the window).
    signal stopCastingRequested()

    flags: Qt.Window | Qt.FramelessWindowHint
    color: "black"
    title: mirror.title
    visible: false

    Item {
        id: content

        anchors.fill: parent
        onWidthChanged: window.mirror.viewWidth = width
        onHeightChanged: window.mirror.viewHeight = height
        Component.onCompleted: {
            window.mirror.viewWidth = width;
            window.mirror.viewHeight = height;
        }

        CanvasPictureView {
            id: picture
            objectName: "mirrorPicture"
            anchors.fill: parent
            visible: window.pictureFeed !== null && window.visible
            feed: visible ? window.pictureFeed : null
            canvasRect: {
                if (!window.projecting)
                    return Qt.rect(0, 0, window.mirror.renderWidth * window.mirror.renderScale,
                                   window.mirror.renderHeight * window.mirror.renderScale)
                window.projection.editor.surfaces
                return window.projection.editor.canvasRect(width, height)
            }
            surfaces: window.projecting ? window.projection.editor.surfaces : []
            wireframe: window.projecting && window.projection.editor.wireframe
        }

        // Over the picture's place at the render size and scale, as the editor lays its page.
        CanvasGrid {
            objectName: "mirrorGrid"
            width: window.mirror.renderWidth
            height: window.mirror.renderHeight
            scale: window.mirror.renderScale
            transformOrigin: Item.TopLeft
            visible: window.mirror.gridIsVisible
            marginPercent: window.mirror.gridMarginPercent
            opacityPercent: window.mirror.gridOpacityPercent
            columns: window.mirror.gridColumns
            rows: window.mirror.gridRows
        }

        // Moves the window; the top-leading corner is left to the window buttons.
        WindowDragRegion {
            objectName: "mirrorDragStrip"
            anchors.top: parent.top
            anchors.right: parent.right
            width: Math.max(Math.max(parent.width, 1) - 188, 1)
            height: 44
        }

        MirrorWindowChrome {
            anchors.fill: parent
            z: 10
            window: window
        }

        Shortcut {
            sequences: window.stopCastingKey.length > 0 ? ["Escape", window.stopCastingKey]
                                                        : ["Escape"]
            enabled: window.isCasting
            onActivated: window.stopCastingRequested()
        }

        WindowResizeEdges {
            anchors.fill: parent
            z: 11
            window: window
            visible: window.visibility === Window.Windowed
        }
    }
}
