import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// A group card: its title and, while open, its controls' rows, kept by control key so a value
// edit or a reorder moves rows instead of rebuilding them. Each row is a drag source whose drag
// reorders the group's items live as it enters their rows, and carries the Hide / Rename menu.
// Rows are made only near the part of the list in view (and while dragged or edited), so a group
// of thousands of controls opens at once and scrolls smoothly; the rows not made keep their
// places by the heights they last had. A closed card holds no rows at all.
Column {
    id: section

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property bool isExpanded
    // The group's name, which item drags and moves carry (the card id is "group:" and it).
    required property string groupName
    // The list the card scrolls in and the card's entry there: rows are made near the list's
    // visible part. Without a list every row is made.
    property Flickable viewport: null
    property Item listEntry: null

    // Two sliders side by side get squarer tracks.
    readonly property var sliderTrackCornerRadius: rows.isSliderPair ? 5 : undefined
    readonly property var rowMotion: ({isSpring: true, response: 0.24, dampingFraction: 0.84})

    // The key of this group's item being dragged, else empty; and how rows look, worked out
    // once for all rows.
    readonly property string draggedKey: {
        const dragged = panelModel.draggedItem
        return dragged.groupName === groupName && dragged.controlKey !== undefined
               ? dragged.controlKey : ""
    }
    readonly property real dragSourceOpacity: panelModel.dragSourceOpacity(true)
    readonly property real restingOpacity: panelModel.dragSourceOpacity(false)
    // The scales follow reduced motion: the bindings read it so they follow it too.
    readonly property real dragSourceScale: panelModel.reduceMotion !== undefined
                                            ? panelModel.dragSourceScale(true) : 1
    readonly property real restingScale: panelModel.reduceMotion !== undefined
                                         ? panelModel.dragSourceScale(false) : 1
    readonly property var dragMotion: panelModel.reduceMotion
        ? ({isSpring: false, duration: 10})
        : ({isSpring: true, response: 0.22, dampingFraction: 0.82})

    // The row of this group an item drag is over; rows find it themselves, since drop areas
    // nested under the card's own would be left and re-entered on every pointer move.
    property string enteredKey: ""
    readonly property SidebarExternalControls externalControls: panelModel.externalControls
    // The control whose word-list popover is open; one at most per card.
    property string wordsPopoverKey: ""
    // The control whose row holds the keyboard focus: it stays made wherever it is.
    property string focusedKey: ""

    // The height the first made row of each kind had, for the rows not made yet; a guess until
    // one of the kind was made.
    property var measuredRowHeights: ({})
    // Rows are made when the card opens and dropped once it has closed (it closes with its rows
    // in place): a closed card of thousands of controls costs nothing to make or update.
    property bool rowsMade: false
    // A row's editors came since the column was last laid out: the rows below it move to their
    // places at once rather than sliding there, as a reorder does.
    property bool editorsArrived: false
    // The rows placed whose editors are still to be made, top first. They are made a few a
    // turn of the event loop, for as long as the turn's budget lasts, so opening a card or
    // scrolling never holds the window for long; the window draws between the turns.
    property var rowsAwaitingEditors: []
    readonly property int editorBudgetMs: 8

    function awaitEditors(place) {
        rowsAwaitingEditors.push(place)
        if (!editorMaking.running)
            editorMaking.start()
    }
    // A row scrolled away or dropped before its editors came.
    function forgetEditors(place) {
        const index = rowsAwaitingEditors.indexOf(place)
        if (index >= 0)
            rowsAwaitingEditors.splice(index, 1)
    }
    function makeAwaitedEditors() {
        const started = Date.now()
        while (rowsAwaitingEditors.length > 0 && Date.now() - started < editorBudgetMs)
            rowsAwaitingEditors.shift().editorsWanted = true
        if (rowsAwaitingEditors.length > 0)
            editorMaking.start()
    }

    readonly property var rowHeightGuesses: {
        const label = Math.ceil(labelMetrics.height) + 8
        return Object.assign({
            toggle: 42,
            button: 38,
            slider: label + RoundSliderMetrics.height,
            asset: label + 120,
            other: label + 44
        }, measuredRowHeights)
    }
    // The first made row of a kind whose height does not depend on its value tells the others.
    function rowMeasured(kind, height) {
        if (height > 0 && measuredRowHeights[kind] === undefined && kind !== "asset"
                && kind !== "text") {
            const heights = Object.assign({}, measuredRowHeights)
            heights[kind] = height
            measuredRowHeights = heights
        }
    }

    // Rows are made within a screen of the list's visible part, from the moment the card opens
    // (its body still of no height); a closing card keeps its rows.
    function updateShownRows() {
        if (!isExpanded || !rowsMade)
            return
        if (!viewport) {
            rows.showRange(-Infinity, Infinity)
            return
        }
        const origin = rowColumn.mapToItem(viewport.contentItem, 0, 0)
        const margin = viewport.height
        rows.showRange(viewport.contentY - origin.y - margin,
                       viewport.contentY + viewport.height - origin.y + margin)
    }
    function scheduleShownRows() {
        if (!shownRowsUpdate.running)
            shownRowsUpdate.start()
    }

    // A row entered by an item drag of this card reorders the group (the delegate ignores
    // other groups' items and the dragged item's own row).
    function dragMovedTo(point) {
        // Over the hide target the rows it covers are out of reach.
        const under = panelModel.hideTarget.isTargeted ? null : rowColumn.childAt(point.x, point.y)
        const key = under && under.key !== undefined ? under.key : ""
        if (key === enteredKey)
            return
        enteredKey = key
        if (key !== "")
            panelModel.itemDropEntered(groupName, key)
    }

    spacing: 18
    topPadding: 2

    // Where the rows lie is known at once: the card is drawn with its rows in its first frame.
    onIsExpandedChanged: {
        if (isExpanded) {
            rowsMade = true
            updateShownRows()
        }
    }
    Component.onCompleted: {
        if (isExpanded)
            rowsMade = true
        updateShownRows()
    }

    // Once per turn of the event loop, and never after the card is gone.
    Timer {
        id: shownRowsUpdate
        interval: 0
        onTriggered: section.updateShownRows()
    }
    Timer {
        id: editorMaking
        interval: 0
        onTriggered: section.makeAwaitedEditors()
    }

    FontMetrics {
        id: labelMetrics
        font.pixelSize: 14
    }

    Connections {
        target: section.viewport
        function onContentYChanged() { section.scheduleShownRows() }
        function onHeightChanged() { section.scheduleShownRows() }
        function onContentHeightChanged() { section.scheduleShownRows() }
    }
    Connections {
        target: section.listEntry
        function onYChanged() { section.scheduleShownRows() }
    }

    // Keyed by control key: an edit or a reorder moves rows instead of rebuilding them. A closed
    // card has no rows to key, so it does not read its controls either.
    SidebarGroupRowModel {
        id: rows
        cards: section.panelModel.cards
        cardID: section.cardID
        isActive: section.rowsMade
        followsControls: section.isExpanded
        rowSpacing: rowColumn.spacing
        kindHeights: section.rowHeightGuesses
        keptKeys: [section.draggedKey, section.focusedKey]
    }

    SidebarCardHeader {
        width: section.width
        panelModel: section.panelModel
        cardID: section.cardID
        title: section.title
        isExpanded: section.isExpanded
    }

    SidebarCardBody {
        id: body
        isExpanded: section.isExpanded
        onVisibleChanged: {
            if (!visible && !section.isExpanded)
                section.rowsMade = false
            section.scheduleShownRows()
        }

        Column {
            id: rowColumn
            width: parent.width
            spacing: 14
            onHeightChanged: section.scheduleShownRows()
            onPositioningComplete: section.editorsArrived = false

            move: Transition {
                enabled: !section.editorsArrived
                PanelMotion { properties: "y"; motion: section.rowMotion }
            }
            add: Transition {
                enabled: rows.addedControls
                PanelMotion { property: "opacity"; from: 0; to: 1; motion: section.rowMotion }
            }

            Repeater {
                id: rowRepeater
                model: rows
                delegate: ItemRow {}
                onCountChanged: section.scheduleShownRows()
            }

            // The rows below the last one made.
            Item {
                width: 1
                height: rows.spaceAfter
                visible: height > 0
            }
        }
    }

    // A made row: its key, its drag-source look, and above its editors the room of the rows
    // not made between it and the row before. Its editors are made over the next turns, a few
    // rows a turn; until then the row takes the height it last had, or its kind's.
    component ItemRow: Item {
        id: place

        required property string key
        required property var control
        required property real spaceBefore
        required property real heldHeight
        readonly property bool isDragSource: section.draggedKey === key
        property bool editorsWanted: false
        readonly property bool isMade: content.item !== null
        onIsMadeChanged: section.editorsArrived = true
        Component.onCompleted: section.awaitEditors(place)
        Component.onDestruction: section.forgetEditors(place)

        objectName: "item:" + key
        width: parent ? parent.width : 0
        height: spaceBefore + (isMade ? content.item.height : heldHeight)
        opacity: isDragSource ? section.dragSourceOpacity : section.restingOpacity
        scale: isDragSource ? section.dragSourceScale : section.restingScale

        Behavior on opacity { PanelMotion { motion: section.dragMotion } }
        Behavior on scale { PanelMotion { motion: section.dragMotion } }

        Loader {
            id: content
            y: place.spaceBefore
            width: place.width
            active: place.editorsWanted
            sourceComponent: Component {
                RowContent { item: place }
            }
        }
    }

    // What a shown row is made of.
    component RowContent: FocusScope {
        id: shown

        required property Item item

        function endDrag(released) {
            if (!preview.Drag.active)
                return
            const target = section.enteredKey
            section.enteredKey = ""
            // Over a row of this group the row takes the drop; elsewhere whatever lies beneath
            // (a card, the hide target) may.
            const overRow = released && target !== "" && !section.panelModel.hideTarget.isTargeted
            const action = released && !overRow ? preview.Drag.drop() : Qt.IgnoreAction
            if (!released || overRow)
                preview.Drag.cancel()
            preview.Drag.active = false
            preview.visible = false
            preview.parent = shown
            if (overRow)
                section.panelModel.dropOnItem(section.groupName, target)
            else if (action === Qt.IgnoreAction)
                section.panelModel.finishDrag()
        }

        width: parent ? parent.width : 0
        height: row.height
        onActiveFocusChanged: {
            if (activeFocus)
                section.focusedKey = item.key
            else if (section.focusedKey === item.key)
                section.focusedKey = ""
        }
        onHeightChanged: {
            if (item && height > 0) {
                rows.keepRowHeight(item.key, height)
                section.rowMeasured(item.control.rowKind, height)
            }
        }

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
                if (mouse.button === Qt.RightButton) {
                    menuLoader.active = true
                    menuLoader.item.popup(dragArea, mouse.x, mouse.y)
                }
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
                                                                     shown.item.key)
                    preview.parent = shown.Window.contentItem ? shown.Window.contentItem : shown
                    preview.Drag.mimeData = {"text/plain": payload}
                    preview.visible = true
                    preview.Drag.active = true
                    section.enteredKey = shown.item.key
                }
                const at = mapToItem(preview.parent, mouse.x, mouse.y)
                preview.x = at.x - preview.Drag.hotSpot.x
                preview.y = at.y - preview.Drag.hotSpot.y
                section.dragMovedTo(mapToItem(rowColumn, mouse.x, mouse.y))
            }
            onReleased: mouse => {
                if (mouse.button === Qt.LeftButton)
                    shown.endDrag(true)
            }
            onCanceled: shown.endDrag(false)
        }

        SidebarControlRow {
            id: row
            width: shown.width
            panelModel: section.panelModel
            control: shown.item.control
            entry: section.panelModel.values["k:" + shown.item.key] || ({})
            sliderTrackCornerRadius: section.sliderTrackCornerRadius
        }

        // The parts of a row few rows ever show are made when first shown: the drag's outline
        // and label, the bind's panel, the word list and the menu.
        Loader {
            active: shown.item.isDragSource
            x: -8
            y: -7
            width: shown.width + 16
            height: shown.height + 14
            sourceComponent: SidebarDragSourceOutline {
                color: ChromeMetrics.scaledOpacity(section.panelModel.primaryChromeColor, 0.28)
            }
        }

        Item {
            id: preview
            visible: false
            z: 1000
            width: previewLook.width
            height: previewLook.height
            Drag.hotSpot.x: 20
            Drag.hotSpot.y: height / 2

            Loader {
                id: previewLook
                active: preview.visible
                sourceComponent: SidebarDragPreview {
                    title: section.panelModel.itemDragPreview(row.control.label).title
                    subtitle: section.panelModel.itemDragPreview(row.control.label).subtitle
                }
            }
        }

        ExternalControlBadge {
            // Beside the number field of a slider, the switch of a toggle.
            anchors.right: parent.right
            anchors.rightMargin: shown.item.control.isSlider === true ? 72
                               : shown.item.control.rowKind === "toggle" ? 56 : 0
            y: 1
            externalControls: section.externalControls
            controlKey: shown.item.key
            foregroundColor: section.panelModel.primaryChromeColor
        }

        // The bind being listened for, while the word list of the same control is not open
        // (that popover shows it instead). Closing it by a click elsewhere cancels the bind.
        readonly property bool showsBindStatus: {
            if (section.externalControls.revision < 0)
                return undefined
            return section.externalControls.isListeningFor(shown.item.key)
                   && section.wordsPopoverKey !== shown.item.key
        }
        onShowsBindStatusChanged: shown.showPopup(bindStatus, showsBindStatus)
        readonly property bool showsWordList: section.wordsPopoverKey === shown.item.key
        onShowsWordListChanged: shown.showPopup(wordList, showsWordList)
        Component.onCompleted: {
            if (showsBindStatus)
                shown.showPopup(bindStatus, true)
            if (showsWordList)
                shown.showPopup(wordList, true)
        }
        // A popup is made when first opened and kept from then on.
        function showPopup(loader, isShown) {
            if (isShown) {
                loader.active = true
                loader.item.open()
            } else if (loader.item) {
                loader.item.close()
            }
        }

        Loader {
            id: bindStatus
            active: false
            sourceComponent: bindStatusPopup
        }
        Loader {
            id: wordList
            active: false
            sourceComponent: wordListPopup
        }
        Loader {
            id: menuLoader
            active: false
            sourceComponent: itemMenu
        }

        Component {
            id: bindStatusPopup

            Popup {
                objectName: "bindStatusPopup"
                parent: shown
                x: shown.width + 12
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
                    title: section.externalControls.request.title || shown.item.control.label
                    warningMessage: section.externalControls.request.warning || ""
                    isDark: section.panelModel.isDarkInterface
                    onCancel: section.externalControls.cancelBind()
                }
                onClosed: {
                    if (section.externalControls.isListeningFor(shown.item.key))
                        section.externalControls.cancelBind()
                }
            }
        }

        Component {
            id: wordListPopup

            Popup {
                id: wordListPanel
                objectName: "wordListPopup"
                parent: shown
                x: shown.width + 12
                y: 0
                padding: 0
                focus: true
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                // Kept inside the window when the row sits near its edge.
                margins: 8
                background: Rectangle {
                    radius: 14
                    color: ChromeMetrics.surfaceColor(section.panelModel.isDarkInterface)
                }
                contentItem: Loader {
                    active: wordListPanel.visible
                    sourceComponent: TextWordListPopover {
                        externalControls: section.externalControls
                        controlKey: shown.item.key
                        title: shown.item.control.label
                        seed: row.entry.text !== undefined ? row.entry.text : ""
                        isDark: section.panelModel.isDarkInterface
                        onSelectWord: word => section.panelModel.updateControl(shown.item.key, word)
                    }
                }
                onClosed: {
                    if (section.wordsPopoverKey === shown.item.key)
                        section.wordsPopoverKey = ""
                }
            }
        }

        Component {
            id: itemMenu

            SidebarRowMenu {
                parent: dragArea
                card: section
                itemKey: shown.item.key
                control: shown.item.control
                seedText: row.entry.text !== undefined ? row.entry.text : ""
            }
        }
    }
}
