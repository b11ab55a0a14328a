import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Sarn.Chrome
import Sarn.Viewer

// The floating panel of a screen recording: a pulsing dot, the running time, the frame rate and a
// stop button, centred 30 px above the bottom of the usable area of the main window's screen. A
// frameless tool window that stays on top and never takes the keyboard focus, so clicking it
// leaves the main window active.
Window {
    id: hud

    required property WindowCapture capture
    readonly property SarnRecordingHUDController controller: capture.recordingHUD
    property bool pulse: false

    objectName: "recordingHUD"
    title: "Recording"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: content.implicitWidth
    height: 58
    visible: controller.isShown
    // The main window, which this window is transient for: the panel goes on its screen, worked
    // out again each time it shows and whenever the main window moves to another screen.
    readonly property point placement: {
        void controller.isShown
        const owner = hud.transientParent
        void (owner ? owner.screen : null)
        return controller.placement(owner, Qt.size(width, height))
    }
    x: placement.x
    y: placement.y
    // The stop button's tip: up once the pointer has rested on the button, gone on a press.
    property bool showsStopTip: false
    onVisibleChanged: {
        pulse = visible
        showsStopTip = false
        stopTipDelay.stop()
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0.16, 0.16, 0.18, 0.86)
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(1, 0, 0, 0.28)
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.12)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)
        }
    }

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 18
        rightPadding: 8
        spacing: 11

        Item {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(1, 1, 1, 0.26)
                scale: hud.pulse ? 1.55 : 1
                opacity: hud.pulse ? 0 : 0.56
                Behavior on scale { NumberAnimation { duration: 900; easing.type: Easing.InOutQuad } }
                Behavior on opacity { NumberAnimation { duration: 900; easing.type: Easing.InOutQuad } }
            }
            Rectangle {
                anchors.centerIn: parent
                width: 7
                height: 7
                radius: 3.5
                color: Qt.rgba(1, 1, 1, 0.92)
                opacity: hud.pulse ? 0.48 : 1
                Behavior on opacity { NumberAnimation { duration: 900; easing.type: Easing.InOutQuad } }
            }
        }

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                id: elapsedLabel
                objectName: "recordingHUDElapsed"
                textFormat: Text.PlainText
                text: hud.controller.elapsedText(hud.capture.state.recordingElapsed)
                font.pixelSize: 14
                font.weight: Font.DemiBold
                font.family: "monospace"
                color: Qt.rgba(1, 1, 1, 0.9)
            }
            Text {
                anchors.baseline: elapsedLabel.baseline
                textFormat: Text.PlainText
                text: hud.controller.framesPerSecond + " FPS"
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.5)
            }
        }

        Item {
            id: stopButton
            objectName: "recordingHUDStopButton"
            width: 32
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(1, 1, 1, stopArea.containsMouse ? 0.28 : 0.16)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.14)
            }
            SymbolImage {
                anchors.centerIn: parent
                name: "stop.fill"
                size: 12
                color: Qt.rgba(1, 1, 1, 0.95)
            }
            MouseArea {
                id: stopArea
                anchors.fill: parent
                hoverEnabled: true
                onContainsMouseChanged: {
                    hud.showsStopTip = false
                    if (containsMouse)
                        stopTipDelay.restart()
                    else
                        stopTipDelay.stop()
                }
                onPressed: {
                    hud.showsStopTip = false
                    stopTipDelay.stop()
                }
                onClicked: hud.controller.requestStop()
            }
        }
    }

    Timer {
        id: stopTipDelay
        interval: 600
        onTriggered: hud.showsStopTip = hud.visible && stopArea.containsMouse
    }

    // The tip is a window of its own above the panel, as a desktop's tips are, and lets every
    // click through. A popup inside the panel has no room there: kept within the small window
    // it lies over the button and takes the press meant for the stop.
    Window {
        id: stopTipWindow
        objectName: "recordingHUDStopTip"
        transientParent: hud
        flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
               | Qt.WindowDoesNotAcceptFocus | Qt.WindowTransparentForInput
        color: "transparent"
        // Whole pixels, rounded up: a window a fraction narrower than the tip wraps its text.
        width: Math.ceil(stopTip.implicitWidth)
        height: Math.ceil(stopTip.implicitHeight)
        x: hud.x + stopButton.mapToItem(null, stopButton.width / 2, 0).x - width / 2
        y: hud.y - height - 4
        visible: hud.visible && hud.showsStopTip

        ToolTip {
            id: stopTip
            parent: stopTipWindow.contentItem
            x: 0
            y: 0
            margins: 0
            delay: 0
            timeout: -1
            closePolicy: Popup.NoAutoClose
            visible: hud.visible && hud.showsStopTip
            text: "Stop recording"
        }
    }

    // The dot breathes while the panel shows.
    Timer {
        interval: 900
        repeat: true
        running: hud.visible
        onTriggered: hud.pulse = !hud.pulse
    }
}
