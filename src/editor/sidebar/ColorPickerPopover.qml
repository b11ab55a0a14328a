import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The colour picker beside a swatch: a saturation-brightness area over the hue, a hue strip, an
// opacity strip when asked for, and a hex field. Each opening starts from `color`; every picked
// colour is reported with its hex text, "#RRGGBB", or "#RRGGBBAA" with the opacity strip.
Popup {
    id: popover

    property color color: "white"
    property bool showsAlpha: false
    property color panelForeground: "white"
    property bool panelIsDark: true

    // The edited colour, kept apart from `color` so a grey or black keeps the hue it was picked
    // with.
    property real hue: 0
    property real saturation: 0
    property real brightness: 1
    property real alpha: 1
    readonly property color pickedColor: ColorPickerMath.colorFromHSV(hue, saturation, brightness,
                                                                      showsAlpha ? alpha : 1)
    property string lastReportedText: ""

    signal colorPicked(color value, string hexText)

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(panelForeground, opacity)
    }
    function clamped(value) {
        return Math.max(0, Math.min(1, value))
    }
    function load(from) {
        const next = ColorPickerMath.hsv(from, {hue: hue, saturation: saturation,
                                                brightness: brightness, alpha: alpha})
        hue = next.hue
        saturation = next.saturation
        brightness = next.brightness
        alpha = showsAlpha ? next.alpha : 1
        hexField.text = ColorPickerMath.hexText(pickedColor, showsAlpha)
    }
    function report() {
        const text = ColorPickerMath.hexText(pickedColor, showsAlpha)
        if (text.length === 0)
            return
        lastReportedText = text
        if (!hexField.activeFocus)
            hexField.text = text
        colorPicked(pickedColor, text)
    }
    function commitHexText() {
        const typed = ColorPickerMath.colorFromHexText(hexField.text, showsAlpha)
        if (typed === undefined) {
            hexField.text = ColorPickerMath.hexText(pickedColor, showsAlpha)
            return
        }
        load(typed)
        report()
    }

    // Beside the swatch, on its trailing side; the margins keep it inside the window.
    x: parent ? parent.width + 10 : 0
    y: parent ? (parent.height - height) / 2 : 0
    margins: 8
    padding: 14
    width: 240
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    onAboutToShow: load(color)
    // The owner's colour follows each report; only a change from elsewhere reloads.
    onColorChanged: {
        if (opened && ColorPickerMath.hexText(color, showsAlpha) !== lastReportedText)
            load(color)
    }

    // Opaque under the glass: the rows beneath must not show through the picker.
    background: Rectangle {
        radius: 14
        color: ChromeMetrics.surfaceColor(popover.panelIsDark)

        GlassPanelBackground {
            anchors.fill: parent
            radius: 14
            isDark: popover.panelIsDark
            tint: popover.chrome(0.04)
        }
    }

    contentItem: Column {
        spacing: 10

        Item {
            id: area
            objectName: "saturationBrightnessArea"
            width: parent.width
            height: 150

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: ColorPickerMath.colorFromHSV(popover.hue, 1, 1, 1)
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "white" }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: "black" }
                }
            }
            Rectangle {
                x: popover.saturation * area.width - width / 2
                y: (1 - popover.brightness) * area.height - height / 2
                width: 14
                height: 14
                radius: 7
                color: "transparent"
                border.width: 2
                border.color: popover.brightness > 0.5 && popover.saturation < 0.5 ? "black"
                                                                                   : "white"
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                function pick(mouse) {
                    popover.saturation = popover.clamped(mouse.x / area.width)
                    popover.brightness = 1 - popover.clamped(mouse.y / area.height)
                    popover.report()
                }
                onPressed: mouse => pick(mouse)
                onPositionChanged: mouse => pick(mouse)
            }
        }

        Strip {
            objectName: "hueStrip"
            value: popover.hue
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0 / 6; color: "#FF0000" }
                GradientStop { position: 1 / 6; color: "#FFFF00" }
                GradientStop { position: 2 / 6; color: "#00FF00" }
                GradientStop { position: 3 / 6; color: "#00FFFF" }
                GradientStop { position: 4 / 6; color: "#0000FF" }
                GradientStop { position: 5 / 6; color: "#FF00FF" }
                GradientStop { position: 6 / 6; color: "#FF0000" }
            }
            onPicked: value => {
                popover.hue = value
                popover.report()
            }
        }

        Strip {
            objectName: "alphaStrip"
            visible: popover.showsAlpha
            value: popover.alpha
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0
                    color: ColorPickerMath.colorFromHSV(popover.hue, popover.saturation,
                                                        popover.brightness, 0)
                }
                GradientStop {
                    position: 1
                    color: ColorPickerMath.colorFromHSV(popover.hue, popover.saturation,
                                                        popover.brightness, 1)
                }
            }
            onPicked: value => {
                popover.alpha = value
                popover.report()
            }
        }

        Rectangle {
            width: parent.width
            height: 32
            radius: height / 2
            color: Qt.rgba(0, 0, 0, popover.panelIsDark ? 0.24 : 0.07)

            Text {
                id: hexLabel
                textFormat: Text.PlainText
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "Hex"
                color: popover.chrome(0.5)
                font.pixelSize: 13
            }
            TextInput {
                id: hexField
                objectName: "hexField"
                anchors.left: hexLabel.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                color: popover.panelForeground
                font.pixelSize: 13
                horizontalAlignment: TextInput.AlignRight
                selectByMouse: true
                clip: true
                onEditingFinished: popover.commitHexText()
            }
        }
    }

    // A horizontal strip picking a share of its width; its mark sits at `value`.
    component Strip: Item {
        id: strip

        property real value: 0
        property alias gradient: fill.gradient

        signal picked(real value)

        width: parent ? parent.width : 0
        height: 16

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: popover.chrome(0.2)
        }
        Rectangle {
            id: fill
            anchors.fill: parent
            radius: height / 2
            border.width: 1
            border.color: popover.chrome(0.18)
        }
        Rectangle {
            x: strip.value * (strip.width - width)
            anchors.verticalCenter: parent.verticalCenter
            width: 10
            height: strip.height + 4
            radius: 5
            color: "white"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.3)
        }
        MouseArea {
            anchors.fill: parent
            preventStealing: true
            onPressed: mouse => strip.picked(popover.clamped(mouse.x / strip.width))
            onPositionChanged: mouse => strip.picked(popover.clamped(mouse.x / strip.width))
        }
    }
}
