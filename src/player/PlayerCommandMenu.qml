import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Player

// The player's menus in one button: the commands grouped by the menu they belong to, with their
// keys; a command the player cannot carry out is shown disabled.
AbstractButton {
    id: root

    required property PlayerCommands commands

    implicitWidth: 24
    implicitHeight: 24
    focusPolicy: Qt.NoFocus
    Accessible.name: "Menu"

    background: Rectangle {
        radius: width / 2
        color: Qt.rgba(1, 1, 1, root.hovered || menu.visible ? 0.22 : 0.1)
    }

    contentItem: SymbolImage {
        name: "ellipsis"
        size: 14
        color: "white"
    }

    onClicked: menu.visible ? menu.close() : menu.popup(root, 0, root.height + 4)

    Menu {
        id: menu

        objectName: "playerCommandMenu"
        width: 300

        Instantiator {
            model: root.commands.items
            delegate: MenuItem {
                required property var modelData
                required property int index

                readonly property bool startsGroup: index > 0
                                                    && root.commands.items[index - 1].menu
                                                    !== modelData.menu

                id: item

                text: modelData.title
                enabled: modelData.enabled
                topPadding: startsGroup ? 10 : 4
                contentItem: Item {
                    implicitHeight: title.implicitHeight

                    Text {
                        id: title

                        anchors.left: parent.left
                        anchors.right: key.left
                        anchors.rightMargin: 12
                        text: item.text
                        textFormat: Text.PlainText
                        font: item.font
                        color: item.palette.windowText
                        opacity: item.enabled ? 1 : 0.4
                        elide: Text.ElideRight
                    }
                    Text {
                        id: key

                        anchors.right: parent.right
                        text: modelData.shortcut
                        textFormat: Text.PlainText
                        font: item.font
                        color: item.palette.windowText
                        opacity: item.enabled ? 0.55 : 0.3
                    }
                }
                onTriggered: root.commands.perform(modelData.command)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
