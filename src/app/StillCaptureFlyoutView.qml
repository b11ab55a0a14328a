import QtQuick
import Sarn.Chrome

// The picture just asked for, flying from the canvas into the still button: it shrinks along an
// arc that bows upwards, tilts, and blurs and fades at the end. Without a picture it shows a
// camera placeholder. progress runs 0 ... 1; the rest is where it starts and ends.
Item {
    id: flyout

    property url source
    property real progress: 0
    property point startCenter
    property point endCenter
    property real endScale: 0.05
    property real cornerRadius: 14

    // The eased travel and the remaining visibility at this progress.
    readonly property real p: Math.min(Math.max(progress, 0), 1)
    readonly property real e: Math.pow(p, 2.45)
    readonly property real t: Math.min(Math.max((e - 0.64) / 0.28, 0), 1)
    readonly property real s: t * t * (3 - 2 * t)
    readonly property real f: 1 - s
    readonly property point control: Qt.point(
        startCenter.x + 0.64 * (endCenter.x - startCenter.x),
        Math.min(startCenter.y, endCenter.y)
            - Math.max(0.24 * Math.abs(startCenter.y - endCenter.y), 82))
    readonly property point center: Qt.point(
        (1 - e) * (1 - e) * startCenter.x + 2 * (1 - e) * e * control.x + e * e * endCenter.x,
        (1 - e) * (1 - e) * startCenter.y + 2 * (1 - e) * e * control.y + e * e * endCenter.y)

    x: center.x - width / 2
    y: center.y - height / 2
    scale: Math.max(endScale, 1 - (1 - endScale) * e) + 0.024 * Math.sin(Math.PI * p) * f
    rotation: -4.5 * e
    opacity: f

    // The drop shadow, fading with the picture.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 16 * flyout.f
        anchors.bottomMargin: -16 * flyout.f
        radius: flyout.cornerRadius
        color: Qt.rgba(0, 0, 0, 0.28 * flyout.f * 0.5)
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: flyout.cornerRadius
        clip: true
        color: Qt.rgba(0.12, 0.12, 0.14, 0.72)

        Image {
            objectName: "stillCaptureFlyoutImage"
            anchors.fill: parent
            visible: flyout.source.toString().length > 0
            source: flyout.source
            fillMode: Image.PreserveAspectCrop
            asynchronous: false
            smooth: true
        }
        // The placeholder: a camera on faint glass.
        Item {
            anchors.fill: parent
            visible: flyout.source.toString().length === 0
            SymbolImage {
                anchors.centerIn: parent
                name: "camera.fill"
                size: 0.26 * Math.min(flyout.width, flyout.height)
                color: Qt.rgba(1, 1, 1, 0.58)
            }
            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(1, 1, 1, 0.08)
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: flyout.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.18)
    }
}
