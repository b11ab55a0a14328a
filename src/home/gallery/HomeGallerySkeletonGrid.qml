import QtQuick
import Sarn.Gallery

// The gallery grid's loading placeholder: twelve rounded cards of fixed ratios in the grid's
// masonry, with one light band sweeping across all of them every 1.08 s.
Item {
    id: root

    property real availableWidth: 1
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property real shimmerProgress: 0

    readonly property var frames: HomeGalleryMetrics.skeletonFrames(availableWidth)
    implicitHeight: HomeGalleryMetrics.skeletonHeight(availableWidth)

    NumberAnimation on shimmerProgress {
        from: 0
        to: 1
        duration: 1080
        loops: Animation.Infinite
        running: root.visible
    }

    Repeater {
        model: root.frames
        delegate: Rectangle {
            required property rect modelData
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            radius: 12
            clip: true
            border.width: 1
            border.color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.05 : 0.035)
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop { position: 0; color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.066 : 0.048) }
                GradientStop { position: 0.5; color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.083 : 0.06) }
                GradientStop { position: 1; color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.062 : 0.044) }
            }
            // The light band, travelling diagonally with the shared progress.
            Rectangle {
                readonly property real s: 2.45 * root.shimmerProgress
                width: parent.width * 2
                height: parent.height * 0.5
                rotation: 35
                x: (s - 1.2) * parent.width
                y: (s - 1.05) * parent.height
                gradient: Gradient {
                    orientation: Gradient.Vertical
                    GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0) }
                    GradientStop { position: 0.28; color: Qt.rgba(1, 1, 1, root.isDarkInterface ? 0.02 : 0.04) }
                    GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, root.isDarkInterface ? 0.095 : 0.155) }
                    GradientStop { position: 0.66; color: Qt.rgba(1, 1, 1, root.isDarkInterface ? 0.035 : 0.065) }
                    GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
                }
            }
        }
    }
}
