import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Viewer

// The canvas context menu of an overlay, opened at the pointer once for each request the
// runtime makes when the user right-clicks a layer. Its items, which are offered and which are
// enabled come from the window (`OverlayTools`); a chosen item's action id goes back to the
// runtime, and closing the menu clears it.
Item {
    id: presenter

    required property OverlayTools tools
    // Where to open when the pointer's place is not known, in this item's coordinates.
    property point fallbackPoint: Qt.point(width - 18, 18)
    property color chromeColor: "white"
    readonly property alias menu: menu

    function present() {
        if (tools.contextMenuItems.length === 0)
            return
        while (menu.count > 0)
            menu.takeItem(0).destroy()
        for (const entry of tools.contextMenuItems) {
            if (entry.startsGroup)
                menu.addItem(separatorComponent.createObject(null))
            menu.addItem(itemComponent.createObject(null, {entry: entry}))
        }
        const screen = tools.contextMenuScreenPoint
        const at = isNaN(screen.x) ? fallbackPoint : mapFromGlobal(screen.x, screen.y)
        menu.popup(presenter, at.x, at.y)
    }

    Connections {
        target: presenter.tools
        function onContextMenuRequested() { Qt.callLater(presenter.present) }
    }

    Menu {
        id: menu
        objectName: "overlayContextMenu"
        onClosed: presenter.tools.closeContextMenu()
    }

    Component {
        id: separatorComponent
        MenuSeparator {}
    }

    Component {
        id: itemComponent
        MenuItem {
            id: item
            property var entry: ({})
            objectName: "contextItem_" + entry.actionID
            text: entry.title
            enabled: entry.isEnabled
            Accessible.name: entry.title
            onTriggered: presenter.tools.performContextAction(entry.actionID)
            contentItem: Item {
                implicitWidth: row.implicitWidth + shortcut.implicitWidth + 24
                implicitHeight: 22
                Row {
                    id: row
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: item.entry.symbol || ""
                        size: 14
                        color: item.palette.text
                        opacity: item.enabled ? 0.9 : 0.4
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.text
                        textFormat: Text.PlainText
                        color: item.palette.text
                        opacity: item.enabled ? 1 : 0.4
                    }
                }
                // Shown for the keys the canvas answers to; the menu does not bind them.
                Text {
                    id: shortcut
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.entry.shortcutText || ""
                    textFormat: Text.PlainText
                    color: item.palette.text
                    opacity: item.enabled ? 0.6 : 0.3
                }
            }
        }
    }
}
