import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// One post effect's row, the same in the sidebar's card and in the post-effects popover: the
// toggle effect's switch, or a slider with its value, the variant segments of an effect that has
// variants and the colour field of one that has a colour. It shows the row's values and hands
// every edit to the rows' model by the effect's key.
Item {
    id: effectRow

    required property PostEffectsModel effects
    required property string key
    required property string label
    required property string kind
    required property bool isOn
    required property real value
    required property string valueText
    required property real from
    required property real to
    required property real stepSize
    required property int variantCount
    required property int variant
    required property bool hasColor
    required property string colorText
    required property color swatchColor
    property color panelForeground: "white"
    property bool panelIsDark: true

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(panelForeground, opacity)
    }

    objectName: "postEffect:" + key
    implicitHeight: content.item ? content.item.implicitHeight : 0

    Loader {
        id: content
        width: effectRow.width
        sourceComponent: effectRow.kind === "toggle" ? toggleRow : sliderRow
    }

    Component {
        id: toggleRow

        Item {
            implicitHeight: Math.max(34, toggle.implicitHeight)

            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - toggle.width - 14)
                textFormat: Text.PlainText
                text: effectRow.label
                color: effectRow.chrome(0.5)
                font.pixelSize: 14
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            PanelSwitch {
                id: toggle
                objectName: "switch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                panelForeground: effectRow.panelForeground
                panelIsDark: effectRow.panelIsDark
                checked: effectRow.isOn
                onToggled: {
                    const next = checked
                    checked = Qt.binding(() => effectRow.isOn)
                    effectRow.effects.setToggle(effectRow.key, next)
                }
            }
        }
    }

    Component {
        id: sliderRow

        Column {
            spacing: 9

            Item {
                width: parent.width
                height: Math.max(label.implicitHeight, valueLabel.implicitHeight)

                Text {
                    id: label
                    anchors.baseline: valueLabel.baseline
                    width: Math.min(implicitWidth, parent.width - valueLabel.width - 10)
                    textFormat: Text.PlainText
                    text: effectRow.label
                    color: effectRow.chrome(0.5)
                    font.pixelSize: 14
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Text {
                    id: valueLabel
                    objectName: "valueText"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: effectRow.valueText
                    color: effectRow.chrome(0.54)
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }

            MinimalRoundSlider {
                id: slider
                objectName: "slider"
                width: parent.width
                from: effectRow.from
                to: effectRow.to
                stepSize: effectRow.stepSize
                panelForeground: effectRow.panelForeground
                panelIsDark: effectRow.panelIsDark
                onMoved: effectRow.effects.setValue(effectRow.key, value)

                Binding on value {
                    value: effectRow.value
                    when: !slider.pressed
                    restoreMode: Binding.RestoreNone
                }
            }

            // One segment per variant, the stored one (kept within range) highlighted.
            Row {
                objectName: "variants"
                visible: effectRow.variantCount > 0
                width: parent.width
                height: visible ? 30 : 0
                spacing: 2

                Repeater {
                    model: effectRow.variantCount

                    Rectangle {
                        id: segment
                        required property int index
                        readonly property int number: index + 1
                        readonly property bool isSelected: effectRow.variant === number

                        objectName: "variant" + number
                        width: (parent.width - (effectRow.variantCount - 1) * 2)
                               / Math.max(1, effectRow.variantCount)
                        height: 30
                        radius: 8
                        color: isSelected ? effectRow.chrome(0.2)
                                          : Qt.rgba(0, 0, 0, effectRow.panelIsDark ? 0.24 : 0.07)
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: segmentText.text
                        Accessible.checked: isSelected

                        Text {
                            id: segmentText
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: "Variant " + segment.number
                            color: effectRow.chrome(segment.isSelected ? 0.92 : 0.56)
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }

                        TapHandler {
                            onTapped: effectRow.effects.setVariant(effectRow.key, segment.number)
                        }
                    }
                }
            }

            Rectangle {
                objectName: "colorField"
                visible: effectRow.hasColor
                width: parent.width
                height: visible ? 42 : 0
                radius: height / 2
                color: Qt.rgba(0, 0, 0, effectRow.panelIsDark ? 0.24 : 0.07)

                Item {
                    id: swatch
                    objectName: "colorSwatch"
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 34
                    height: 28

                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: effectRow.swatchColor
                        border.width: 1
                        border.color: effectRow.chrome(0.22)
                    }

                    HoverHandler { id: swatchHover }
                    ToolTip.visible: swatchHover.hovered && !picker.opened
                    ToolTip.text: "Choose color"
                    ToolTip.delay: 600

                    // Pressing opens the picker; it closes by itself.
                    TapHandler { onTapped: picker.open() }

                    ColorPickerPopover {
                        id: picker
                        objectName: "colorPicker"
                        color: effectRow.swatchColor
                        showsAlpha: false
                        panelForeground: effectRow.panelForeground
                        panelIsDark: effectRow.panelIsDark
                        onColorPicked: value => effectRow.effects.pickColor(effectRow.key, value)
                    }
                }

                // Every change is stored as typed; an emptied field stores the default colour.
                TextInput {
                    id: hexField
                    objectName: "colorText"
                    anchors.left: swatch.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    color: effectRow.panelForeground
                    font.pixelSize: 14
                    clip: true
                    selectByMouse: true
                    onTextEdited: effectRow.effects.setColor(effectRow.key, text)

                    Binding on text {
                        value: effectRow.colorText
                        when: !hexField.activeFocus
                        restoreMode: Binding.RestoreNone
                    }
                    // What was stored differs from what was typed only for an emptied field.
                    Connections {
                        target: effectRow
                        function onColorTextChanged() {
                            if (hexField.text !== effectRow.colorText)
                                hexField.text = effectRow.colorText
                        }
                    }
                }
            }
        }
    }
}
