import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// One row of the Manage Controls sheet, a card's or a control item's: its content, the clicks
// (a tap folds a card, a double click renames), its context menu, its drag and its drop target.
// A drag moves the dragged row as soon as it enters another row of its kind; however the drag
// ends, on a row or anywhere else, it ends in the model too, so no row stays dimmed.
Item {
    id: row

    required property ManageControlsModel sheetModel
    required property SidebarExternalControls externalControls
    required property Item dragLayer
    required property string rowKind
    required property string cardID
    required property string groupName
    required property string controlKey
    required property string title
    required property string detail
    required property bool looksHidden
    required property bool isOn
    required property bool switchEnabled
    required property bool canExpand
    required property bool isExpanded
    required property bool isEditing
    required property bool isBeingDragged
    required property bool endsSection

    readonly property bool isCard: rowKind === "card"

    objectName: isCard ? "manageCard:" + cardID : "manageItem:" + controlKey
    implicitHeight: loader.implicitHeight + (endsSection ? 1 : 0)
    z: isBeingDragged ? 1 : 0

    function beginRename() {
        if (row.isCard)
            row.sheetModel.beginCardRename(row.cardID)
        else
            row.sheetModel.beginItemRename(row.controlKey)
    }

    function endDrag(dropped) {
        if (!preview.Drag.active)
            return
        if (dropped)
            preview.Drag.drop()
        else
            preview.Drag.cancel()
        preview.Drag.active = false
        preview.visible = false
        preview.parent = row
        // A drop on a row has ended it already; a release anywhere else ends it here.
        row.sheetModel.finishDrag()
    }

    Item {
        id: body
        width: row.width
        height: loader.implicitHeight
        opacity: row.isBeingDragged ? 0.45 : 1
        scale: row.isBeingDragged ? 0.985 : 1
        Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
        Behavior on scale { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }

        MouseArea {
            id: area
            objectName: "manageRowArea"

            property point pressScene

            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            preventStealing: true

            onPressed: mouse => pressScene = mapToItem(null, mouse.x, mouse.y)
            onPositionChanged: mouse => {
                if (!(mouse.buttons & Qt.LeftButton) || row.isEditing)
                    return
                const scene = mapToItem(null, mouse.x, mouse.y)
                if (!preview.Drag.active) {
                    const distance = Math.hypot(scene.x - pressScene.x, scene.y - pressScene.y)
                    if (distance < Qt.styleHints.startDragDistance)
                        return
                    const payload = row.isCard
                        ? row.sheetModel.beginCardDrag(row.cardID)
                        : row.sheetModel.beginItemDrag(row.groupName, row.controlKey)
                    preview.parent = row.dragLayer
                    preview.Drag.mimeData = {"text/plain": payload}
                    preview.visible = true
                    preview.Drag.active = true
                }
                const at = mapToItem(preview.parent, mouse.x, mouse.y)
                preview.x = at.x - preview.Drag.hotSpot.x
                preview.y = at.y - preview.Drag.hotSpot.y
            }
            onReleased: mouse => {
                if (preview.Drag.active)
                    row.endDrag(true)
            }
            onCanceled: row.endDrag(false)
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton)
                    menu.popup(area, mouse.x, mouse.y)
                else if (row.isCard)
                    row.sheetModel.tapCardRow(row.cardID)
            }
            onDoubleClicked: mouse => {
                if (mouse.button === Qt.LeftButton)
                    row.beginRename()
            }
        }

        Loader {
            id: loader
            width: row.width
            sourceComponent: row.isCard ? cardContent : itemContent
        }

        DropArea {
            anchors.fill: parent
            onEntered: {
                if (row.isCard)
                    row.sheetModel.cardDropEntered(row.cardID)
                else
                    row.sheetModel.itemDropEntered(row.groupName, row.controlKey)
            }
            onDropped: drop => {
                drop.accept(Qt.MoveAction)
                row.sheetModel.finishDrag()
            }
        }
    }

    Rectangle {
        visible: row.endsSection
        anchors.bottom: parent.bottom
        x: 22
        width: row.width - 22
        height: 1
        color: Qt.rgba(0, 0, 0, 0.1)
    }

    SidebarDragPreview {
        id: preview
        visible: false
        z: 1000
        title: row.title
        subtitle: row.isCard ? "Card" : "Control"
        Drag.hotSpot.x: 20
        Drag.hotSpot.y: height / 2
    }

    // A row taken away mid-drag (its card hidden, the sheet closed) still ends the drag.
    Component.onDestruction: {
        if (preview.Drag.active)
            row.sheetModel.finishDrag()
    }

    Menu {
        id: menu
        objectName: "manageRowMenu"

        SymbolMenuItem {
            objectName: "manageRowVisibility"
            text: row.isCard ? (row.looksHidden ? "Show" : "Hide") : (row.isOn ? "Hide" : "Show")
            symbolName: text === "Show" ? "eye" : "eye.slash"
            enabled: row.switchEnabled
            onTriggered: {
                if (row.isCard)
                    row.sheetModel.toggleCardVisibility(row.cardID)
                else
                    row.sheetModel.toggleItemVisibility(row.controlKey)
            }
        }
        MenuSeparator {}
        SymbolMenuItem {
            objectName: "manageRowRename"
            text: "Rename"
            symbolName: "pencil"
            onTriggered: row.beginRename()
        }
    }

    Component {
        id: cardContent
        ManageControlsCardRow {
            sheetModel: row.sheetModel
            cardID: row.cardID
            title: row.title
            detail: row.detail
            looksHidden: row.looksHidden
            isOn: row.isOn
            canExpand: row.canExpand
            isExpanded: row.isExpanded
            isEditing: row.isEditing
        }
    }

    Component {
        id: itemContent
        ManageControlsItemRow {
            sheetModel: row.sheetModel
            externalControls: row.externalControls
            controlKey: row.controlKey
            title: row.title
            detail: row.detail
            looksHidden: row.looksHidden
            isOn: row.isOn
            switchEnabled: row.switchEnabled
            isEditing: row.isEditing
        }
    }
}
