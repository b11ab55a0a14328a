import QtQuick

// A mouse wheel over the grid: each notch adds its step to where the content is heading and the
// content glides there, part of the way at once and the rest eased in frame by frame. New notches
// move the end of one running glide, where Flickable's own wheel flicks again from each notch and
// moves nothing until the animation clock's next tick, so a wheel turned steadily gave frames
// one or two ticks apart by chance. A touchpad's pixel deltas still go to the flickable; a drag,
// a reveal or a reset that moves the content ends the glide where it is.
MouseArea {
    id: root

    required property Flickable flickable
    // The distance of one notch (120 eighths of a degree).
    property real notchStep: 100
    // How quickly the content closes on its end: seconds for the distance left to fall to 1/e.
    readonly property real timeConstant: 0.06

    property real endY: 0
    // The place this glide last gave the content; any other means someone else moved it.
    property real placedY: -1

    acceptedButtons: Qt.NoButton

    function highestY() {
        return Math.max(0, flickable.contentHeight - flickable.height)
    }
    function place(y) {
        placedY = y
        flickable.contentY = y
    }
    function step(seconds) {
        if (flickable.contentY !== placedY) {
            glide.stop()
            return
        }
        const end = Math.min(endY, highestY())
        const left = end - flickable.contentY
        if (Math.abs(left) < 0.5) {
            place(end)
            glide.stop()
            return
        }
        // Never faster than the flickable's fastest flick, however many notches came at once.
        const most = flickable.maximumFlickVelocity * seconds
        const eased = left * (1 - Math.exp(-seconds / timeConstant))
        place(flickable.contentY + Math.max(-most, Math.min(most, eased)))
    }

    onWheel: wheel => {
        if (wheel.pixelDelta.y !== 0 || wheel.angleDelta.y === 0) {
            wheel.accepted = false
            return
        }
        const from = glide.running && flickable.contentY === placedY ? endY : flickable.contentY
        endY = Math.max(0, Math.min(highestY(), from - wheel.angleDelta.y / 120 * notchStep))
        flickable.cancelFlick()
        placedY = flickable.contentY
        // The first part at once, so the notch's frame does not wait for the clock.
        step(1 / 60)
        if (placedY !== endY)
            glide.start()
    }

    FrameAnimation {
        id: glide
        onTriggered: root.step(frameTime)
    }
}
