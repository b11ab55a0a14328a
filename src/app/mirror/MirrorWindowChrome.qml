import QtQuick
import QtQuick.Window
import Sarn.Chrome

// The mirror's chrome: while the pointer is in the top 96 points, the window buttons in the
// top-leading corner and the drag pill centred at the top fade in; the band takes no clicks.
Item {
    id: chrome

    required property Window window
    property bool isNear: false

    WindowHoverDragRegion {
        objectName: "mirrorHoverBand"
        anchors.top: parent.top
        width: parent.width
        height: 96
        onSetHovering: hovering => chrome.isNear = hovering
    }

    WindowControlCluster {
        objectName: "mirrorWindowButtons"
        x: 14
        y: 14
        window: chrome.window
        isVisible: chrome.isNear
    }

    MirrorDragPill {
        objectName: "mirrorDragPill"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12 + (chrome.isNear ? 0 : -10)
        opacity: chrome.isNear ? 1 : 0
        enabled: chrome.isNear
        window: chrome.window

        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
    }
}
