import QtQuick
import Sarn.Settings
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The editor background swatches: one per mode ({rawValue, title, accessibleName, hasFill, fill,
// isLight, isSelected}), the default one split light and dark, the custom one with a gear badge
// and the colour picker beside it. It holds no choice of its own: whoever shows it stores what
// is picked.
Row {
    id: strip

    required property var swatches
    required property color customColor
    required property bool isColorPickerPresented
    required property color primaryText
    required property bool isDarkInterface

    signal swatchChosen(string rawValue)
    signal customColorChosen(color value)
    signal colorPickerClosed()

    height: 34
    spacing: 8
    anchors.right: parent ? parent.right : undefined

    Repeater {
        model: strip.swatches
        delegate: AbstractButton {
            id: swatch
            required property var modelData
            readonly property color mark: modelData.isLight ? "black" : "white"
            readonly property bool isCustom: modelData.rawValue === "custom"
            objectName: "editorBackgroundSwatch_" + modelData.rawValue
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 28
            hoverEnabled: true
            Accessible.name: modelData.accessibleName
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: modelData.title
            onClicked: strip.swatchChosen(modelData.rawValue)

            background: Item {
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    visible: swatch.modelData.hasFill
                    color: swatch.modelData.fill
                }
                // The default background: a faint tile under a light and a dark half.
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    visible: !swatch.modelData.hasFill
                    color: strip.isDarkInterface ? Qt.rgba(1, 1, 1, 0.11) : Qt.rgba(0, 0, 0, 0.055)
                    clip: true
                    Row {
                        anchors.fill: parent
                        opacity: strip.isDarkInterface ? 0.34 : 0.3
                        Rectangle { width: parent.width / 2; height: parent.height; color: Qt.rgba(1, 1, 1, 0.72) }
                        Rectangle { width: parent.width / 2; height: parent.height; color: Qt.rgba(0, 0, 0, 0.68) }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: "transparent"
                    border.width: swatch.modelData.isSelected ? 2 : 1
                    border.color: Qt.rgba(strip.primaryText.r, strip.primaryText.g,
                                          strip.primaryText.b,
                                          swatch.modelData.isSelected ? 0.72 : 0.18)
                }
            }
            contentItem: Item {
                SymbolImage {
                    visible: swatch.isCustom
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 4
                    size: 8
                    name: "gearshape.fill"
                    color: swatch.mark
                    opacity: swatch.modelData.isSelected ? 0.72 : 0.82
                }
                SymbolImage {
                    objectName: "swatchCheckmark"
                    visible: swatch.modelData.isSelected
                    anchors.centerIn: parent
                    size: 11
                    name: "checkmark"
                    color: swatch.mark
                }
            }

            ColorPickerPopover {
                id: picker
                objectName: "editorBackgroundColorPicker"
                // Under the swatch, its trailing edge with the swatch's, clear of the row.
                x: swatch.width - width
                y: swatch.height + 8
                color: strip.customColor
                showsAlpha: false
                panelForeground: strip.primaryText
                panelIsDark: strip.isDarkInterface
                onColorPicked: (value, hexText) => strip.customColorChosen(value)
                onClosed: strip.colorPickerClosed()
            }
            Connections {
                target: strip
                enabled: swatch.isCustom
                function onIsColorPickerPresentedChanged() {
                    if (strip.isColorPickerPresented)
                        picker.open()
                    else
                        picker.close()
                }
            }
        }
    }
}
