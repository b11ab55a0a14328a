import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Viewer

// The options of the overlay selected on the canvas: opacity and blend for every overlay, corner
// radius for images and instances of the tool, fit for images, the text options for texts and
// Reset Transform for instances; without a selection a hint. The panel model holds the values
// and takes every change.
Item {
    id: popover

    required property NativeOverlayOptionsPanel panel
    property color panelForeground: "white"
    property bool panelIsDark: true
    // What lies beneath the panel, blurred into its material.
    property Item blurSource: null
    // How many of its menus and pickers are open.
    property int openPopups: 0

    function fg(opacity) {
        return ChromeMetrics.scaledOpacity(panelForeground, opacity)
    }
    function popupShown(shown) {
        openPopups = Math.max(0, openPopups + (shown ? 1 : -1))
    }

    // The ultra-thin material under the panel's tint: frosted over a blur of what lies beneath
    // where the scene graph runs effects, opaque where it cannot, so the canvas never shows
    // through the controls.
    GlassPanelBackground {
        objectName: "overlayOptionsBackground"
        anchors.fill: parent
        radius: 20
        material: ChromeMetrics.ultraThinMaterial
        glassOpacity: 1
        isDark: popover.panelIsDark
        blurSource: popover.blurSource
        tint: popover.panelIsDark ? Qt.rgba(0, 0, 0, 0.16) : Qt.rgba(1, 1, 1, 0.62)
    }

    Text {
        objectName: "overlayOptionsEmpty"
        visible: !popover.panel.hasSelection
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: "Select an overlay on the canvas."
        color: popover.fg(0.52)
        font.pixelSize: 13
        font.weight: Font.Medium
    }

    Flickable {
        id: scroller
        objectName: "overlayOptionsScroll"
        visible: popover.panel.hasSelection
        anchors.fill: parent
        contentWidth: width
        contentHeight: controls.height + 36
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: controls
            x: 18
            y: 18
            width: scroller.width - 36
            spacing: 14

            NativeOverlaySliderControl {
                objectName: "opacitySlider"
                width: controls.width
                label: "Opacity"
                valueLabel: popover.panel.opacityText
                value: popover.panel.opacityValue
                from: 0
                to: 100
                panelForeground: popover.panelForeground
                panelIsDark: popover.panelIsDark
                onMoved: value => popover.panel.setOpacity(value)
            }

            NativeOverlaySliderControl {
                objectName: "cornerRadiusSlider"
                visible: popover.panel.showsCornerRadius
                width: controls.width
                label: "Corner Radius"
                valueLabel: popover.panel.cornerRadiusText
                value: popover.panel.cornerRadiusValue
                from: 0
                to: popover.panel.cornerRadiusUpperBound
                panelForeground: popover.panelForeground
                panelIsDark: popover.panelIsDark
                onMoved: value => popover.panel.setCornerRadius(value)
            }

            NativeOverlayPickerRow {
                objectName: "blendRow"
                width: controls.width
                label: "Blend"
                selection: popover.panel.blendMode
                options: popover.panel.blendOptions
                panelForeground: popover.panelForeground
                panelIsDark: popover.panelIsDark
                onIsMenuOpenChanged: popover.popupShown(isMenuOpen)
                onPicked: value => popover.panel.setBlendMode(value)
            }

            NativeOverlayPickerRow {
                objectName: "fitRow"
                visible: popover.panel.showsFit
                width: controls.width
                label: "Fit"
                selection: popover.panel.fitMode
                options: popover.panel.fitOptions
                panelForeground: popover.panelForeground
                panelIsDark: popover.panelIsDark
                onIsMenuOpenChanged: popover.popupShown(isMenuOpen)
                onPicked: value => popover.panel.setFitMode(value)
            }

            Loader {
                width: controls.width
                active: popover.panel.showsTextSection
                visible: active
                sourceComponent: NativeOverlayTextSection {
                    width: controls.width
                    panel: popover.panel
                    panelForeground: popover.panelForeground
                    panelIsDark: popover.panelIsDark
                    onPopupShown: shown => popover.popupShown(shown)
                }
            }

            AbstractButton {
                objectName: "resetTransformButton"
                visible: popover.panel.showsResetTransform
                width: controls.width
                height: 34
                focusPolicy: Qt.NoFocus
                onClicked: popover.panel.resetTransform()
                background: Rectangle {
                    radius: height / 2
                    color: popover.fg(0.08)
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrow.counterclockwise"
                            size: 13
                            color: popover.fg(0.82)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: "Reset Transform"
                            color: popover.fg(0.82)
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }
}
