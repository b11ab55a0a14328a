import QtQuick
import QtQuick.Shapes
import Sarn.Chrome

// The application's one slider: a flat rounded track under a large round glass knob that grows
// while held. A press anywhere on it sets the value, dragging follows the pointer, arrow keys
// step it. Owners bind value, from, to and stepSize and take the user's values from onMoved.
Item {
    id: root

    property real value: 0
    property real from: 0
    property real to: 1
    // 0 or less: continuous.
    property real stepSize: 0
    // A number, or undefined for half the track's height.
    property var trackCornerRadius: undefined
    // The surrounding panel's foreground colour and whether the panel is dark.
    property color panelForeground: "white"
    property bool panelIsDark: true

    readonly property bool pressed: dragArea.pressed
    readonly property real knobSize: RoundSliderMetrics.knobSize
    readonly property real trackHeight: RoundSliderMetrics.trackHeight

    // After every value the user gives: each pointer change of a press or drag (also when the
    // value stays the same) and each arrow key.
    signal moved

    implicitWidth: 200
    implicitHeight: RoundSliderMetrics.height
    activeFocusOnTab: true

    function colorAt(base, opacity) {
        return ChromeMetrics.scaledOpacity(base, opacity)
    }

    function setFromPointer(position) {
        const next = RoundSliderMetrics.valueAt(position, width, from, to, stepSize)
        if (next === undefined)
            return
        value = next
        moved()
    }

    function step(direction) {
        const next = RoundSliderMetrics.steppedValue(value, from, to, stepSize, direction)
        if (next === undefined)
            return
        value = next
        moved()
    }

    Keys.onLeftPressed: step(-1)
    Keys.onRightPressed: step(1)

    Rectangle {
        id: track
        anchors.verticalCenter: parent.verticalCenter
        width: root.width
        height: root.trackHeight
        radius: RoundSliderMetrics.trackCornerRadius(root.trackCornerRadius)
        color: Qt.rgba(0, 0, 0, RoundSliderMetrics.trackOpacity(root.panelIsDark))
    }

    Item {
        id: knob
        objectName: "knob"

        // The slider's own spring plays whatever changes with pressing and releasing, the
        // knob's jump to the press included.
        readonly property var spring: Springs.animation(0.22, 0.8)
        // 0 idle, 1 held; the look follows it, overshoot and all.
        property real held: root.pressed ? 1 : 0
        readonly property var look: RoundSliderMetrics.knobStyle(held, root.panelIsDark)
        // Only the press moves the knob with the spring; drags after it follow the pointer.
        property bool springsToPress: false

        width: root.knobSize
        height: root.knobSize
        x: RoundSliderMetrics.knobOffset(root.width, RoundSliderMetrics.fraction(root.value,
                                                                                 root.from,
                                                                                 root.to))
        y: (root.height - height) / 2
        scale: look.scale

        Behavior on held {
            NumberAnimation {
                duration: knob.spring.duration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: knob.spring.bezierCurve
            }
        }
        Behavior on x {
            enabled: knob.springsToPress
            NumberAnimation {
                duration: knob.spring.duration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: knob.spring.bezierCurve
            }
        }

        // A soft disc under the knob: a radial fade that approximates a Gaussian blur of
        // the circle, on every scene graph backend.
        Shape {
            id: shadow
            readonly property real inner: knob.width / 2
            readonly property real outer: inner + knob.look.shadowRadius
            readonly property real sigma: knob.look.shadowRadius / 2
            readonly property real strength: knob.look.shadowOpacity

            function stopAt(distance) {
                return Math.max(0, Math.min(1, distance / outer))
            }

            x: inner - outer
            y: inner - outer + knob.look.shadowOffsetY
            width: outer * 2
            height: outer * 2

            ShapePath {
                strokeColor: "transparent"
                strokeWidth: 0
                fillGradient: RadialGradient {
                    centerX: shadow.outer
                    centerY: shadow.outer
                    centerRadius: shadow.outer
                    focalX: shadow.outer
                    focalY: shadow.outer
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, shadow.strength * 0.98) }
                    GradientStop {
                        position: shadow.stopAt(shadow.inner - 2 * shadow.sigma)
                        color: Qt.rgba(0, 0, 0, shadow.strength * 0.98)
                    }
                    GradientStop {
                        position: shadow.stopAt(shadow.inner - shadow.sigma)
                        color: Qt.rgba(0, 0, 0, shadow.strength * 0.84)
                    }
                    GradientStop {
                        position: shadow.stopAt(shadow.inner)
                        color: Qt.rgba(0, 0, 0, shadow.strength * 0.5)
                    }
                    GradientStop {
                        position: shadow.stopAt(shadow.inner + shadow.sigma)
                        color: Qt.rgba(0, 0, 0, shadow.strength * 0.16)
                    }
                    GradientStop { position: 1; color: "transparent" }
                }
                PathAngleArc {
                    centerX: shadow.outer
                    centerY: shadow.outer
                    radiusX: shadow.outer
                    radiusY: shadow.outer
                    startAngle: 0
                    sweepAngle: 360
                }
            }
        }

        // The frosted layer: a translucent disc in the panel's own tone, more opaque while held.
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.panelIsDark ? Qt.rgba(0.16, 0.16, 0.17, knob.look.glassOpacity)
                                    : Qt.rgba(0.98, 0.98, 0.97, knob.look.glassOpacity)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.colorAt(root.panelForeground, knob.look.fillOpacity)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.colorAt(root.panelForeground, knob.look.tintOpacity)
        }
        // The outline straddles the circle's edge, as a stroke does.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -knob.look.outlineWidth / 2
            radius: width / 2
            color: "transparent"
            border.width: knob.look.outlineWidth
            border.color: root.colorAt(root.panelForeground, knob.look.outlineOpacity)
        }
    }

    MouseArea {
        id: dragArea
        anchors.fill: parent
        // Keep the drag when the pointer also moves vertically inside a scrolling panel.
        preventStealing: true

        onPressed: mouse => {
            root.forceActiveFocus()
            knob.springsToPress = true
            root.setFromPointer(mouse.x)
        }
        onPositionChanged: mouse => {
            knob.springsToPress = false
            root.setFromPointer(mouse.x)
        }
        onReleased: knob.springsToPress = false
        onCanceled: knob.springsToPress = false
    }

    // One element for assistive technology: "Slider" and the value as the control rows write it.
    Item {
        anchors.fill: parent
        readonly property string value: RoundSliderMetrics.accessibilityValue(root.value)
        Accessible.role: Accessible.Slider
        Accessible.name: qsTr("Slider")
    }
}
