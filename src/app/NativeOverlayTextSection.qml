import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Viewer
import Sarn.Sidebar

// The text options of the overlay options panel for a text overlay: its words, colour, font
// source, family, weight or variation axes, size, line height, letter spacing, case and
// alignment. Every value comes from the panel model; every change goes back to it.
Column {
    id: section

    required property NativeOverlayOptionsPanel panel
    property color panelForeground: "white"
    property bool panelIsDark: true
    // Menus and the colour picker open here; the popover counts them.
    signal popupShown(bool shown)

    function fg(opacity) {
        return ChromeMetrics.scaledOpacity(panelForeground, opacity)
    }

    spacing: 14

    // The words, over as many lines as they have; Return starts a new one. What is typed is
    // written as it comes, one undo step until the field is left.
    Rectangle {
        objectName: "overlayTextRow"
        width: section.width
        height: Math.min(Math.max(wordsField.implicitHeight, 38), 132)
        radius: 14
        color: Qt.rgba(0, 0, 0, section.panelIsDark ? 0.2 : 0.06)

        ScrollView {
            anchors.fill: parent
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            TextArea {
                id: wordsField
                objectName: "overlayTextField"
                text: section.panel.text
                placeholderText: "Text"
                placeholderTextColor: section.fg(0.36)
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                leftPadding: 12
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                color: section.fg(0.86)
                font.pixelSize: 13
                background: null
                Accessible.name: "Text"
                // Written as typed: Undo and Redo here are the window's; the words follow the
                // panel's text through the binding above.
                property bool editsDocumentLive: true
                onTextChanged: {
                    if (activeFocus && text !== section.panel.text)
                        section.panel.setText(text)
                }
                onActiveFocusChanged: {
                    if (!activeFocus)
                        section.panel.endTextEditing()
                }
            }
        }
    }

    // Colour.
    Rectangle {
        objectName: "textColorRow"
        width: section.width
        height: 38
        radius: height / 2
        color: Qt.rgba(0, 0, 0, section.panelIsDark ? 0.2 : 0.06)

        Text {
            textFormat: Text.PlainText
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "Color"
            color: section.fg(0.56)
            font.pixelSize: 13
            font.weight: Font.Medium
        }

        AbstractButton {
            id: swatch
            objectName: "textColorSwatch"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 28
            focusPolicy: Qt.NoFocus
            ToolTip.visible: hovered
            ToolTip.text: "Text color"
            Accessible.name: "Text color"
            onClicked: colorPicker.open()
            background: Rectangle {
                radius: 7
                color: section.panel.textColor
                border.width: 1
                border.color: section.fg(0.2)
            }

            ColorPickerPopover {
                id: colorPicker
                objectName: "textColorPicker"
                color: section.panel.textColor
                showsAlpha: false
                panelForeground: section.panelForeground
                panelIsDark: section.panelIsDark
                onVisibleChanged: section.popupShown(visible)
                onColorPicked: (value, hexText) => section.panel.setTextColor(value)
            }
        }
    }

    NativeOverlaySegmentedPicker {
        objectName: "fontSourcePicker"
        width: section.width
        accessibleName: "Font source"
        options: section.panel.fontSourceOptions
        selection: section.panel.fontSourceMode
        panelForeground: section.panelForeground
        panelIsDark: section.panelIsDark
        onPicked: value => section.panel.setFontSourceMode(value)
    }

    AbstractButton {
        id: loadButton
        objectName: "loadLocalFontsButton"
        visible: section.panel.showsLocalFontsButton
        enabled: !section.panel.isLoadingLocalFonts
        width: section.width
        height: 38
        focusPolicy: Qt.NoFocus
        onClicked: section.panel.reloadLocalFonts()
        background: Rectangle {
            radius: height / 2
            color: Qt.rgba(0, 0, 0, section.panelIsDark ? 0.2 : 0.06)
        }
        contentItem: Row {
            leftPadding: 12
            spacing: 10
            readonly property color tone: section.fg(section.panel.isLoadingLocalFonts ? 0.46
                                                                                       : 0.82)
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                visible: section.panel.isLoadingLocalFonts
                running: visible
                width: 20
                height: 20
            }
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                visible: !section.panel.isLoadingLocalFonts
                name: "textformat"
                size: 14
                color: parent.tone
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: section.panel.isLoadingLocalFonts ? "Loading local fonts..."
                                                        : "Load local fonts"
                color: parent.tone
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
    }

    Text {
        objectName: "localFontsError"
        visible: section.panel.fontSourceMode === "local" && section.panel.localFontsError.length > 0
        width: section.width
        textFormat: Text.PlainText
        text: section.panel.localFontsError
        color: Qt.rgba(1, 0.23, 0.19, 0.74)
        font.pixelSize: 12
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }

    NativeOverlayPickerRow {
        objectName: "fontFamilyRow"
        width: section.width
        label: "Font"
        selection: section.panel.fontFamily
        options: section.panel.fontFamilyOptions
        panelForeground: section.panelForeground
        panelIsDark: section.panelIsDark
        onIsMenuOpenChanged: section.popupShown(isMenuOpen)
        onPicked: value => section.panel.selectFontFamily(value)
    }

    Text {
        objectName: "fontNotice"
        visible: text.length > 0
        width: section.width
        textFormat: Text.PlainText
        text: section.panel.fontNotice
        color: section.fg(0.56)
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }

    NativeOverlayPickerRow {
        objectName: "fontWeightRow"
        visible: section.panel.showsWeight
        width: section.width
        label: "Weight"
        selection: section.panel.selectedFaceKey
        options: section.panel.faceOptions
        panelForeground: section.panelForeground
        panelIsDark: section.panelIsDark
        onIsMenuOpenChanged: section.popupShown(isMenuOpen)
        onPicked: value => section.panel.selectFace(value)
    }

    Column {
        objectName: "fontAxes"
        visible: section.panel.axes.length > 0
        width: section.width
        spacing: 12
        Repeater {
            model: section.panel.axes
            delegate: TypographyAxisRow {
                required property var modelData
                width: section.width
                axis: modelData
                panelForeground: section.panelForeground
                panelIsDark: section.panelIsDark
                onValueWritten: value => section.panel.setAxisValue(modelData.tag, value)
            }
        }
    }

    NativeOverlaySliderControl {
        objectName: "fontSizeSlider"
        width: section.width
        label: "Size"
        valueLabel: section.panel.fontSizeText
        value: section.panel.fontSizeValue
        from: 6
        to: 500
        panelForeground: section.panelForeground
        panelIsDark: section.panelIsDark
        onMoved: value => section.panel.setFontSize(value)
    }

    NativeOverlaySliderControl {
        objectName: "lineHeightSlider"
        width: section.width
        label: "Line Height"
        valueLabel: section.panel.lineHeightText
        value: section.panel.lineHeightValue
        from: 50
        to: 300
        panelForeground: section.panelForeground
        panelIsDark: section.panelIsDark
        onMoved: value => section.panel.setLineHeight(value)
    }

    NativeOverlaySliderControl {
        objectName: "letterSpacingSlider"
        width: section.width
        label: "Letter Spacing"
        valueLabel: section.panel.trackingText
        value: section.panel.trackingValue
        from: -80
        to: 200
        panelForeground: section.panelForeground
        panelIsDark: section.panelIsDark
        onMoved: value => section.panel.setTracking(value)
    }

    NativeOverlaySegmentedPicker {
        objectName: "textCasePicker"
        width: section.width
        accessibleName: "Letter case"
        options: section.panel.textCaseOptions
        selection: section.panel.textCase
        panelForeground: section.panelForeground
        panelIsDark: section.panelIsDark
        onPicked: value => section.panel.setTextCase(value)
    }

    NativeOverlaySegmentedPicker {
        objectName: "textAlignPicker"
        width: section.width
        accessibleName: "Alignment"
        options: [{value: "left", label: "Left", symbol: "text.alignleft"},
                  {value: "center", label: "Center", symbol: "text.aligncenter"},
                  {value: "right", label: "Right", symbol: "text.alignright"}]
        selection: section.panel.textAlign
        panelForeground: section.panelForeground
        panelIsDark: section.panelIsDark
        onPicked: value => section.panel.setTextAlign(value)
    }
}
