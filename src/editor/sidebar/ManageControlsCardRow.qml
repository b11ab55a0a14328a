import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// What a card row of the Manage Controls sheet shows: the grip, the title (or its name field)
// over the control count, the visibility switch and the chevron that folds its items.
Item {
    id: content

    required property ManageControlsModel sheetModel
    required property string cardID
    required property string title
    required property string detail
    required property bool looksHidden
    required property bool isOn
    required property bool canExpand
    required property bool isExpanded
    required property bool isEditing

    implicitHeight: 68

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 34
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 34 - 26 - trailing.width
        spacing: 18

        ManageControlsDragHandle {
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.rgba(0, 0, 0, 0.26)
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 36
            spacing: 2

            Loader {
                width: parent.width
                sourceComponent: content.isEditing ? nameField : titleText
            }

            Text {
                visible: content.detail.length > 0
                textFormat: Text.PlainText
                text: content.detail
                color: Qt.rgba(0, 0, 0, 0.5)
                opacity: content.looksHidden ? 0.55 : 1
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 26
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Item {
            width: 58
            height: 44
            PanelSwitch {
                objectName: "cardSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                panelForeground: "#1d1d1f"
                panelIsDark: false
                checked: content.isOn
                onToggled: {
                    const wanted = checked
                    // The switch shows the window's answer, not its own guess.
                    checked = Qt.binding(() => content.isOn)
                    content.sheetModel.setCardVisible(content.cardID, wanted)
                }
            }
        }

        AbstractButton {
            objectName: "chevron"
            width: 44
            height: 44
            enabled: content.canExpand
            opacity: content.canExpand ? 1 : 0
            onClicked: content.sheetModel.toggleExpanded(content.cardID)
            contentItem: Item {
                SymbolImage {
                    anchors.centerIn: parent
                    name: content.isExpanded ? "chevron.down" : "chevron.right"
                    size: 10
                    color: Qt.rgba(0, 0, 0, 0.5)
                }
            }
        }
    }

    Component {
        id: titleText
        Text {
            objectName: "manageCardTitle"
            textFormat: Text.PlainText
            text: content.title
            color: "#1d1d1f"
            opacity: content.looksHidden ? 0.52 : 1
            font.pixelSize: 15
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
    }

    Component {
        id: nameField
        ManageControlsNameField {
            sheetModel: content.sheetModel
            placeholderText: "Card name"
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }
}
