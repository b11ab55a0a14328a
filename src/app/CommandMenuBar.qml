import QtQuick
import QtQuick.Controls

// The command menus, rebuilt whenever the ContentView's menu list changes; an item hands its
// command to this window's commands. The items with a key are listed in shortcutItems: the window
// gives each a shortcut of its own, so the keys work while every menu is closed.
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
            onOpened: bar.openMenuCount += 1
            onClosed: bar.openMenuCount = Math.max(0, bar.openMenuCount - 1)
        }
    }
    Component { id: separatorComponent; MenuSeparator {} }
    Component {
        id: itemComponent
        MenuItem {
            property var entry
            text: entry.shortcut ? entry.title + "\t" + entry.shortcut : entry.title
            enabled: entry.enabled
            ToolTip.visible: hovered && entry.toolTip !== undefined && entry.toolTip.length > 0
            ToolTip.text: entry.toolTip || ""
            onTriggered: bar.contentView.commands.performNumber(entry.command, entry.url)
        }
    }

    Connections {
        target: bar.contentView
        function onMenusChanged() { bar.rebuild() }
    }
    Component.onCompleted: rebuild()
}
