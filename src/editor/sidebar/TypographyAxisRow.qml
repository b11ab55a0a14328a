import QtQuick
import Sarn.Chrome

// One variation axis: its label and value, and a slider over its range. An axis without a
// usable range shows its value only.
Column {
    id: axisRow

    // {tag, label, value, valueText, min, max, step, showsSlider}
    property var axis: ({})
    property color panelForeground: "white"
    property bool panelIsDark: true

    signal valueWritten(real value)

    function fg(opacity) {
        return Qt.rgba(panelForeground.r, panelForeground.g, panelForeground.b, opacity)
    }

    spacing: 8

    Item {
        width: axisRow.width
        height: Math.max(axisLabel.implicitHeight, valueText.implicitHeight)

        Text {
            id: axisLabel
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - valueText.width - 8)
            text: axisRow.axis.label || ""
            color: axisRow.fg(0.5)
            font.pixelSize: 14
            elide: Text.ElideRight
        }

        Text {
            id: valueText
            textFormat: Text.PlainText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: axisRow.axis.valueText || ""
            color: axisRow.fg(0.54)
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }

    MinimalRoundSlider {
        id: slider
        visible: axisRow.axis.showsSlider === true
        width: axisRow.width
        from: axisRow.axis.min || 0
        to: axisRow.axis.max || 0
        stepSize: axisRow.axis.step || 0.0001
        panelForeground: axisRow.panelForeground
        panelIsDark: axisRow.panelIsDark
        onMoved: axisRow.valueWritten(value)

        // The knob follows the state, except under the user's own drag.
        Binding on value {
            value: axisRow.axis.value || 0
            when: !slider.pressed
            restoreMode: Binding.RestoreNone
        }
    }
}
