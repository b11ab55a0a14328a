import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// A control row's menu in a group card: Hide, Rename, the external binds the row can take and
// their removal. Made when the row's menu is first opened.
Menu {
    id: rowMenu
    objectName: "itemMenu"

    // The group card the row is in: its panel model, its external controls and its word list.
    required property Item card
    required property string itemKey
    required property var control
    // The row's text, where a word list starts from.
    required property string seedText

    readonly property var bindEntries: {
        if (card.externalControls.revision < 0)
            return undefined
        return card.externalControls.bindMenuEntries(itemKey, control.bindKind || "", control.label)
    }

    SymbolMenuItem {
        objectName: "hideItem"
        text: "Hide"
        symbolName: "eye.slash"
        onTriggered: rowMenu.card.panelModel.hideControlItem(rowMenu.itemKey)
    }
    MenuSeparator {}
    SymbolMenuItem {
        objectName: "renameItem"
        text: "Rename"
        symbolName: "pencil"
        onTriggered: rowMenu.card.panelModel.renameControlItem(rowMenu.itemKey)
    }
    MenuSeparator {}
    SymbolMenuItem {
        objectName: "removeExternalBinds"
        readonly property bool isShown: {
            if (rowMenu.card.externalControls.revision < 0)
                return undefined
            return rowMenu.card.externalControls.hasBindings(rowMenu.itemKey)
        }
        visible: isShown
        height: isShown ? implicitHeight : 0
        text: "Remove External Binds"
        symbolName: "xmark.circle"
        onTriggered: rowMenu.card.externalControls.removeAllBindings(rowMenu.itemKey)
    }

    // The bind entries sit between the second divider and the remove entry.
    Instantiator {
        model: rowMenu.bindEntries
        delegate: SymbolMenuItem {
            required property var modelData
            objectName: modelData.name
            text: modelData.title
            symbolName: modelData.symbol
            onTriggered: {
                // A change of the store makes the entries again, this one included: it waits
                // until the menu has closed, with everything read before.
                const key = rowMenu.itemKey
                const card = rowMenu.card
                const store = rowMenu.card.externalControls
                const chosen = modelData
                const seed = rowMenu.seedText
                Qt.callLater(() => {
                    if (chosen.opensWordList) {
                        store.ensureWordList(key, seed)
                        card.wordsPopoverKey = key
                    }
                    if (chosen.kind !== "")
                        store.beginBind(chosen.kind, key, chosen.requestTitle)
                })
            }
        }
        onObjectAdded: (index, object) => rowMenu.insertItem(4 + index, object)
        onObjectRemoved: (index, object) => rowMenu.removeItem(object)
    }
}
