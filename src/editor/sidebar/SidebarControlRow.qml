import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// One control's basic row, by its kind: a slider with its value, a switch, a menu, a colour
// swatch with its hex text, a text field or an action button. `control` is the row's static
// description, `entry` what it shows of the value; every edit goes to the model, which reads
// it by the control's kind.
Item {
    id: controlRow

    required property SidebarPanelModel panelModel
    required property var control
    // {value, text, isOn, number, numberText, from, to, stepSize, swatch}; absent until known.
    property var entry: ({})

    readonly property string kind: control.rowKind
    readonly property color fg: panelModel.primaryChromeColor

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(fg, opacity)
    }
    function write(value) {
        panelModel.updateControl(control.key, value)
    }

    objectName: "control:" + control.key
    implicitHeight: layout.height

    Column {
        id: layout
        width: controlRow.width
        spacing: 8

        // The label line of every row but the switch and the button.
        Item {
            visible: controlRow.kind !== "toggle" && controlRow.kind !== "button"
            width: layout.width
            height: Math.max(label.implicitHeight, numberText.implicitHeight)

            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 66)
                text: controlRow.control.label
                color: controlRow.chrome(0.5)
                font.pixelSize: 14
                elide: Text.ElideRight
            }

            Text {
                id: numberText
                objectName: "valueText"
                visible: controlRow.kind === "slider"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 58
                horizontalAlignment: Text.AlignRight
                text: controlRow.entry ? controlRow.entry.numberText || "" : ""
                color: controlRow.chrome(0.62)
                font.pixelSize: 14
            }
        }

        Loader {
            width: layout.width
            sourceComponent: {
                switch (controlRow.kind) {
                case "slider":
                    return sliderEditor
                case "toggle":
                    return switchEditor
                case "select":
                    return menuEditor
                case "color":
                    return colorEditor
                case "text":
                    return textEditor
                case "button":
                    return actionButton
                default:
                    return null
                }
            }
        }
    }

    Component {
        id: sliderEditor

        MinimalRoundSlider {
            id: slider
            objectName: "slider"
            from: controlRow.entry.from || 0
            to: controlRow.entry.to || 1
            stepSize: controlRow.entry.stepSize || 1
            panelForeground: controlRow.fg
            panelIsDark: controlRow.panelModel.isDarkInterface
            onMoved: controlRow.write(value)

            Binding on value {
                value: controlRow.entry.number || 0
                when: !slider.pressed
                restoreMode: Binding.RestoreNone
            }
        }
    }

    Component {
        id: switchEditor

        Item {
            implicitHeight: Math.max(42, toggle.implicitHeight)

            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - toggle.width - 14)
                text: controlRow.control.label
                color: controlRow.chrome(0.5)
                font.pixelSize: 14
                elide: Text.ElideRight
            }

            Switch {
                id: toggle
                objectName: "switch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: controlRow.entry.isOn === true
                onToggled: {
                    const value = checked
                    checked = Qt.binding(() => controlRow.entry.isOn === true)
                    controlRow.write(value)
                }
            }
        }
    }

    Component {
        id: menuEditor

        EditorMenuPicker {
            objectName: "menu"
            selection: controlRow.entry.text || ""
            options: controlRow.control.options.map(option => ({value: option, label: option}))
            onPicked: value => controlRow.write(value)
        }
    }

    Component {
        id: colorEditor

        Rectangle {
            implicitHeight: 44
            radius: height / 2
            color: Qt.rgba(0, 0, 0, controlRow.panelModel.isDarkInterface ? 0.24 : 0.07)

            Rectangle {
                id: swatch
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 28
                radius: 8
                color: controlRow.entry.swatch || "white"
                border.width: 1
                border.color: controlRow.chrome(0.22)
            }

            FieldText {
                anchors.left: swatch.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Component {
        id: textEditor

        Rectangle {
            implicitHeight: 40
            radius: height / 2
            color: Qt.rgba(0, 0, 0, controlRow.panelModel.isDarkInterface ? 0.24 : 0.07)

            FieldText {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
            }
        }
    }

    Component {
        id: actionButton

        Rectangle {
            implicitHeight: 38
            radius: height / 2
            color: controlRow.chrome(controlRow.panelModel.isDarkInterface ? 0.09 : 0.08)
            border.width: 1
            border.color: controlRow.chrome(controlRow.panelModel.isDarkInterface ? 0.08 : 0.07)

            Row {
                x: 13
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "bolt.fill"
                    size: 12
                    width: 15
                    color: controlRow.chrome(0.82)
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: controlRow.control.label
                    color: controlRow.chrome(0.82)
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }

            MouseArea {
                objectName: "actionButton"
                anchors.fill: parent
                onClicked: controlRow.panelModel.triggerControlAction(controlRow.control.key)
            }
        }
    }

    // The plain text field of the colour and text editors: shows the value's text unless
    // the user is typing, and reports every edit as typed.
    component FieldText: TextInput {
        id: field
        objectName: "textField"
        color: controlRow.fg
        font.pixelSize: 14
        clip: true
        selectByMouse: true
        verticalAlignment: TextInput.AlignVCenter
        onTextEdited: controlRow.write(text)

        Binding on text {
            value: controlRow.entry.text || ""
            when: !field.activeFocus
            restoreMode: Binding.RestoreNone
        }
    }
}
