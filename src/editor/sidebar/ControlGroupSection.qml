import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// A group card: its title and, while open, one row per control, kept by control key so a value
// edit or a reorder moves rows instead of rebuilding them. Each row is a drag source whose drag
// reorders the group's items live as it enters their rows, and carries the Hide / Rename menu.
Column {
    id: section

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property bool isExpanded
    required property var controls
    // The group's name, which item drags and moves carry (the card id is "group:" and it).
    required property string groupName

    // Two sliders side by side get squarer tracks.
    readonly property var sliderTrackCornerRadius:
        controls.length === 2 && controls.every(control => control.isSlider === true) ? 5
                                                                                      : undefined
    readonly property var rowMotion: ({isSpring: true, response: 0.24, dampingFraction: 0.84})

    // The row of this group an item drag is over; rows find it themselves, since drop areas
    // nested under the card's own would be left and re-entered on every pointer move.
    property string enteredKey: ""

    // A row entered by an item drag of this card reorders the group (the delegate ignores
    // other groups' items and the dragged item's own row).
    function dragMovedTo(point) {
        const under = rowColumn.childAt(point.x, point.y)
        const key = under && under.key !== undefined ? under.key : ""
        if (key === enteredKey)
            return
        enteredKey = key
        if (key !== "")
            panelModel.itemDropEntered(groupName, key)
    }

    spacing: 18
    topPadding: 2

    // Keyed by control key: an edit or a reorder moves rows instead of rebuilding them.
    SidebarControlRowModel {
        id: rows
        controls: section.controls
    }

    SidebarCardHeader {
        width: section.width
        panelModel: section.panelModel
        cardID: section.cardID
        title: section.title
        isExpanded: section.isExpanded
    }

    SidebarCardBody {
        isExpanded: section.isExpanded

        Column {
            id: rowColumn
            width: parent.width
            spacing: 14

            move: Transition {
                PanelMotion { properties: "y"; motion: section.rowMotion }
            }
            add: Transition {
                PanelMotion { property: "opacity"; from: 0; to: 1; motion: section.rowMotion }
            }

            Repeater {
                model: rows
                delegate: ItemRow {}
            }
        }
    }

    component ItemRow: Item {
        id: item

        required property string key
        required property var control
        readonly property bool isDragSource: section.panelModel.draggedItem.groupName
                                             === section.groupName
                                             && section.panelModel.draggedItem.controlKey === key

        function endDrag(released) {
            if (!preview.Drag.active)
                return
            const target = section.enteredKey
            section.enteredKey = ""
            // Over a row of this group the row takes the drop; elsewhere whatever lies beneath
            // (a card, the hide target) may.
            const overRow = released && target !== ""
            const action = released && !overRow ? preview.Drag.drop() : Qt.IgnoreAction
            if (!released || overRow)
                preview.Drag.cancel()
            preview.Drag.active = false
            preview.visible = false
            preview.parent = item
            if (overRow)
                section.panelModel.dropOnItem(section.groupName, target)
            else if (action === Qt.IgnoreAction)
                section.panelModel.finishDrag()
        }

        objectName: "item:" + key
        width: parent ? parent.width : 0
        height: row.height
        opacity: section.panelModel.dragSourceOpacity(isDragSource)
        scale: section.panelModel.dragSourceScale(isDragSource)

        Behavior on opacity { PanelMotion { motion: item.dragMotion } }
        Behavior on scale { PanelMotion { motion: item.dragMotion } }
        readonly property var dragMotion: section.panelModel.reduceMotion
            ? ({isSpring: false, duration: 10})
            : ({isSpring: true, response: 0.22, dampingFraction: 0.82})

        // Under the row's editors: it takes the presses they leave, so the whole rectangle drags
        // the row and opens its menu.
        MouseArea {
            id: dragArea
            objectName: "itemDragArea"

            property point pressScene

            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            preventStealing: true

            onPressed: mouse => {
                pressScene = mapToItem(null, mouse.x, mouse.y)
                // At the click, not wherever the desktop's pointer happens to be.
                if (mouse.button === Qt.RightButton)
                    menu.popup(dragArea, mouse.x, mouse.y)
            }
            onPositionChanged: mouse => {
                if (!(mouse.buttons & Qt.LeftButton))
                    return
                const scene = mapToItem(null, mouse.x, mouse.y)
                if (!preview.Drag.active) {
                    const distance = Math.hypot(scene.x - pressScene.x, scene.y - pressScene.y)
                    if (distance < Qt.styleHints.startDragDistance)
                        return
                    const payload = section.panelModel.beginItemDrag(section.groupName, item.key)
                    preview.parent = item.Window.contentItem ? item.Window.contentItem : item
                    preview.Drag.mimeData = {"text/plain": payload}
                    preview.visible = true
                    preview.Drag.active = true
                    section.enteredKey = item.key
                }
                const at = mapToItem(preview.parent, mouse.x, mouse.y)
                preview.x = at.x - preview.Drag.hotSpot.x
                preview.y = at.y - preview.Drag.hotSpot.y
                section.dragMovedTo(mapToItem(rowColumn, mouse.x, mouse.y))
            }
            onReleased: mouse => {
                if (mouse.button === Qt.LeftButton)
                    item.endDrag(true)
            }
            onCanceled: item.endDrag(false)
        }

        SidebarControlRow {
            id: row
            width: item.width
            panelModel: section.panelModel
            control: item.control
            entry: section.panelModel.values["k:" + item.key] || ({})
            sliderTrackCornerRadius: section.sliderTrackCornerRadius
        }

        SidebarDragSourceOutline {
            visible: item.isDragSource
            x: -8
            y: -7
            width: item.width + 16
            height: item.height + 14
            color: ChromeMetrics.scaledOpacity(section.panelModel.primaryChromeColor, 0.28)
        }

        SidebarDragPreview {
            id: preview
            visible: false
            z: 1000
            title: section.panelModel.itemDragPreview(row.control.label).title
            subtitle: section.panelModel.itemDragPreview(row.control.label).subtitle
            Drag.hotSpot.x: 20
            Drag.hotSpot.y: height / 2
        }

        Menu {
            id: menu
            objectName: "itemMenu"

            SymbolMenuItem {
                objectName: "hideItem"
                text: "Hide"
                symbolName: "eye.slash"
                onTriggered: section.panelModel.hideControlItem(item.key)
            }
            MenuSeparator {}
            SymbolMenuItem {
                objectName: "renameItem"
                text: "Rename"
                symbolName: "pencil"
                onTriggered: section.panelModel.renameControlItem(item.key)
            }
        }
    }
}
