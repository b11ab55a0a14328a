import QtQuick
import Sarn.Settings
import QtQuick.Controls
import Sarn.Chrome

// Controls: the phone remote, the MIDI and game-controller inputs and the session's binds, each
// group under its heading. A channel this version does not have says so and offers no action.
Column {
    id: section

    required property SettingsColors colors
    required property SarnControlsSettings model

    width: parent ? parent.width : implicitWidth
    spacing: 22

    Column {
        objectName: "controlsGroup_remote"
        visible: section.model.remote !== null
        width: section.width
        spacing: 10
        // The heading carries the switch: phones find and reach the app only while it is on.
        Item {
            width: parent.width
            height: Math.max(remoteHeading.implicitHeight, remoteSwitch.implicitHeight)
            Text {
                id: remoteHeading
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: "Sarn.Kelm Remote App"
                color: section.colors.secondary
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Switch {
                id: remoteSwitch
                objectName: "mobileRemoteSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: section.model.remote !== null
                checked: section.model.remote !== null && section.model.remote.isEnabled
                Accessible.name: "Mobile Remote"
                onToggled: section.model.remote.isEnabled = checked
            }
        }
        Loader {
            width: parent.width
            active: section.model.remote !== null
            sourceComponent: MobileRemoteCard {
                colors: section.colors
                remote: section.model.remote
            }
        }
    }

    Repeater {
        model: section.model.channels
        delegate: Column {
            id: group
            required property var modelData
            objectName: "controlsGroup_" + modelData.name
            width: section.width
            spacing: 10
            Text {
                textFormat: Text.PlainText
                text: group.modelData.heading
                color: section.colors.secondary
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            SettingsCard {
                colors: section.colors
                SettingsRow {
                    colors: section.colors
                    showsDivider: false
                    symbol: group.modelData.symbol
                    title: group.modelData.title
                    detail: group.modelData.detail
                    // A channel with devices offers its picker here and its pill below.
                    SettingsStatusPill {
                        objectName: "controlsPill_" + group.modelData.name
                        visible: group.modelData.choices.length === 0
                        anchors.right: parent.right
                        title: group.modelData.pill
                        tint: group.modelData.isReady ? section.colors.green
                                                      : section.colors.secondary
                    }
                    ComboBox {
                        id: devicePicker
                        objectName: "devicePicker_" + group.modelData.name
                        visible: group.modelData.choices.length > 0
                        anchors.right: parent.right
                        width: 214
                        model: group.modelData.choices
                        textRole: "title"
                        valueRole: "id"
                        Accessible.name: group.modelData.title
                        currentIndex: group.modelData.selectedIndex
                        onActivated: section.model.selectDevice(group.modelData.name,
                                                                currentValue)
                        // Device names come from the devices themselves: plain text only.
                        contentItem: Text {
                            leftPadding: 8
                            rightPadding: devicePicker.indicator.width + 4
                            verticalAlignment: Text.AlignVCenter
                            textFormat: Text.PlainText
                            text: devicePicker.displayText
                            font: devicePicker.font
                            color: section.colors.primary
                            elide: Text.ElideMiddle
                        }
                        delegate: ItemDelegate {
                            required property var modelData
                            required property int index
                            width: devicePicker.width
                            highlighted: devicePicker.highlightedIndex === index
                            contentItem: Text {
                                textFormat: Text.PlainText
                                text: parent.modelData.title
                                font: devicePicker.font
                                color: parent.highlighted ? parent.palette.highlightedText
                                                          : parent.palette.text
                                elide: Text.ElideMiddle
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
                SettingsRow {
                    colors: section.colors
                    visible: group.modelData.statusTitle.length > 0
                             && group.modelData.isAvailable
                    symbol: group.modelData.isReady ? "checkmark.circle.fill" : "circle.dashed"
                    title: group.modelData.statusTitle
                    detail: group.modelData.statusDetail
                    Row {
                        anchors.right: parent.right
                        spacing: 8
                        visible: group.modelData.choices.length > 0
                        SettingsStatusPill {
                            objectName: "controlsStatusPill_" + group.modelData.name
                            anchors.verticalCenter: parent.verticalCenter
                            title: group.modelData.pill
                            tint: group.modelData.isReady ? section.colors.green
                                                          : section.colors.secondary
                        }
                        SettingsButton {
                            objectName: "refreshButton_" + group.modelData.name
                            anchors.verticalCenter: parent.verticalCenter
                            visible: group.modelData.refreshToolTip.length > 0
                            implicitWidth: 32
                            Accessible.name: group.modelData.refreshToolTip
                            ToolTip.visible: hovered
                            ToolTip.delay: 600
                            ToolTip.text: group.modelData.refreshToolTip
                            onClicked: section.model.refresh(group.modelData.name)
                            SymbolImage {
                                anchors.centerIn: parent
                                size: 16
                                name: "arrow.clockwise"
                                color: section.colors.primary
                            }
                        }
                    }
                }
            }
        }
    }

    Column {
        objectName: "controlsGroup_session"
        width: section.width
        spacing: 10
        Text {
            textFormat: Text.PlainText
            text: "Session binds"
            color: section.colors.secondary
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        SettingsCard {
            colors: section.colors
            SettingsRow {
                colors: section.colors
                showsDivider: false
                symbol: "waveform"
                title: "Last input"
                detail: section.model.lastInputDetail
                Text {
                    anchors.right: parent.right
                    width: Math.min(implicitWidth, 214)
                    textFormat: Text.PlainText
                    text: section.model.lastInputDevice
                    color: section.colors.secondary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    elide: Text.ElideMiddle
                }
            }
            SettingsRow {
                colors: section.colors
                symbol: "point.3.connected.trianglepath.dotted"
                title: "Session binds"
                detail: section.model.bindsDetail
                SettingsButton {
                    objectName: "clearSessionButton"
                    anchors.right: parent.right
                    text: "Clear Session"
                    enabled: section.model.canClearSession
                    onClicked: section.model.clearSession()
                }
            }
        }
    }
}
