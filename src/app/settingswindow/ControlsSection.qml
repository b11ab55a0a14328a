import QtQuick
import Sarn.Settings
import QtQuick.Controls

// Controls: the phone remote, the MIDI and game-controller inputs and the session's binds, each
// group under its heading. A channel this version does not have says so and offers no action.
Column {
    id: section

    required property SettingsColors colors
    required property SarnControlsSettings model

    width: parent ? parent.width : implicitWidth
    spacing: 22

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
                    SettingsStatusPill {
                        objectName: "controlsPill_" + group.modelData.name
                        anchors.right: parent.right
                        title: group.modelData.pill
                        tint: group.modelData.isReady ? section.colors.green
                                                      : section.colors.secondary
                    }
                }
                SettingsRow {
                    colors: section.colors
                    visible: group.modelData.statusTitle.length > 0
                             && group.modelData.isAvailable
                    symbol: group.modelData.isReady ? "checkmark.circle.fill" : "circle.dashed"
                    title: group.modelData.statusTitle
                    detail: group.modelData.statusDetail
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
