import QtQuick
import Sarn.Settings

// Appearance: the interface's light or dark mode, and the editor background.
Column {
    id: section

    required property SettingsColors colors
    required property SarnAppearanceSettings model

    width: parent ? parent.width : implicitWidth
    spacing: 10

    SettingsCard {
        colors: section.colors
        springResponse: 0.22

        SettingsRow {
            objectName: "appearanceModeRow"
            colors: section.colors
            showsDivider: false
            symbol: section.model.appearanceSymbol
            title: "UI"
            detail: "Choose how Sarn.Kelm follows the desktop."

            SettingsSegmentedPicker {
                objectName: "appearanceModePicker"
                colors: section.colors
                label: "UI"
                options: section.model.appearanceModes
                selectedValue: section.model.appearanceModeRawValue
                onChosen: (rawValue) => section.model.chooseAppearanceMode(rawValue)
            }
        }

        SettingsRow {
            objectName: "editorBackgroundRow"
            colors: section.colors
            symbol: "paintpalette.fill"
            title: "Editor background"
            detail: section.model.editorBackgroundDetail

            EditorBackgroundSwatchStrip {
                objectName: "editorBackgroundStrip"
                swatches: section.model.swatches
                customColor: section.model.customColor
                isColorPickerPresented: section.model.isColorPickerPresented
                primaryText: section.colors.primary
                isDarkInterface: section.colors.isDark
                onSwatchChosen: (rawValue) => section.model.chooseEditorBackground(rawValue)
                onCustomColorChosen: (value) => section.model.chooseCustomColor(value)
                onColorPickerClosed: section.model.isColorPickerPresented = false
            }
        }
    }
}
