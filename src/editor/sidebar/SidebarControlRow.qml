import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Sarn.Chrome
import Sarn.Sidebar

// One control's row. The editor is chosen by the first kind that holds: the asset field, the
// action button, the switch, else a label line (with the number field for every control that
// counts as a slider) above a menu, a colour editor, a slider or a text field. `control` is the
// row's static description, `entry` what it shows of the value; every edit goes to the model,
// which reads it by the control's kind.
Item {
    id: controlRow

    required property SidebarPanelModel panelModel
    required property var control
    // {value, text, isOn, number, numberText, from, to, stepSize, swatch}; absent until known.
    property var entry: ({})
    // Handed to the slider; undefined keeps the slider's own.
    property var sliderTrackCornerRadius: undefined

    readonly property string kind: control.rowKind
    readonly property color fg: panelModel.primaryChromeColor
    readonly property bool isDark: panelModel.isDarkInterface

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(fg, opacity)
    }
    function write(value) {
        panelModel.updateControl(control.key, value)
    }
    // The capsule behind the colour editor and the text field.
    function capsuleColor() {
        return Qt.rgba(0, 0, 0, isDark ? 0.24 : 0.07)
    }

    objectName: "control:" + control.key
    implicitHeight: body.height

    Loader {
        id: body
        width: controlRow.width
        sourceComponent: {
            switch (controlRow.kind) {
            case "asset":
                return assetRow
            case "button":
                return actionButton
            case "toggle":
                return switchRow
            default:
                return standardRow
            }
        }
    }

    Component {
        id: assetRow
        AssetField {
            panelModel: controlRow.panelModel
            control: controlRow.control
        }
    }

    Component {
        id: standardRow

        Column {
            spacing: 8

            Item {
                width: parent.width
                height: Math.max(label.implicitHeight, numberField.implicitHeight)

                Text {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth,
                                    parent.width - (numberField.visible ? numberField.width + 8 : 0)
                                    - (unitLabel.visible ? unitLabel.width + 4 : 0))
                    textFormat: Text.PlainText
                    text: controlRow.control.label
                    color: controlRow.chrome(0.5)
                    font.pixelSize: 14
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                // Typing changes only the text; Return and focus loss commit what was typed,
                // and the field then shows the number the control took (clamped and stepped),
                // or the current one again for a text that is no number. Leaving the field
                // untouched commits nothing: the shown text may be the value rounded.
                TextInput {
                    id: numberField
                    objectName: "numberField"

                    readonly property string currentText: controlRow.entry.numberText !== undefined
                                                          ? controlRow.entry.numberText : ""
                    // Typed since the last commit: the value's changes leave the text alone.
                    property bool isTyping: false

                    function refresh() {
                        text = currentText
                    }

                    visible: controlRow.control.isSlider === true
                    anchors.right: unitLabel.visible ? unitLabel.left : parent.right
                    anchors.rightMargin: unitLabel.visible ? 4 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: 58
                    horizontalAlignment: TextInput.AlignRight
                    color: controlRow.chrome(0.62)
                    font.pixelSize: 14
                    clip: true
                    selectByMouse: true

                    Component.onCompleted: refresh()
                    onVisibleChanged: {
                        if (visible)
                            refresh()
                    }
                    onCurrentTextChanged: {
                        if (!isTyping)
                            refresh()
                    }
                    onTextEdited: isTyping = true
                    onEditingFinished: {
                        if (isTyping)
                            controlRow.panelModel.commitControlNumber(controlRow.control.key, text)
                        isTyping = false
                        refresh()
                    }
                }

                // The control's unit ("deg", "px") after its number, as the tool declares it.
                Text {
                    id: unitLabel
                    objectName: "unitLabel"
                    visible: numberField.visible && text.length > 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 48)
                    textFormat: Text.PlainText
                    text: controlRow.control.unit || ""
                    color: controlRow.chrome(0.5)
                    font.pixelSize: 14
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Loader {
                width: parent.width
                sourceComponent: {
                    switch (controlRow.kind) {
                    case "select":
                        return menuEditor
                    case "color":
                        return colorEditor
                    case "slider":
                        return sliderEditor
                    default:
                        return controlRow.control.isMultiline === true ? textAreaEditor
                                                                        : textEditor
                    }
                }
            }
        }
    }

    Component {
        id: sliderEditor

        MinimalRoundSlider {
            id: slider
            objectName: "slider"
            from: controlRow.entry.from !== undefined ? controlRow.entry.from : 0
            to: controlRow.entry.to !== undefined ? controlRow.entry.to : 1
            stepSize: controlRow.entry.stepSize !== undefined ? controlRow.entry.stepSize : 1
            trackCornerRadius: controlRow.sliderTrackCornerRadius
            panelForeground: controlRow.fg
            panelIsDark: controlRow.isDark
            onMoved: controlRow.write(value)

            Binding on value {
                value: controlRow.entry.number !== undefined ? controlRow.entry.number : 0
                when: !slider.pressed
                restoreMode: Binding.RestoreNone
            }
        }
    }

    Component {
        id: switchRow

        Item {
            implicitHeight: Math.max(42, toggle.implicitHeight)

            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - toggle.width - 14)
                textFormat: Text.PlainText
                text: controlRow.control.label
                color: controlRow.chrome(0.5)
                font.pixelSize: 14
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            PanelSwitch {
                id: toggle
                objectName: "switch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                panelForeground: controlRow.fg
                panelIsDark: controlRow.isDark
                // On only for a true flag: a text "true" or a number shows off.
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
            selection: controlRow.entry.text !== undefined ? controlRow.entry.text : ""
            options: controlRow.control.options.map(option => ({value: option, label: option}))
            panelForeground: controlRow.fg
            panelIsDark: controlRow.isDark
            onPicked: value => controlRow.write(value)
        }
    }

    Component {
        id: colorEditor

        Rectangle {
            implicitHeight: 44
            radius: height / 2
            color: controlRow.capsuleColor()

            Item {
                id: swatch
                objectName: "colorSwatch"

                readonly property string helpText: "Choose color"
                readonly property bool isColorPickerPresented: picker.item !== null
                                                               && picker.item.opened
                readonly property color swatchColor: controlRow.entry.swatch !== undefined
                                                     ? controlRow.entry.swatch : "white"

                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 28

                Loader {
                    anchors.fill: parent
                    active: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
                    sourceComponent: RectangularGlow {
                        y: 2
                        glowRadius: 5
                        spread: 0
                        cornerRadius: 8 + glowRadius
                        color: Qt.rgba(0, 0, 0, 0.18)
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: swatch.swatchColor
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: "transparent"
                    border.width: 1
                    border.color: controlRow.chrome(0.22)
                }

                HoverHandler { id: swatchHover }
                ToolTip.visible: swatchHover.hovered && !isColorPickerPresented
                ToolTip.text: helpText
                ToolTip.delay: 600

                TapHandler {
                    onTapped: {
                        picker.active = true
                        picker.item.opened ? picker.item.close() : picker.item.open()
                    }
                }

                // Made when first opened and kept from then on.
                Loader {
                    id: picker
                    active: false
                    sourceComponent: ColorPickerPopover {
                        objectName: "colorPicker"
                        parent: swatch
                        color: swatch.swatchColor
                        showsAlpha: false
                        panelForeground: controlRow.fg
                        panelIsDark: controlRow.isDark
                        onColorPicked: (value, hexText) => controlRow.write(hexText)
                    }
                }
            }

            // Only colours are taken: a whole six-digit colour while typing, also three digits
            // on Return or focus loss; any other text goes back to the colour in force then.
            TextInput {
                id: hexField
                objectName: "textField"

                readonly property string currentText: controlRow.entry.text !== undefined
                                                      ? controlRow.entry.text : ""
                // Typed since the last commit; a field left untouched commits nothing.
                property bool isTyping: false

                anchors.left: swatch.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                color: controlRow.fg
                font.pixelSize: 14
                clip: true
                selectByMouse: true
                verticalAlignment: TextInput.AlignVCenter
                // Written as typed: Undo and Redo here are the window's, which then shows the
                // colour they brought back.
                property bool editsDocumentLive: true
                function showDocumentValue() {
                    isTyping = false
                    text = currentText
                }
                onTextEdited: {
                    isTyping = true
                    controlRow.write(text)
                }
                onEditingFinished: {
                    if (isTyping)
                        controlRow.panelModel.commitControlColor(controlRow.control.key, text)
                    isTyping = false
                    text = currentText
                }

                Binding on text {
                    value: hexField.currentText
                    when: !hexField.activeFocus
                    restoreMode: Binding.RestoreNone
                }
            }
        }
    }

    Component {
        id: textEditor

        Rectangle {
            implicitHeight: 40
            radius: height / 2
            color: controlRow.capsuleColor()

            FieldText {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
            }
        }
    }

    // A text of several lines: Return starts a new line, every edit is reported as typed, and
    // the field grows with its text up to a few lines, then scrolls.
    Component {
        id: textAreaEditor

        Rectangle {
            readonly property real maximumTextHeight: 6 * areaField.font.pixelSize * 1.3

            implicitHeight: Math.max(40, Math.min(areaField.contentHeight, maximumTextHeight) + 22)
            radius: 14
            color: controlRow.capsuleColor()

            Flickable {
                id: areaScroll
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 11
                anchors.bottomMargin: 11
                contentWidth: width
                contentHeight: areaField.contentHeight
                boundsBehavior: Flickable.StopAtBounds
                // A text that fits leaves the wheel to the sidebar.
                interactive: contentHeight > height
                clip: true

                // Keeps the cursor in sight while typing past the field's height.
                function follow(rectangle) {
                    if (rectangle.y < contentY)
                        contentY = rectangle.y
                    else if (rectangle.y + rectangle.height > contentY + height)
                        contentY = rectangle.y + rectangle.height - height
                }

                TextEdit {
                    id: areaField
                    objectName: "textArea"

                    width: areaScroll.width
                    color: controlRow.fg
                    font.pixelSize: 14
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    onCursorRectangleChanged: areaScroll.follow(cursorRectangle)
                    // Written as typed: Undo and Redo here are the window's, which then shows
                    // the text they brought back.
                    property bool editsDocumentLive: true
                    function showDocumentValue() {
                        const shown = controlRow.entry.text !== undefined ? controlRow.entry.text : ""
                        if (text !== shown)
                            text = shown
                    }
                    // Only while focused is a change the user's: the binding below writes the
                    // value's text without focus.
                    onTextChanged: {
                        if (activeFocus)
                            controlRow.write(text)
                    }

                    Binding on text {
                        value: controlRow.entry.text !== undefined ? controlRow.entry.text : ""
                        when: !areaField.activeFocus
                        restoreMode: Binding.RestoreNone
                    }
                }
            }
        }
    }

    Component {
        id: actionButton

        Rectangle {
            objectName: "actionButton"

            readonly property string helpText: controlRow.control.actionHelp

            implicitHeight: 38
            radius: height / 2
            color: controlRow.chrome(controlRow.isDark ? 0.09 : 0.08)
            border.width: 1
            border.color: controlRow.chrome(controlRow.isDark ? 0.08 : 0.07)

            Row {
                x: 13
                width: parent.width - 26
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
                    width: Math.min(implicitWidth, parent.width - 25)
                    textFormat: Text.PlainText
                    text: controlRow.control.label
                    color: controlRow.chrome(0.82)
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            HoverHandler { id: buttonHover }
            ToolTip.visible: buttonHover.hovered
            ToolTip.text: helpText
            ToolTip.delay: 600

            // A tap handler, so a drag that starts on the button still moves the row.
            TapHandler {
                onTapped: controlRow.panelModel.triggerControlAction(controlRow.control.key)
            }
        }
    }

    // The plain text field of the text editor: shows the value's text unless the user is
    // typing, and reports every edit as typed.
    component FieldText: TextInput {
        id: field
        objectName: "textField"
        color: controlRow.fg
        font.pixelSize: 14
        clip: true
        selectByMouse: true
        verticalAlignment: TextInput.AlignVCenter
        // Written as typed: Undo and Redo here are the window's, which then shows the text they
        // brought back.
        property bool editsDocumentLive: true
        function showDocumentValue() {
            const shown = controlRow.entry.text !== undefined ? controlRow.entry.text : ""
            if (text !== shown)
                text = shown
        }
        onTextEdited: controlRow.write(text)

        Binding on text {
            value: controlRow.entry.text !== undefined ? controlRow.entry.text : ""
            when: !field.activeFocus
            restoreMode: Binding.RestoreNone
        }
    }
}
