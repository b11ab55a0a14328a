import QtQuick
import Sarn.Chrome

// A labelled slider of the overlay options panel: the caption and the owner's read-out above the
// round slider, which moves in whole steps from its lower bound. Every position the user gives
// is reported; the knob follows the owner's value except under the user's own drag.
Column {
    id: control

    property string label
    property string valueLabel
    property real value: 0
    property real from: 0
    property real to: 100
    property color panelForeground: "white"
    property bool panelIsDark: true
    readonly property alias pressed: slider.pressed

    signal moved(real value)

    function fg(opacity) {
        return ChromeMetrics.scaledOpacity(panelForeground, opacity)
    }

    spacing: 8

    Item {
        width: control.width
        height: Math.max(caption.implicitHeight, readOut.implicitHeight)

        Text {
            id: caption
            textFormat: Text.PlainText
            anchors.baseline: readOut.baseline
            text: control.label
            color: control.fg(0.56)
            font.pixelSize: 13
            font.weight: Font.Medium
        }

        Text {
            id: readOut
            objectName: "sliderValueLabel"
            textFormat: Text.PlainText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: control.valueLabel
            color: control.fg(0.54)
            font.pixelSize: 12
            font.weight: Font.DemiBold
            font.family: "monospace"
        }
    }

    MinimalRoundSlider {
        id: slider
        objectName: "slider"
        width: control.width
        from: control.from
        to: control.to
        stepSize: 1
        panelForeground: control.panelForeground
        panelIsDark: control.panelIsDark
        onMoved: control.moved(value)

        Binding on value {
            value: control.value
            when: !slider.pressed
            restoreMode: Binding.RestoreNone
        }
    }
}
