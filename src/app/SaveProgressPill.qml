import QtQuick
import Sarn.Chrome
import Sarn.Viewer

// The save progress pill: a status dot in the phase's tint, pulsing while work is under way,
// and the phase's text, never cut (the pill grows to fit it). It has no controls.
TopBarCapsule {
    id: pill

    required property AccountSaveProgress progress
    property color chromeColor: "white"
    // 0 at the low point, 1 at the high point: the dot's values blend between the two.
    property real pulse: 0

    width: row.implicitWidth + 13 + 15
    Behavior on width { ChromeSpringAnimation { spring: ({response: 0.24, dampingFraction: 0.86}) } }
    Accessible.name: progress.title

    function restartPulse() {
        pulseAnimation.stop()
        pill.pulse = 0
        if (pill.progress.isInProgress)
            pulseAnimation.start()
    }

    Component.onCompleted: restartPulse()
    Connections {
        target: pill.progress
        function onPhaseChanged() { pill.restartPulse() }
    }

    SequentialAnimation {
        id: pulseAnimation
        loops: Animation.Infinite
        NumberAnimation { target: pill; property: "pulse"; from: 0; to: 1; duration: 580; easing.type: Easing.InOutQuad }
        NumberAnimation { target: pill; property: "pulse"; from: 1; to: 0; duration: 580; easing.type: Easing.InOutQuad }
    }

    function blend(low, high) {
        return low + (high - low) * pill.pulse
    }

    Row {
        id: row
        x: 13
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Item {
            objectName: "saveProgressDot"
            width: 20
            height: 20
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                anchors.centerIn: parent
                width: 18
                height: 18
                radius: 9
                color: pill.progress.tint
                opacity: pill.blend(pill.progress.haloOpacity(false), pill.progress.haloOpacity(true))
                scale: pill.blend(pill.progress.haloScale(false), pill.progress.haloScale(true))
                Behavior on color { ColorAnimation { duration: 240 } }
            }
            Rectangle {
                anchors.centerIn: parent
                width: 9
                height: 9
                radius: 4.5
                color: pill.progress.tint
                opacity: pill.blend(pill.progress.coreOpacity(false), pill.progress.coreOpacity(true))
                Behavior on color { ColorAnimation { duration: 240 } }
            }
        }

        Text {
            objectName: "saveProgressTitle"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: pill.progress.title
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: ChromeMetrics.scaledOpacity(pill.chromeColor, 0.92)
        }
    }
}
