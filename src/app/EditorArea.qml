import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar
import Sarn.Viewer

// The editor: the canvas framed at its render resolution and scaled into the rectangle the
// layout pass gives, the floating controls sidebar, and the layers over them (the sidebar's hide
// target while a card or an item is dragged, and the anchors of the still-capture flyout and the
// capture feedback). Every number comes from the editor layout and its layers, told this item's
// size; this file only places and animates.
Item {
    id: editor
    required property ContentView contentView
    required property EditorLayout layout
    required property EditorChrome chrome
    property Item blurSource: null
    readonly property EditorLayers layers: contentView.layers

    // The reveal curve of a newly shown document: (0.19, 1) (0.22, 1) over 0.24 s.
    component Reveal: NumberAnimation {
        duration: 240
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.19, 1, 0.22, 1, 1, 1]
    }

    readonly property bool fullWindow: layout.isFullWindow
    // Where the canvas is, in this item's coordinates.
    readonly property rect canvasRect: Qt.rect(canvasFrame.x, canvasFrame.y, canvasFrame.width,
                                               canvasFrame.height)

    Binding { target: editor.layout; property: "areaWidth"; value: editor.width }
    Binding { target: editor.layout; property: "areaHeight"; value: editor.height }

    // Tells the capture region where the canvas is in the window.
    SarnCaptureRegionReporter {
        objectName: "captureRegionReporter"
        region: editor.contentView.capture.region
        x: canvasFrame.x
        y: canvasFrame.y
        width: canvasFrame.width
        height: canvasFrame.height
    }

    // The framed canvas's shadow, below it and following its spring.
    SoftShadow {
        objectName: "canvasShadow"
        visible: editor.layout.showsCanvasShadow
        x: canvasFrame.x
        y: canvasFrame.y + editor.layout.canvasShadowOffsetY
        width: canvasFrame.width
        height: canvasFrame.height
        cornerRadius: canvasFrame.radius
        blurRadius: editor.layout.canvasShadowRadius
        color: editor.chrome.canvasShadowColor
    }

    // The canvas frame.
    Rectangle {
        id: canvasFrame
        objectName: "canvasFrame"
        x: editor.layout.canvasFrame.x
        y: editor.layout.canvasFrame.y
        width: editor.layout.canvasFrame.width
        height: editor.layout.canvasFrame.height
        radius: editor.layout.canvasCornerRadius
        color: "black"
        clip: true

        // The sidebar's spring moves the frame when the sidebar shows or hides.
        readonly property var spring: ({response: 0.36, dampingFraction: 0.86})
        Behavior on x { enabled: !editor.fullWindow; ChromeSpringAnimation { spring: canvasFrame.spring } }
        Behavior on y { enabled: !editor.fullWindow; ChromeSpringAnimation { spring: canvasFrame.spring } }
        Behavior on width { enabled: !editor.fullWindow; ChromeSpringAnimation { spring: canvasFrame.spring } }
        Behavior on height { enabled: !editor.fullWindow; ChromeSpringAnimation { spring: canvasFrame.spring } }

        // The page at its render size, scaled to the frame, placed by the presentation phase
        // (a new document slides in from below, the old one leaves upwards).
        Item {
            width: parent.width
            height: parent.height
            opacity: editor.layout.canvasLayerOpacity
            y: editor.layout.canvasLayerOffsetY
            scale: editor.layout.canvasLayerScale
            enabled: editor.layout.canvasLayerReceivesClicks
            Behavior on opacity { enabled: editor.layout.canvasLayerAnimates; Reveal {} }
            Behavior on y { enabled: editor.layout.canvasLayerAnimates; Reveal {} }
            Behavior on scale { enabled: editor.layout.canvasLayerAnimates; Reveal {} }

            Item {
                id: canvas
                objectName: "sarnCanvas"
                width: editor.layout.renderWidth
                height: editor.layout.renderHeight
                scale: editor.layout.renderScale
                transformOrigin: Item.TopLeft
                Component.onCompleted: editor.contentView.attachCanvas(canvas)

                // Over the page, beside it rather than in it: the tool's picture is the page's.
                CanvasGrid {
                    objectName: "canvasGrid"
                    readonly property GridBadge settings: editor.contentView.gridBadge
                    anchors.fill: parent
                    z: 1
                    visible: settings.isVisible && editor.layout.showsEditingAids
                    marginPercent: settings.marginPercent
                    opacityPercent: settings.opacityPercent
                    columns: settings.columns
                    rows: settings.rows
                }

                OverlayGuidesLayer {
                    objectName: "canvasOverlayGuides"
                    anchors.fill: parent
                    z: 2
                    guides: editor.contentView.overlayGuides
                }
            }
        }

        // A document without tool code would leave the canvas blank: say why instead.
        Rectangle {
            objectName: "emptyCanvasMessage"
            anchors.fill: parent
            color: "#101113"
            visible: editor.chrome.emptyCanvasMessage.length > 0

            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 10
                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "doc"
                    color: "white"
                    opacity: 0.6
                    size: 28
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: editor.chrome.emptyCanvasMessage
                    color: "white"
                    opacity: 0.8
                    font.pixelSize: 15
                }
            }
        }

        // The loading surface over the black canvas while a document loads, seen until the
        // page's layer shows.
        CanvasLoadingSurface {
            anchors.fill: parent
            style: editor.layers.loadingSurface
            layers: editor.layers
            isShown: editor.chrome.isLoadingSurfaceSeen
        }

        // The rounded corners, over the page: a border of the window's colour whose inner edge
        // is the frame's rounded outline (the frame clips its outer half). A mask would render
        // the whole page once more into a layer on every frame the page draws.
        Rectangle {
            readonly property real reach: canvasFrame.radius + 1
            x: -reach
            y: -reach
            width: canvasFrame.width + 2 * reach
            height: canvasFrame.height + 2 * reach
            radius: canvasFrame.radius + reach
            visible: canvasFrame.radius > 0
            color: "transparent"
            border.width: reach
            // What lies around the frame: the window's own colour, opaque as the window shows it.
            border.color: Qt.rgba(editor.chrome.backgroundColor.r, editor.chrome.backgroundColor.g,
                                  editor.chrome.backgroundColor.b, 1)
            antialiasing: true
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
        visible: editor.layout.showsCanvasStroke
        border.width: 0.7
        border.color: editor.chrome.canvasStrokeColor
    }

    // The badges: in the bottom corner away from the sidebar, 12 from the edges.
    CanvasBadges {
        objectName: "canvasBadges"
        grid: editor.contentView.gridBadge
        resolution: editor.contentView.resolutionBadge
        chrome: editor.chrome
        z: 4.4
        // Hidden, with their tips, while a screen recording films the window.
        visible: !editor.fullWindow && editor.layers.showsCanvasBadges
        x: editor.layout.badgesTrailing ? editor.width - width - 12 : 12
        y: editor.height - height - 12
    }

    // Projection mode: the surfaces drawn from the canvas picture over the whole window, the
    // grid, the surface editor and the delete keys over them, under the sidebar.
    // Made only while projection shows: hidden, its picture view still kept a window-sized
    // picture (and a copy of it) in memory.
    // (The layer has an "editor" of its own: its bindings read the loader's names.)
    Loader {
        id: projectionLoader
        readonly property ContentView contentView: editor.contentView
        readonly property bool showsEditingAids: editor.layout.showsEditingAids
        anchors.fill: parent
        z: 3
        active: contentView.projection.isPresented
        sourceComponent: ProjectionLayer {
            objectName: "projectionLayer"
            projection: projectionLoader.contentView.projection
            pictureFeed: projectionLoader.contentView.capture.pictureFeed
            grid: projectionLoader.contentView.gridBadge
            showsGrid: grid.isVisible && projectionLoader.showsEditingAids
        }
    }

    // The projection layer's buttons: the sidebar's toggle and the way out, in the top corner
    // away from a sidebar shown on the trailing side.
    Row {
        objectName: "projectionToolbar"
        readonly property bool leading: editor.layout.isSidebarShown
                                        && editor.layout.isSidebarTrailing
        z: 7
        visible: editor.contentView.projection.isPresented
        spacing: 8
        y: 18
        x: leading ? 18 : editor.width - width - 18

        Repeater {
            model: [
                {name: "projectionSidebarButton", symbol: "sidebar.leading", help: "Toggle sidebar", ink: 0.82},
                {name: "exitProjectionButton", symbol: "xmark", help: "Exit Projection Mode", ink: 0.88},
            ]
            delegate: AbstractButton {
                id: layerButton
                required property var modelData
                objectName: modelData.name
                width: 34
                height: 34
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: modelData.help
                Accessible.name: modelData.help
                background: Rectangle { radius: 17; color: Qt.rgba(0, 0, 0, 0.42) }
                contentItem: Item {
                    SymbolImage {
                        anchors.centerIn: parent
                        name: layerButton.modelData.symbol
                        size: 13
                        color: Qt.rgba(1, 1, 1, layerButton.modelData.ink)
                    }
                }
                onClicked: modelData.name === "exitProjectionButton"
                           ? editor.contentView.projection.exit()
                           : editor.contentView.toggleSidebar()
            }
        }
    }

    // The floating controls sidebar, at the side and width the layout pass gives.
    ControlsSidebarPanel {
        objectName: "controlsSidebar"
        visible: editor.layout.isSidebarShown
        x: editor.layout.sidebarFrame.x
        y: editor.layout.sidebarFrame.y
        z: editor.contentView.projection.isPresented ? 6 : 2
        width: editor.layout.sidebarFrame.width
        height: editor.layout.sidebarFrame.height
        model: editor.contentView.sidebar
        blurSource: editor.blurSource
    }

    // Under the sidebar while a card or an item is dragged: a drop there hides it. It rises from
    // the bottom edge growing from 0.94, and leaves shrinking to 0.96 as it fades.
    SidebarHideDropTarget {
        id: hideTarget
        readonly property bool isPresent: editor.layers.isHideTargetPresent
        // 0 gone, 1 in place; the same value drives the way in and the way out.
        property real appearance: isPresent ? 1 : 0
        Behavior on appearance {
            ChromeSpringAnimation { spring: ({response: 0.22, dampingFraction: 0.86}) }
        }

        z: 4.6
        target: editor.contentView.sidebar.hideTarget
        reduceMotion: editor.contentView.sidebar.reduceMotion
        x: editor.layers.hideTargetFrame.x
        y: editor.layers.hideTargetFrame.y
              + (isPresent ? (1 - appearance) * (editor.height - editor.layers.hideTargetFrame.y) : 0)
        width: editor.layers.hideTargetFrame.width
        height: editor.layers.hideTargetFrame.height
        opacity: appearance
        scale: isPresent ? 0.94 + 0.06 * appearance : 0.96 + 0.04 * appearance
        visible: appearance > 0
        enabled: isPresent
    }

    // Where a still capture's picture flies from (the canvas) and to (the still button, shrunk
    // to endScale); the flyout is drawn here while a capture shows one.
    Item {
        id: flyoutAnchor
        objectName: "stillCaptureFlyoutAnchor"
        readonly property point endCenter: editor.layers.stillCaptureFlyoutEndCenter
        readonly property real endScale: editor.layers.stillCaptureFlyoutEndScale
        readonly property CaptureRecordingController captureState: editor.contentView.capture.state
        z: 6
        x: editor.layers.stillCaptureFlyoutFrame.x
        y: editor.layers.stillCaptureFlyoutFrame.y
        width: editor.layers.stillCaptureFlyoutFrame.width
        height: editor.layers.stillCaptureFlyoutFrame.height
        visible: editor.layers.isStillCaptureFlyoutPresent
        enabled: false

        // Made anew for every flyout, so that each flight starts where the canvas is.
        Loader {
            active: flyoutAnchor.visible && flyoutAnchor.captureState.hasStillCaptureFlyout
            sourceComponent: StillCaptureFlyoutView {
                objectName: "stillCaptureFlyout"
                readonly property string flyoutID: flyoutAnchor.captureState.stillCaptureFlyoutID
                width: flyoutAnchor.width
                height: flyoutAnchor.height
                source: flyoutAnchor.captureState.stillCaptureFlyoutSource
                startCenter: Qt.point(flyoutAnchor.width / 2, flyoutAnchor.height / 2)
                endCenter: Qt.point(flyoutAnchor.endCenter.x - flyoutAnchor.x,
                                    flyoutAnchor.endCenter.y - flyoutAnchor.y)
                endScale: flyoutAnchor.endScale
                progress: flyoutAnchor.captureState.stillCaptureFlyoutProgress
                // The flight to 1 is linear over 0.384 s; going back to 0 is a reset.
                Behavior on progress {
                    id: flight
                    enabled: flight.targetValue > 0
                    NumberAnimation { duration: 384; easing.type: Easing.Linear }
                }
            }
        }
    }

    // The capture feedback badge is centred on this point, up and to the right of its button
    // (the capture toolbar draws it, over the bar).
    Item {
        objectName: "captureFeedbackAnchor"
        z: 7
        x: editor.layers.captureFeedbackAnchor.x
        y: editor.layers.captureFeedbackAnchor.y
        visible: editor.layers.isCaptureFeedbackPresent
        enabled: false
    }

    // Image and video files dropped on the canvas become overlays.
    DropArea {
        objectName: "overlayMediaDropArea"
        z: 4.3
        x: canvasFrame.x
        y: canvasFrame.y
        width: canvasFrame.width
        height: canvasFrame.height
        keys: ["text/uri-list"]
        onEntered: (drag) => {
            drag.accepted = editor.contentView.overlayTools.acceptsDroppedMedia(drag.urls)
        }
        onDropped: (drop) => {
            if (editor.contentView.overlayTools.importOverlayMedia(drop.urls))
                drop.acceptProposedAction()
        }
    }

    // The canvas context menu of an overlay, at the pointer.
    OverlayContextMenu {
        objectName: "overlayContextMenuPresenter"
        z: 6.5
        anchors.fill: parent
        tools: editor.contentView.overlayTools
        fallbackPoint: editor.layout.overlayAnchor
    }
}
