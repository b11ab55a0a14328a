import QtQuick
import QtQuick.Controls

// The command menus, rebuilt whenever the ContentView's menu list changes. The items with a key
// are listed in shortcutItems: the window gives each a shortcut of its own, so the keys work
// while every menu is closed.
MenuBar {
    id: bar
    required property var contentView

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

    function clear() {
        while (bar.count > 0)
            bar.takeMenu(0).destroy()
    }

    function fill(menu, items) {
        for (const item of items) {
            if (item.isSeparator) {
                menu.addItem(separatorComponent.createObject(holder))
            } else if (item.submenu && item.submenu.length) {
                const sub = menuComponent.createObject(menu, { title: item.title })
                fill(sub, item.submenu)
                menu.addMenu(sub)
            } else {
                menu.addItem(itemComponent.createObject(holder, { entry: item }))
            }
        }
    }

    function rebuild() {
        clear()
        for (const data of contentView.menus) {
            const menu = menuComponent.createObject(bar, { title: data.title })
            fill(menu, data.items)
            bar.addMenu(menu)
        }
    }

    // Where new menu items live until their menu takes them.
    Item {
        id: holder
        visible: false
    }

    Component { id: menuComponent; Menu {} }
    Component { id: separatorComponent; MenuSeparator {} }
    Component {
        id: itemComponent
        MenuItem {
            property var entry
            text: entry.shortcut ? entry.title + "\t" + entry.shortcut : entry.title
            enabled: entry.enabled
            ToolTip.visible: hovered && entry.toolTip !== undefined && entry.toolTip.length > 0
            ToolTip.text: entry.toolTip || ""
            onTriggered: bar.contentView.performMenuItem(entry)
        }
    }

    Connections {
        target: bar.contentView
        function onMenusChanged() { bar.rebuild() }
    }
    Component.onCompleted: rebuild()
}
