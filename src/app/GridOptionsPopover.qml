import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sarn.Chrome
import Sarn.Viewer

// The grid's options: the "Show grid" switch, the margin and opacity sliders and the column and
// row steppers. Every change but the switch's shows the grid; the values are the user's
// preferences and stay out of the document.
BadgePopover {
    id: popover
    objectName: "gridOptionsPopover"
    required property GridBadge grid

    isPresented: grid.isPresented
    onDismissed: grid.dismiss()

    readonly property color secondaryColor: ChromeMetrics.scaledOpacity(schemeColor, 0.6)

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: ChromeMetrics.scaledOpacity(popover.schemeColor, 0.12)
    }

    // A slider under its title and its value in percent.
    component PercentSlider: ColumnLayout {
        id: group
        property string title
        property string valueText
        property real value
        property real to
        property real stepSize
        signal moved(real value)
        Layout.fillWidth: true
        spacing: 5

        RowLayout {
            Layout.fillWidth: true
            Text {
                textFormat: Text.PlainText
                text: group.title
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: popover.secondaryColor
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: group.objectName + "Value"
                textFormat: Text.PlainText
                text: group.valueText
                font.pixelSize: 12
                color: popover.secondaryColor
            }
        }
        MinimalRoundSlider {
            id: slider
            objectName: group.objectName + "Slider"
            Layout.fillWidth: true
            implicitHeight: 30
            from: 0
            to: group.to
            stepSize: group.stepSize
            panelForeground: popover.schemeColor
            panelIsDark: popover.isDark
            onMoved: group.moved(value)
            Binding on value { value: group.value }
        }
    }

    // A count with its title, and the arrows that step it within its range.
    component CountStepper: RowLayout {
        id: stepper
        property string title
        property int value
        property int from
        property int to
        signal stepped(int value)
        Layout.fillWidth: true

        Text {
            textFormat: Text.PlainText
            text: stepper.title
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: popover.secondaryColor
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: stepper.objectName + "Value"
            textFormat: Text.PlainText
            text: String(stepper.value)
            font.pixelSize: 13
            color: popover.schemeColor
        }
        Column {
            spacing: 1
            Repeater {
                model: [{ step: 1, symbol: "chevron.up", name: "Increment" },
                        { step: -1, symbol: "chevron.down", name: "Decrement" }]
                delegate: AbstractButton {
                    id: arrow
                    required property var modelData
                    objectName: stepper.objectName + modelData.name
                    width: 18
                    height: 11
                    focusPolicy: Qt.NoFocus
                    enabled: modelData.step > 0 ? stepper.value < stepper.to
                                                : stepper.value > stepper.from
                    Accessible.name: stepper.title + (modelData.step > 0 ? " up" : " down")
                    onClicked: stepper.stepped(stepper.value + modelData.step)
                    autoRepeat: true
                    background: Rectangle {
                        radius: 3
                        color: ChromeMetrics.scaledOpacity(popover.schemeColor,
                                                           arrow.down ? 0.2 : 0.1)
                    }
                    contentItem: Item {
                        SymbolImage {
                            anchors.centerIn: parent
                            name: arrow.modelData.symbol
                            size: 8
                            color: popover.schemeColor
                            opacity: arrow.enabled ? 0.9 : 0.3
                        }
                    }
                }
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Text {
                textFormat: Text.PlainText
                text: "Show grid"
                font.pixelSize: 12
                color: popover.schemeColor
            }
            Item { Layout.fillWidth: true }
            Switch {
                objectName: "gridShowSwitch"
                Accessible.name: "Show grid"
                scale: 0.7
                focusPolicy: Qt.NoFocus
                onToggled: popover.grid.isVisible = checked
                Binding on checked { value: popover.grid.isVisible }
            }
        }
        Divider {}
        PercentSlider {
            objectName: "gridMargin"
            title: "Margin"
            valueText: popover.grid.marginText
            value: popover.grid.marginPercent
            to: popover.grid.maximumMarginPercent
            stepSize: 1
            onMoved: value => popover.grid.setMarginPercent(value)
        }
        PercentSlider {
            objectName: "gridOpacity"
            title: "Opacity"
            valueText: popover.grid.opacityText
            value: popover.grid.opacityPercent
            to: popover.grid.maximumOpacityPercent
            stepSize: 5
            onMoved: value => popover.grid.setOpacityPercent(value)
        }
        Divider {}
        CountStepper {
            objectName: "gridColumns"
            title: "Columns"
            value: popover.grid.columns
            from: popover.grid.minimumCount
            to: popover.grid.maximumCount
            onStepped: value => popover.grid.setColumns(value)
        }
        CountStepper {
            objectName: "gridRows"
            title: "Rows"
            value: popover.grid.rows
            from: popover.grid.minimumCount
            to: popover.grid.maximumCount
            onStepped: value => popover.grid.setRows(value)
        }
    }
}
