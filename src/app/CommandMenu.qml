import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Sarn.Viewer

// One menu of the bar, or a submenu, made from its list model: an item hands its command to the
// bar's window. Rows that change in place update their item; the model's reset remakes the menu's
// items alone. The menu is as wide as its widest item, title and key, so nothing in it is cut.
Menu {
    id: menu
    required property MenuListModel itemModel
    // The window whose commands the items run.
    required property ContentView contentView
    // Room between an item's title and its key; the widest a menu grows.
    required property real keyGap
    required property real widestMenu
    // This menu or one of its submenus opened (+1) or closed (-1).
    signal openCountMoved(int delta)

    // The widest item decides, not the style's fixed width.
    readonly property real widestItem: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item)
                widest = Math.max(widest, item.implicitWidth)
        }
        return Math.min(widest, menu.widestMenu)
    }
    width: Math.max(implicitWidth, widestItem + leftPadding + rightPadding)
    onOpened: openCountMoved(1)
    onClosed: openCountMoved(-1)

    // A submenu is a menu of this kind; made by name, since a type cannot hold itself.
    readonly property Component submenuComponent: Qt.createComponent("CommandMenu.qml")

    // Where the object made for a row sits in the menu now.
    function positionOf(object) {
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item === object || (item && item.subMenu === object))
                return i
        }
        return -1
    }

    Instantiator {
        model: menu.itemModel
        delegate: DelegateChooser {
            role: "kind"
            DelegateChoice {
                roleValue: "separator"
                MenuSeparator {}
            }
            DelegateChoice {
                roleValue: "submenu"
                // Made through the component above; the holder hands the made menu on.
                QtObject {
                    required property string title
                    required property MenuListModel submenu
                    readonly property Menu made: {
                        const made = menu.submenuComponent.createObject(menu, {
                            title: title, itemModel: submenu, contentView: menu.contentView,
                            keyGap: menu.keyGap, widestMenu: menu.widestMenu })
                        made.openCountMoved.connect(menu.openCountMoved)
                        return made
                    }
                    onTitleChanged: if (made) made.title = title
                    Component.onDestruction: if (made) made.destroy()
                }
            }
            DelegateChoice {
                roleValue: "command"
                MenuItem {
                    id: commandItem
                    required property string title
                    required property string shortcut
                    required property bool isEnabled
                    required property string toolTip
                    required property int command
                    required property url url
                    readonly property real keysWidth: shortcut.length > 0
                                                      ? menu.keyGap + keyLabel.implicitWidth : 0
                    readonly property color textColor: down || highlighted ? palette.highlightedText
                                                                           : palette.text
                    text: title
                    enabled: isEnabled
                    ToolTip.visible: hovered && toolTip.length > 0
                    ToolTip.text: toolTip
                    onTriggered: menu.contentView.commands.performNumber(command, url)

                    // The title on the leading side, the key on the trailing side.
                    contentItem: Item {
                        implicitWidth: titleLabel.implicitWidth + commandItem.keysWidth
                        implicitHeight: Math.max(titleLabel.implicitHeight, keyLabel.implicitHeight)
                        Text {
                            id: titleLabel
                            objectName: "menuItemTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - commandItem.keysWidth
                            text: commandItem.text
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font: commandItem.font
                            color: commandItem.textColor
                        }
                        Text {
                            id: keyLabel
                            objectName: "menuItemKey"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: commandItem.shortcut.length > 0
                            text: commandItem.shortcut
                            textFormat: Text.PlainText
                            font: commandItem.font
                            color: commandItem.textColor
                            opacity: 0.7
                        }
                    }
                }
            }
        }
        onObjectAdded: (index, object) => {
            if (object.made !== undefined)
                menu.insertMenu(index, object.made)
            else
                menu.insertItem(index, object)
        }
        // Taken, not removed: the instantiator destroys what it made.
        onObjectRemoved: (index, object) => {
            const isSubmenu = object.made !== undefined
            const at = menu.positionOf(isSubmenu ? object.made : object)
            if (at < 0)
                return
            if (isSubmenu)
                menu.takeMenu(at)
            else
                menu.takeItem(at)
        }
    }
}
