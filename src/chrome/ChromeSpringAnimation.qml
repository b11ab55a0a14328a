import QtQuick
import Sarn.Chrome

// The views' one spring animation: `spring` ({response, dampingFraction}) played as the
// spring's own settle curve (Springs.animation). Interrupting it retargets from the current
// value.
NumberAnimation {
    id: animation
    property var spring: ChromeMetrics.pressSpring
    readonly property var curve: Springs.animation(spring.response, spring.dampingFraction)

    duration: curve.duration
    easing.type: Easing.BezierSpline
    easing.bezierCurve: curve.bezierCurve
}
