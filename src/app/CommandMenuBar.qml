import QtQuick
import QtQuick.Controls
import Sarn.Viewer

// The command menus of the window's menu model; an item hands its command to this window's
// commands. The items with a key are listed in shortcutItems: the window gives each a shortcut of
// its own, so the keys work while every menu is closed.
MenuBar {
    id: menuBar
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

    // Whether a menu of the bar other than this one is showing (the pointer moved on to it).
    function showsMenuBesides(menu) {
        for (let i = 0; i < count; ++i) {
            const other = menuAt(i)
            if (other && other !== menu && other.visible)
                return true
        }
        return false
    }

    delegate: MenuBarItem {
        id: barItem
        // Set in the turn the title itself was clicked: its own click closes its menu too.
        property bool clickedNow: false
        onTriggered: {
            clickedNow = true
            Qt.callLater(() => barItem.clickedNow = false)
        }
        // The bar takes no notice of a menu closed (by Escape, a press elsewhere) while the
        // pointer rests on its title: it would keep the title lit and stay in menu mode, the next
        // title the pointer crosses opening its menu unasked. A click on the current title puts
        // the bar back at rest, which the title is then drawn as; a title opened again is lit.
        Connections {
            target: barItem.menu
            function onOpened() {
                barItem.highlighted = true
            }
            function onClosed() {
                if (!barItem.highlighted || barItem.clickedNow
                        || menuBar.showsMenuBesides(barItem.menu))
                    return
                barItem.triggered()
                barItem.highlighted = false
            }
        }
        contentItem: Text {
            textFormat: Text.PlainText
            text: barItem.text
            font: barItem.font
            color: barItem.highlighted || barItem.down ? barItem.palette.highlightedText
                                                       : menuBar.textColor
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

    // Menus of this bar that are open: the floating top bar stays while one is.
    property int openMenuCount: 0

    // The bar's menus, one per row of the window's menu model. A reset of the bar's rows takes
    // every menu off and puts the new ones back in order (inserting in the middle confuses the
    // bar's stacking); rows that keep their kind change in place.
    Instantiator {
        model: menuBar.contentView.menuModel
        delegate: CommandMenu {
            required title
            required property MenuListModel submenu
            itemModel: submenu
            contentView: menuBar.contentView
            keyGap: menuBar.keyGap
            widestMenu: menuBar.widestMenu
            onOpenCountMoved: delta => menuBar.openMenuCount = Math.max(0, menuBar.openMenuCount
                                                                          + delta)
        }
        onObjectAdded: (index, object) => menuBar.insertMenu(index, object)
        // Taken, not removed: the instantiator destroys what it made.
        onObjectRemoved: (index, object) => {
            for (let i = 0; i < menuBar.count; ++i) {
                if (menuBar.menuAt(i) === object) {
                    menuBar.takeMenu(i)
                    return
                }
            }
        }
    }
}
