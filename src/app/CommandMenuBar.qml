import QtQuick
import QtQuick.Controls
import Sarn.Viewer

// The command menus, rebuilt whenever the ContentView's menu list changes; an item hands its
// command to this window's commands. Each menu is as wide as its widest item, title and key, so
// nothing in it is cut. The items with a key are listed in shortcutItems: the window gives each a
// shortcut of its own, so the keys work while every menu is closed.
MenuBar {
    id: bar
    required property ContentView contentView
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

    // What each menu of the bar was built from: {menu, shape, leaves, made}. A menu whose items
    // keep their shape (the same separators, submenus and number of items) only takes the new
    // entries; only a menu whose shape changed (a recent file more) is made again. The list
    // changes with every open, close and focus change, and making menus is slow.
    property var built: []
    // Menus of this bar that are open: the floating top bar stays while one is.
    property int openMenuCount: 0

    function shapeOf(items) {
        return items.map(item => item.isSeparator ? "-"
                         : item.submenu && item.submenu.length ? "[" + shapeOf(item.submenu) + "]"
                         : ".").join("")
    }

    function make(component, parent, properties, made) {
        const object = component.createObject(parent, properties)
        made.push(object)
        return object
    }

    // Adds the items to the menu; the command items (leaves) and submenus, in order, go to leaves.
    function fill(menu, items, leaves, made) {
        for (const item of items) {
            if (item.isSeparator) {
                menu.addItem(make(separatorComponent, holder, {}, made))
            } else if (item.submenu && item.submenu.length) {
                const sub = make(menuComponent, bar, { title: item.title }, made)
                leaves.push(sub)
                fill(sub, item.submenu, leaves, made)
                menu.addMenu(sub)
            } else {
                const leaf = make(itemComponent, holder, { entry: item }, made)
                leaves.push(leaf)
                menu.addItem(leaf)
            }
        }
    }

    // The same walk as fill's: hands each existing leaf its new entry.
    function refill(items, leaves, at) {
        for (const item of items) {
            if (item.isSeparator)
                continue
            const leaf = leaves[at++]
            if (item.submenu && item.submenu.length) {
                leaf.title = item.title
                at = refill(item.submenu, leaves, at)
            } else {
                leaf.entry = item
            }
        }
        return at
    }

    function buildMenu(data, shape) {
        const made = []
        const leaves = []
        const menu = make(menuComponent, bar, { title: data.title }, made)
        fill(menu, data.items, leaves, made)
        return { menu: menu, shape: shape, leaves: leaves, made: made }
    }

    function drop(entry) {
        for (const object of entry.made)
            object.destroy()
    }

    function rebuild() {
        const menus = contentView.menus
        const shapes = menus.map(data => shapeOf(data.items))
        // Menus before the first that changed stay in the bar; from there on the bar's menus are
        // taken off and put back in order (inserting in the middle confuses the bar's stacking),
        // the unchanged ones as they are.
        let first = 0
        while (first < menus.length && first < built.length && built[first].shape === shapes[first])
            ++first
        for (let i = bar.count - 1; i >= first; --i)
            bar.takeMenu(i)
        const next = []
        for (let i = 0; i < menus.length; ++i) {
            const old = i < built.length ? built[i] : null
            let entry
            if (old && old.shape === shapes[i]) {
                old.menu.title = menus[i].title
                refill(menus[i].items, old.leaves, 0)
                entry = old
            } else {
                if (old)
                    drop(old)
                entry = buildMenu(menus[i], shapes[i])
            }
            if (i >= first)
                bar.addMenu(entry.menu)
            next.push(entry)
        }
        for (let i = menus.length; i < built.length; ++i)
            drop(built[i])
        built = next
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
