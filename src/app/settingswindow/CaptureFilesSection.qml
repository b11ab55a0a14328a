import QtQuick
import Sarn.Settings
import QtQuick.Controls
import Sarn.Chrome

// Capture and Files: the save location with its custom folder, the still and video formats, the
// capture engine and, for the advanced engine, its frame rate, pointer and audio.
Column {
    id: section

    required property SettingsColors colors
    required property SarnCaptureSettings model

    // The folder panel is the window's: it asks for a folder and hands it to the model.
    signal chooseFolderRequested()

    width: parent ? parent.width : implicitWidth
    spacing: 10

    SettingsCard {
        colors: section.colors
        springResponse: 0.24

        SettingsRow {
            colors: section.colors
            showsDivider: false
            symbol: "folder.badge.gearshape"
            title: "Save location"
            detail: section.model.saveLocationDetail

            ComboBox {
                id: locationPicker
                objectName: "saveLocationPicker"
                anchors.right: parent.right
                width: 190
                model: section.model.saveLocations
                textRole: "title"
                valueRole: "rawValue"
                Accessible.name: "Save location"
                currentIndex: indexOfValue(section.model.saveLocationRawValue)
                onActivated: section.model.chooseSaveLocation(currentValue)
                Connections {
                    target: section.model
                    function onChanged() {
                        locationPicker.currentIndex =
                            locationPicker.indexOfValue(section.model.saveLocationRawValue)
                    }
                }
            }
        }

        SettingsRow {
            objectName: "customFolderRow"
            colors: section.colors
            visible: section.model.showsCustomFolder
            symbol: "folder"
            title: "Custom folder"
            detail: section.model.customFolderProblem.length > 0
                    ? section.model.customFolderDisplayText + "\n"
                      + section.model.customFolderProblem
                    : section.model.customFolderDisplayText
            detailIsWarning: section.model.customFolderProblem.length > 0

            Row {
                anchors.right: parent.right
                spacing: 8
                SettingsButton {
                    objectName: "chooseCustomFolderButton"
                    text: "Choose..."
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: section.chooseFolderRequested()
                }
                SettingsButton {
                    objectName: "revealCustomFolderButton"
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: section.model.hasCustomFolder
                    implicitWidth: 32
                    Accessible.name: "Show in File Manager"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Show in File Manager"
                    onClicked: section.model.revealCustomFolder()
                    contentItem: Item {
                        SymbolImage {
                            anchors.centerIn: parent
                            size: 16
                            name: "arrow.up.right.square"
                            color: section.colors.primary
                        }
                    }
                }
            }
        }

        SettingsRow {
            colors: section.colors
            symbol: "photo"
            title: "Image format"
            detail: "For still captures."
            SettingsSegmentedPicker {
                objectName: "imageFormatPicker"
                colors: section.colors
                label: "Image format"
                options: section.model.imageFormats
                selectedValue: section.model.imageFormatRawValue
                onChosen: (rawValue) => section.model.chooseImageFormat(rawValue)
            }
        }

        SettingsRow {
            colors: section.colors
            symbol: "video"
            title: "Video format"
            detail: "File type for saved recordings."
            SettingsSegmentedPicker {
                objectName: "videoFormatPicker"
                colors: section.colors
                label: "Video format"
                options: section.model.videoFormats
                selectedValue: section.model.videoFormatRawValue
                onChosen: (rawValue) => section.model.chooseVideoFormat(rawValue)
            }
        }

        SettingsRow {
            colors: section.colors
            symbol: "record.circle"
            title: "Capture engine"
            detail: section.model.captureEngineDetail
            SettingsSegmentedPicker {
                objectName: "captureEnginePicker"
                colors: section.colors
                label: "Capture engine"
                options: section.model.captureEngines
                selectedValue: section.model.captureEngineRawValue
                onChosen: (rawValue) => section.model.chooseCaptureEngine(rawValue)
            }
        }

        SettingsRow {
            objectName: "frameRateRow"
            colors: section.colors
            visible: section.model.showsAdvancedRows
            symbol: "speedometer"
            title: "Frame rate"
            detail: "Frames per second. Higher is smoother."
            SettingsSegmentedPicker {
                objectName: "frameRatePicker"
                colors: section.colors
                label: "Frame rate"
                options: section.model.frameRates
                selectedValue: section.model.frameRate
                onChosen: (rawValue) => section.model.chooseFrameRate(rawValue)
            }
        }

        SettingsRow {
            colors: section.colors
            visible: section.model.showsAdvancedRows
            symbol: "cursorarrow"
            title: "Show cursor"
            detail: "Show the mouse pointer in the recording."
            Switch {
                objectName: "showCursorSwitch"
                anchors.right: parent.right
                Accessible.name: "Show cursor"
                checked: section.model.showsCursor
                onToggled: section.model.setShowsCursor(checked)
            }
        }

        SettingsRow {
            colors: section.colors
            visible: section.model.showsAdvancedRows
            symbol: "speaker.wave.2.fill"
            title: "System audio"
            detail: "Records the computer's audio, including the sarn's sound."
            Switch {
                objectName: "systemAudioSwitch"
                anchors.right: parent.right
                Accessible.name: "System audio"
                checked: section.model.capturesSystemAudio
                onToggled: section.model.setCapturesSystemAudio(checked)
            }
        }
    }
}
