import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The header every card shares: its title, an optional badge and progress indicator, and the
// chevron. A tap toggles the card; a drag starts a card drag whose preview follows the pointer
// (the title over "Card") and ends on release wherever it is dropped.
Item {
    id: header

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property bool isExpanded
    property string badge: ""
    property bool showsProgress: false

    readonly property bool isDragging: preview.Drag.active

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(panelModel.primaryChromeColor, opacity)
    }

    function endDrag(dropped) {
        if (!preview.Drag.active)
            return
        const action = dropped ? preview.Drag.drop() : Qt.IgnoreAction
        if (!dropped)
            preview.Drag.cancel()
        preview.Drag.active = false
        preview.visible = false
        preview.parent = header
        // A drop a card took has ended the drag already; anywhere else ends it here.
        if (action === Qt.IgnoreAction)
            panelModel.finishDrag()
    }

    implicitHeight: Math.max(titleText.implicitHeight, 24)

    Row {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        width: header.width
        spacing: 10

        Text {
            id: titleText
            objectName: "cardTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, header.width - trailing.width - badgeText.width - 20)
            // A group's title is the tool's text.
            textFormat: Text.PlainText
            text: header.title
            color: header.chrome(1)
            font.pixelSize: 18
            elide: Text.ElideRight
        }

        Text {
            id: badgeText
            anchors.verticalCenter: parent.verticalCenter
            visible: header.badge.length > 0
            width: visible ? Math.min(implicitWidth, header.width / 3) : 0
            textFormat: Text.PlainText
            text: header.badge
            color: header.chrome(0.44)
            font.pixelSize: 12
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            visible: header.showsProgress
            running: visible
            width: 20
            height: 20
            scale: 0.7
        }

        SymbolImage {
            objectName: "chevron"
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 12
            color: header.chrome(0.78)
            rotation: header.isExpanded ? 0 : -90
            Behavior on rotation { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
        }
    }

    MouseArea {
        id: area
        objectName: "cardHeaderArea"

        property point pressScene

        anchors.fill: parent
        preventStealing: true

        onPressed: mouse => pressScene = mapToItem(null, mouse.x, mouse.y)
        onPositionChanged: mouse => {
            const scene = mapToItem(null, mouse.x, mouse.y)
            if (!preview.Drag.active) {
                const distance = Math.hypot(scene.x - pressScene.x, scene.y - pressScene.y)
                if (distance < Qt.styleHints.startDragDistance)
                    return
                const payload = header.panelModel.beginCardDrag(header.cardID)
                preview.parent = header.Window.contentItem ? header.Window.contentItem : header
                preview.Drag.mimeData = {"text/plain": payload}
                preview.visible = true
                preview.Drag.active = true
            }
            const at = mapToItem(preview.parent, mouse.x, mouse.y)
            preview.x = at.x - preview.Drag.hotSpot.x
            preview.y = at.y - preview.Drag.hotSpot.y
        }
        onReleased: {
            if (preview.Drag.active)
                header.endDrag(true)
            else
                header.panelModel.toggleCardExpanded(header.cardID)
        }
        onCanceled: header.endDrag(false)
    }

    SidebarDragPreview {
        id: preview
        visible: false
        z: 1000
        title: header.panelModel.dragPreview(header.title).title
        subtitle: header.panelModel.dragPreview(header.title).subtitle
        Drag.hotSpot.x: 20
        Drag.hotSpot.y: height / 2
    }
}
