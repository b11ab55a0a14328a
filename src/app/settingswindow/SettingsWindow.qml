import QtQuick
import Sarn.Settings
import QtQuick.Controls
import QtQuick.Dialogs
import Sarn.Chrome

// The settings window: the title and the category selector over the scrolling section of the
// chosen category, 640 wide and at least 430 high, in the application's appearance.
Window {
    id: window

    required property SarnSettingsWindow settings

    readonly property SettingsColors colors: SettingsColors { isDark: window.settings.isDark }

    objectName: "SarnViewerSettingsWindow"
    title: "Settings"
    width: 640
    minimumWidth: 640
    maximumWidth: 640
    height: 620
    minimumHeight: 430
    color: colors.surface
    // The controls of the window take its colours, whatever the platform's palette is.
    palette.window: colors.surface
    palette.windowText: colors.primary
    palette.base: colors.isDark ? "#1e1f22" : "white"
    palette.alternateBase: colors.isDark ? "#2a2b2f" : "#f4f4f5"
    palette.text: colors.primary
    palette.button: colors.isDark ? "#3a3b40" : "#f6f6f7"
    palette.buttonText: colors.primary
    palette.highlight: colors.accent
    palette.highlightedText: "white"
    palette.mid: colors.isDark ? "#505156" : "#b8b8b8"
    palette.dark: colors.isDark ? "#18191b" : "#9f9f9f"
    palette.light: colors.isDark ? "#505156" : "white"
    palette.placeholderText: colors.secondary
    // A control that cannot be used now says so.
    palette.disabled.buttonText: Qt.rgba(colors.primary.r, colors.primary.g, colors.primary.b, 0.35)
    palette.disabled.text: Qt.rgba(colors.primary.r, colors.primary.g, colors.primary.b, 0.35)
    palette.disabled.windowText: Qt.rgba(colors.primary.r, colors.primary.g, colors.primary.b, 0.35)
    palette.disabled.button: colors.isDark ? "#2a2b2f" : "#ececed"

    // The folder may have gone while the window was in the background.
    onActiveChanged: if (active) settings.capture.refreshFolderState()

    // Escape closes the window whenever it is the active one. A popup of the window that holds
    // Escape too (a picker that kept its grab after the window lost and got back the focus) makes
    // the key ambiguous: the window still closes unless a popup of it is open to take the key.
    Shortcut {
        sequences: [StandardKey.Close, "Escape"]
        onActivated: window.close()
        onActivatedAmbiguously: if (!window.hasOpenPopup()) window.close()
    }

    function hasOpenPopup() {
        const items = Overlay.overlay ? Overlay.overlay.children : []
        for (let i = 0; i < items.length; ++i)
            if (items[i].visible)
                return true
        return false
    }

    ScrollView {
        id: scroller
        objectName: "settingsScroller"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        Column {
            id: sections
            x: 24
            width: scroller.availableWidth - 48
            topPadding: 116
            bottomPadding: 24
            spacing: 24

            Loader {
                id: sectionLoader
                objectName: "settingsSection"
                width: parent.width
                readonly property string category: window.settings.selectedCategory
                sourceComponent: category === "captureAndFiles" ? captureSection
                                 : category === "controls" ? controlsSection
                                 : category === "update" ? updateSection : appearanceSection
            }
        }
    }

    Component {
        id: appearanceSection
        SectionWithHeading {
            heading: "Appearance"
            AppearanceSection {
                objectName: "appearanceSection"
                colors: window.colors
                model: window.settings.appearance
            }
        }
    }
    Component {
        id: captureSection
        SectionWithHeading {
            heading: "Capture and Files"
            CaptureFilesSection {
                objectName: "captureFilesSection"
                colors: window.colors
                model: window.settings.capture
                onChooseFolderRequested: {
                    const folder = window.settings.capture.customFolderURL
                    if (folder.toString().length > 0)
                        folderPanel.currentFolder = folder
                    folderPanel.open()
                }
                Component.onCompleted: model.refreshFolderState()
            }
        }
    }
    Component {
        id: controlsSection
        ControlsSection {
            objectName: "controlsSection"
            colors: window.colors
            model: window.settings.controls
        }
    }
    Component {
        id: updateSection
        SectionWithHeading {
            heading: "Software Update"
            UpdateSection {
                objectName: "updateSection"
                colors: window.colors
                model: window.settings.update
            }
        }
    }

    component SectionWithHeading: Column {
        property string heading
        width: parent ? parent.width : implicitWidth
        spacing: 10
        Text {
            objectName: "settingsSectionHeading"
            textFormat: Text.PlainText
            text: parent.heading
            color: window.colors.secondary
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }

    // Content scrolling up fades out under the header.
    SarnPanelTopScrollBlur {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 118
        backgroundColor: window.colors.surface
        isDarkInterface: window.colors.isDark
    }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        y: 40
        height: selector.height

        Text {
            objectName: "settingsTitle"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: "Settings"
            color: window.colors.primary
            font.pixelSize: 24
            font.weight: Font.DemiBold
        }
        SettingsCategorySelector {
            id: selector
            objectName: "settingsCategorySelector"
            anchors.right: parent.right
            colors: window.colors
            categories: window.settings.categories
            selection: window.settings.selectedCategory
            onChosen: (rawValue) => window.settings.selectedCategory = rawValue
        }
    }

    FolderDialog {
        id: folderPanel
        objectName: "customFolderPanel"
        title: "Choose where Sarn.Kelm should save exports."
        acceptLabel: "Use Folder"
        modality: Qt.ApplicationModal
        onAccepted: window.settings.capture.useChosenFolder(selectedFolder)
    }
}
