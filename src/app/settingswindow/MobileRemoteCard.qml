import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Settings

// The phone remote's card: its symbol, title and instructions (the status alone while the server
// is off), the state pill and the restart button; under them the phones allowed before, each
// with Revoke. Phone names come from the network: plain text only.
SettingsCard {
    id: card

    required property SarnRemoteSettings remote

    objectName: "mobileRemoteCard"

    Item {
        width: card.width
        implicitHeight: Math.max(mainRow.implicitHeight, 44) + 32

        SymbolImage {
            id: phoneSymbol
            objectName: "mobileRemoteSymbol"
            x: 16 + (44 - size) / 2
            anchors.verticalCenter: parent.verticalCenter
            size: 22
            name: card.remote.symbol
            color: Qt.rgba(card.colors.primary.r, card.colors.primary.g, card.colors.primary.b,
                           0.88)
        }

        Row {
            id: mainRow
            x: 16 + 44 + 18
            width: parent.width - x - 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 18

            Column {
                id: texts
                width: mainRow.width - trailing.width - Math.max(18, mainRow.spacing)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 7
                Text {
                    textFormat: Text.PlainText
                    text: "Mobile Remote"
                    color: card.colors.primary
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                MobileRemoteInstructions {
                    width: texts.width
                    colors: card.colors
                    isRunning: card.remote.isRunning
                    fallbackText: card.remote.statusText
                    payload: card.remote.pairingText
                }
            }

            Row {
                id: trailing
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                SettingsStatusPill {
                    objectName: "mobileRemotePill"
                    anchors.verticalCenter: parent.verticalCenter
                    title: card.remote.pillTitle
                    tint: card.remote.isRunning ? card.colors.green : card.colors.secondary
                }
                SettingsButton {
                    objectName: "mobileRemoteRestartButton"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 32
                    enabled: card.remote.canRestart
                    Accessible.name: "Restart Mobile Remote"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Restart Mobile Remote"
                    onClicked: card.remote.restart()
                    SymbolImage {
                        anchors.centerIn: parent
                        size: 16
                        name: "arrow.clockwise"
                        color: card.colors.primary
                    }
                }
            }
        }
    }

    Repeater {
        model: card.remote.rememberedPhones
        delegate: SettingsRow {
            id: phoneRow
            required property var modelData
            objectName: "rememberedPhone_" + modelData.id
            colors: card.colors
            symbol: "iphone"
            title: modelData.name
            detail: "Allowed to control this computer."
            SettingsButton {
                objectName: "revokePhoneButton"
                anchors.right: parent.right
                text: "Revoke"
                onClicked: card.remote.revoke(phoneRow.modelData.id)
            }
        }
    }
}
