import QtQuick
import QtQuick.Window
import Sarn.Chrome

// The frame mirror: the page alone on black, filling the window from its top-left corner, a
// strip along the top that moves the window, and the window buttons and drag pill that show
// while the pointer is near the top.
Window {
    id: window

    required property QtObject mirror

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

        // The page at its render size, scaled to fit, from the top-left corner; what is left at
        // the right or at the bottom shows the black beneath.
        Item {
            anchors.fill: parent
            clip: true

            Item {
                objectName: "mirrorCanvas"
                width: window.mirror.renderWidth
                height: window.mirror.renderHeight
                scale: window.mirror.renderScale
                transformOrigin: Item.TopLeft
            }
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

        WindowResizeEdges {
            anchors.fill: parent
            z: 11
            window: window
            visible: window.visibility === Window.Windowed
        }
    }
}
