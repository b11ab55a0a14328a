import QtQuick
import QtQuick.Controls

// The command menus, rebuilt whenever the ContentView's menu list changes; an item hands its
// command to this window's commands. Each menu is as wide as its widest item, title and key, so
// nothing in it is cut. The items with a key are listed in shortcutItems: the window gives each a
// shortcut of its own, so the keys work while every menu is closed.
MenuBar {
    id: bar
    required property var contentView
    // The menu titles' colour on the window behind the bar.
    property color textColor: palette.text

    // Room between an item's title and its key.
    readonly property real keyGap: 32
    // A title longer than this (a recent file's) is cut in the middle rather than the menu
    // growing past it.
    readonly property real widestMenu: 560

    // The style's measure of the bar misses a menu added after the bar was first laid out; the
    // title beside the bar must know where the last menu ends.
    implicitWidth: {
        let width = leftPadding + rightPadding + Math.max(0, count - 1) * spacing
        for (let i = 0; i < count; ++i) {
            const barItem = itemAt(i)
            if (barItem)
                width += barItem.implicitWidth
        }
        return width
    }

    delegate: MenuBarItem {
        id: barItem
        contentItem: Text {
            textFormat: Text.PlainText
            text: barItem.text
            font: barItem.font
            color: barItem.highlighted || barItem.down ? barItem.palette.highlightedText
                                                       : bar.textColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    readonly property var shortcutItems: {
        const found = []
        const walk = items => {
            for (const item of items) {
                if (item.submenu && item.submenu.length)
                    walk(item.submenu)
                else if (item.shortcut && item.shortcut.length)
                    found.push(item)
            }
        }
        for (const menu of contentView.menus)
            walk(menu.items)
        return found
    }

    // Every object a rebuild made, destroyed by the next one.
    property var made: []
    // Menus of this bar that are open: the floating top bar stays while one is.
    property int openMenuCount: 0

    function clear() {
        while (bar.count > 0)
            bar.takeMenu(0)
        for (const object of made)
            object.destroy()
        made = []
    }

    function make(component, parent, properties) {
        const object = component.createObject(parent, properties)
        made.push(object)
        return object
    }

    function fill(menu, items) {
        for (const item of items) {
            if (item.isSeparator) {
                menu.addItem(make(separatorComponent, holder, {}))
            } else if (item.submenu && item.submenu.length) {
                const sub = make(menuComponent, bar, { title: item.title })
                fill(sub, item.submenu)
                menu.addMenu(sub)
            } else {
                menu.addItem(make(itemComponent, holder, { entry: item }))
            }
        }
    }

    function rebuild() {
        clear()
        for (const data of contentView.menus) {
            const menu = make(menuComponent, bar, { title: data.title })
            fill(menu, data.items)
            bar.addMenu(menu)
        }
    }

    // Where new menu items live until their menu takes them.
    Item {
        id: holder
        visible: false
    }

    Component {
        id: menuComponent
        Menu {
            // The widest item decides, not the style's fixed width.
            readonly property real widestItem: {
                let widest = 0
                for (let i = 0; i < count; ++i) {
                    const item = itemAt(i)
                    if (item)
                        widest = Math.max(widest, item.implicitWidth)
                }
                return Math.min(widest, bar.widestMenu)
            }
            width: Math.max(implicitWidth, widestItem + leftPadding + rightPadding)
            onOpened: bar.openMenuCount += 1
            onClosed: bar.openMenuCount = Math.max(0, bar.openMenuCount - 1)
        }
    }
    Component { id: separatorComponent; MenuSeparator {} }
    Component {
        id: itemComponent
        MenuItem {
            id: commandItem
            property var entry
            readonly property string keys: entry.shortcut || ""
            readonly property real keysWidth: keys.length > 0 ? bar.keyGap + keyLabel.implicitWidth
                                                              : 0
            readonly property color textColor: down || highlighted ? palette.highlightedText
                                                                   : palette.text
            text: entry.title
            enabled: entry.enabled
            ToolTip.visible: hovered && entry.toolTip !== undefined && entry.toolTip.length > 0
            ToolTip.text: entry.toolTip || ""
            onTriggered: bar.contentView.commands.performNumber(entry.command, entry.url)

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
                    visible: commandItem.keys.length > 0
                    text: commandItem.keys
                    textFormat: Text.PlainText
                    font: commandItem.font
                    color: commandItem.textColor
                    opacity: 0.7
                }
            }
        }
    }

    Connections {
        target: bar.contentView
        function onMenusChanged() { bar.rebuild() }
    }
    Component.onCompleted: rebuild()
}
