import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// What an item row of the Manage Controls sheet shows: the grip, the control's name (or its
// name field), the sidebar row's external-control badge, a dot and its type, and its own
// visibility switch, off limits while its card is hidden.
Item {
    id: content

    required property ManageControlsModel sheetModel
    required property SidebarExternalControls externalControls
    required property string controlKey
    required property string title
    required property string detail
    required property bool looksHidden
    required property bool isOn
    required property bool switchEnabled
    required property bool isEditing

    implicitHeight: 58

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 72
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 72 - 26 - 58 - 44 - 18
        spacing: 18

        ManageControlsDragHandle {
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.rgba(0, 0, 0, 0.26)
        }

        Row {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 36
            spacing: 6

            Text {
                objectName: "manageItemTitle"
                anchors.verticalCenter: parent.verticalCenter
                visible: !content.isEditing
                width: Math.min(implicitWidth, parent.width - typeText.width - 20
                                               - (badge.visible ? badge.width + 6 : 0))
                textFormat: Text.PlainText
                text: content.title
                color: "#1d1d1f"
                opacity: content.looksHidden ? 0.52 : 1
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: content.isEditing
                visible: active
                width: parent.width - 60
                sourceComponent: nameField
            }

            ExternalControlBadge {
                id: badge
                anchors.verticalCenter: parent.verticalCenter
                externalControls: content.externalControls
                controlKey: content.controlKey
                foregroundColor: "#1d1d1f"
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                visible: !content.isEditing
                width: 3
                height: 3
                radius: 1.5
                color: Qt.rgba(0, 0, 0, 0.26)
            }

            Text {
                id: typeText
                anchors.verticalCenter: parent.verticalCenter
                visible: !content.isEditing
                textFormat: Text.PlainText
                text: content.detail
                color: Qt.rgba(0, 0, 0, 0.26)
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }
    }

    Item {
        anchors.right: parent.right
        anchors.rightMargin: 26 + 44
        anchors.verticalCenter: parent.verticalCenter
        width: 58
        height: 44

        PanelSwitch {
            objectName: "itemSwitch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            panelForeground: "#1d1d1f"
            panelIsDark: false
            checked: content.isOn
            enabled: content.switchEnabled
            opacity: content.switchEnabled ? 1 : 0.45
            onToggled: {
                const wanted = checked
                checked = Qt.binding(() => content.isOn)
                content.sheetModel.setItemVisible(content.controlKey, wanted)
            }
        }
    }

    Component {
        id: nameField
        ManageControlsNameField {
            sheetModel: content.sheetModel
            placeholderText: "Control name"
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }
}
