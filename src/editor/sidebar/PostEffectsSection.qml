import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The post-effects card: its header tells how many effects are on ("Off" when none) and, while
// open, one row per effect that is on, in the user's order, kept by effect key so an edit or a
// reorder moves rows instead of rebuilding them. Each row is a drag source that reorders the
// effects live as it enters other rows, and has the external-control menu.
Column {
    id: section

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property bool isExpanded
    // The group the rows' drags and moves name ("Post Effects").
    required property string groupName

    readonly property PostEffectsModel effects: panelModel.postEffects
    readonly property SidebarExternalControls externalControls: panelModel.externalControls
    readonly property color fg: panelModel.primaryChromeColor
    readonly property var rowMotion: ({isSpring: true, response: 0.24, dampingFraction: 0.84})
    readonly property var dragMotion: panelModel.reduceMotion
        ? ({isSpring: false, duration: 10})
        : ({isSpring: true, response: 0.22, dampingFraction: 0.82})
    readonly property string draggedKey: {
        const dragged = panelModel.draggedItem
        return dragged.groupName === groupName && dragged.controlKey !== undefined
               ? dragged.controlKey : ""
    }
    // The row an item drag of this card is over.
    property string enteredKey: ""

    function dragMovedTo(point) {
        const under = panelModel.hideTarget.isTargeted ? null : rowColumn.childAt(point.x, point.y)
        const key = under && under.controlKey !== undefined ? under.controlKey : ""
        if (key === enteredKey)
            return
        enteredKey = key
        if (key !== "")
            panelModel.itemDropEntered(groupName, key)
    }

    objectName: "postEffectsSection"
    spacing: 16
    topPadding: 2

    SidebarCardHeader {
        width: section.width
        panelModel: section.panelModel
        cardID: section.cardID
        title: section.title
        isExpanded: section.isExpanded
        badge: section.effects.statusText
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
                model: section.isExpanded ? section.effects : null
                delegate: EffectEntry {}
            }
        }
    }

    // One effect's place in the card: the row, its drag, its menu and its drag look.
    component EffectEntry: Item {
        id: entry

        required property string key
        required property string controlKey
        required property string label
        required property string kind
        required property bool isOn
        required property real value
        required property string valueText
        required property real from
        required property real to
        required property real stepSize
        required property int variantCount
        required property int variant
        required property bool hasColor
        required property string colorText
        required property color swatchColor
        readonly property bool isDragSource: section.draggedKey === controlKey

        function endDrag(released) {
            if (!preview.Drag.active)
                return
            const target = section.enteredKey
            section.enteredKey = ""
            const overRow = released && target !== "" && !section.panelModel.hideTarget.isTargeted
            const action = released && !overRow ? preview.Drag.drop() : Qt.IgnoreAction
            if (!released || overRow)
                preview.Drag.cancel()
            preview.Drag.active = false
            preview.visible = false
            preview.parent = entry
            if (overRow)
                section.panelModel.dropOnItem(section.groupName, target)
            else if (action === Qt.IgnoreAction)
                section.panelModel.finishDrag()
        }

        objectName: "effectEntry:" + controlKey
        width: parent ? parent.width : 0
        height: row.implicitHeight
        opacity: section.panelModel.dragSourceOpacity(isDragSource)
        scale: section.panelModel.dragSourceScale(isDragSource)
        Behavior on opacity { PanelMotion { motion: section.dragMotion } }
        Behavior on scale { PanelMotion { motion: section.dragMotion } }

        // Under the row's editors: the presses they leave drag the row and open its menu.
        MouseArea {
            id: dragArea
            objectName: "effectDragArea"

            property point pressScene

            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            preventStealing: true

            onPressed: mouse => {
                pressScene = mapToItem(null, mouse.x, mouse.y)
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
                    const payload = section.panelModel.beginItemDrag(section.groupName,
                                                                     entry.controlKey)
                    preview.parent = entry.Window.contentItem ? entry.Window.contentItem : entry
                    preview.Drag.mimeData = {"text/plain": payload}
                    preview.visible = true
                    preview.Drag.active = true
                    section.enteredKey = entry.controlKey
                }
                const at = mapToItem(preview.parent, mouse.x, mouse.y)
                preview.x = at.x - preview.Drag.hotSpot.x
                preview.y = at.y - preview.Drag.hotSpot.y
                section.dragMovedTo(mapToItem(rowColumn, mouse.x, mouse.y))
            }
            onReleased: mouse => {
                if (mouse.button === Qt.LeftButton)
                    entry.endDrag(true)
            }
            onCanceled: entry.endDrag(false)
        }

        PostEffectRow {
            id: row
            width: entry.width
            effects: section.effects
            key: entry.key
            label: entry.label
            kind: entry.kind
            isOn: entry.isOn
            value: entry.value
            valueText: entry.valueText
            from: entry.from
            to: entry.to
            stepSize: entry.stepSize
            variantCount: entry.variantCount
            variant: entry.variant
            hasColor: entry.hasColor
            colorText: entry.colorText
            swatchColor: entry.swatchColor
            panelForeground: section.fg
            panelIsDark: section.panelModel.isDarkInterface
        }

        SidebarDragSourceOutline {
            visible: entry.isDragSource
            x: -8
            y: -7
            width: entry.width + 16
            height: entry.height + 14
            color: ChromeMetrics.scaledOpacity(section.fg, 0.28)
        }

        SidebarDragPreview {
            id: preview
            visible: false
            z: 1000
            title: section.panelModel.itemDragPreview(entry.label).title
            subtitle: section.panelModel.itemDragPreview(entry.label).subtitle
            Drag.hotSpot.x: 20
            Drag.hotSpot.y: height / 2
        }

        ExternalControlBadge {
            anchors.right: parent.right
            anchors.rightMargin: entry.kind === "toggle" ? 56 : 72
            y: 1
            externalControls: section.externalControls
            controlKey: entry.controlKey
            kind: "controlValue"
            foregroundColor: section.fg
        }

        // Up exactly while the store listens for this effect; a click elsewhere cancels.
        readonly property bool showsBindStatus: {
            if (section.externalControls.revision < 0)
                return undefined
            return section.externalControls.isListeningFor(controlKey, "controlValue")
        }
        onShowsBindStatusChanged: showsBindStatus ? bindStatus.open() : bindStatus.close()
        Component.onCompleted: {
            if (showsBindStatus)
                bindStatus.open()
        }

        Popup {
            id: bindStatus
            objectName: "bindStatusPopup"
            x: entry.width + 12
            y: 0
            padding: 0
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            // Kept inside the window when the row sits near its edge.
            margins: 8
            background: Rectangle {
                radius: 14
                color: ChromeMetrics.surfaceColor(section.panelModel.isDarkInterface)
            }
            contentItem: ExternalControlBindStatusView {
                title: section.externalControls.request.title || entry.label
                warningMessage: section.externalControls.request.warning || ""
                isDark: section.panelModel.isDarkInterface
                onCancel: section.externalControls.cancelBind()
            }
            onClosed: {
                if (section.externalControls.isListeningFor(entry.controlKey, "controlValue"))
                    section.externalControls.cancelBind()
            }
        }

        Menu {
            id: menu
            objectName: "effectMenu"

            readonly property bool isBound: {
                if (section.externalControls.revision < 0)
                    return undefined
                return section.externalControls.hasBinding("controlValue", entry.controlKey)
            }

            SymbolMenuItem {
                objectName: "bindExternalControl"
                text: menu.isBound ? "Rebind External Control" : "Bind External Control"
                symbolName: "slider.horizontal.3"
                onTriggered: section.externalControls.beginBind("controlValue", entry.controlKey,
                                                                entry.label)
            }
            SymbolMenuItem {
                objectName: "removeExternalBind"
                visible: menu.isBound
                height: visible ? implicitHeight : 0
                text: "Remove External Bind"
                symbolName: "xmark.circle"
                onTriggered: section.externalControls.removeBinding("controlValue",
                                                                    entry.controlKey)
            }
        }
    }
}
