import QtQuick
import Sarn.Viewer

// The menu items' keys, live while the menus are closed: each runs its item's command in this
// window, and is off while the command could not run. The window's content and the modal sheet
// over it each hold one.
Item {
    id: shortcuts

    required property var items
    required property WindowCommandRegistry commands

    Repeater {
        model: shortcuts.items
        delegate: Item {
            required property var modelData
            Shortcut {
                sequence: modelData.shortcut
                enabled: modelData.enabled
                context: Qt.WindowShortcut
                onActivated: shortcuts.commands.performNumber(modelData.command, modelData.url)
            }
        }
    }
}
