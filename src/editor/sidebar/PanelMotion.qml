import QtQuick
import Sarn.Chrome

// The panel's motion: the model's spring, or its short ease-out with reduced motion.
NumberAnimation {
    property var motion: ({isSpring: true, duration: 0, response: 0.3, dampingFraction: 0.84})
    readonly property var curve: Springs.animation(motion.response > 0 ? motion.response : 0.3,
                                                   motion.dampingFraction > 0
                                                   ? motion.dampingFraction : 0.84)

    duration: motion.isSpring ? curve.duration : motion.duration
    easing.type: motion.isSpring ? Easing.BezierSpline : Easing.OutQuad
    easing.bezierCurve: curve.bezierCurve
}
