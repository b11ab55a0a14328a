import QtQuick
import Sarn.Chrome

// The one stand-in for the views' springs (response, damping fraction): an ease-out of the
// length ChromeMetrics gives. Interrupting it retargets from the current value.
NumberAnimation {
    property var spring: ChromeMetrics.pressSpring

    duration: ChromeMetrics.springDuration(spring)
    easing.type: Easing.OutCubic
}
