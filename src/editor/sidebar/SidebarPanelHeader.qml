import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The panel's header: back button, title with save state, manage button. Under the buttons
// the whole header takes the double click (collapse all) and the placement drag, measured in
// the editor area's coordinates.
Item {
    id: header

    required property SidebarPanelModel panelModel
    // The editor area that holds the panel; the placement drag's locations are in its space.
    property Item container: null

    height: panelModel.headerHeight

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(panelModel.primaryChromeColor, opacity)
    }

    // The placement drag, from a press on the header or on its title: locations in the
    // container's space, measured from the press so the panel's own motion does not feed back.
    property point pressScene
    property point pressInContainer

    function beginPlacementDrag(area, mouse) {
        pressScene = area.mapToItem(null, mouse.x, mouse.y)
        pressInContainer = container ? area.mapToItem(container, mouse.x, mouse.y) : pressScene
    }
    function movePlacementDrag(area, mouse) {
        const scene = area.mapToItem(null, mouse.x, mouse.y)
        const dx = scene.x - pressScene.x
        const dy = scene.y - pressScene.y
        panelModel.placementDragChanged(pressInContainer.x + dx, pressInContainer.y + dy, dx, dy)
    }
    // Answers whether the press was a drag (then it is no click).
    function endPlacementDrag(area, mouse) {
        const dragged = panelModel.isPlacementDragging
        const scene = area.mapToItem(null, mouse.x, mouse.y)
        panelModel.placementDragEnded(pressInContainer.x + scene.x - pressScene.x,
                                      pressInContainer.y + scene.y - pressScene.y)
        return dragged
    }

    MouseArea {
        id: dragArea
        objectName: "headerDragArea"

        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        cursorShape: pressed && header.panelModel.isPlacementDragging ? Qt.ClosedHandCursor
                                                                       : Qt.OpenHandCursor
        ToolTip.visible: containsMouse && !pressed
        ToolTip.delay: 800
        ToolTip.text: header.panelModel.placementTooltip

        onContainsMouseChanged: header.panelModel.setHeaderHovering(containsMouse)
        onPressed: mouse => header.beginPlacementDrag(dragArea, mouse)
        onPositionChanged: mouse => {
            if (pressed)
                header.movePlacementDrag(dragArea, mouse)
        }
        onReleased: mouse => header.endPlacementDrag(dragArea, mouse)
        onCanceled: header.panelModel.placementDragCancelled()
        onDoubleClicked: header.panelModel.headerDoubleClicked()
    }

    // Title layer.
    Item {
        anchors.fill: parent
        anchors.leftMargin: 58
        anchors.rightMargin: 58

        Text {
            textFormat: Text.PlainText
            visible: header.panelModel.isStandaloneMode
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            text: header.panelModel.title
            color: header.chrome(0.62)
            font.pixelSize: 14
            font.weight: Font.DemiBold
            elide: Text.ElideMiddle
        }

        MouseArea {
            id: titleButton
            objectName: "fileInfoButton"
            visible: !header.panelModel.isStandaloneMode
            anchors.centerIn: parent
            width: Math.min(titleRow.implicitWidth, parent.width)
            height: titleRow.implicitHeight
            // The title is part of the header the user drags the panel by: a press that moves
            // drags the panel, one that does not opens the info.
            property bool wasDragged: false

            hoverEnabled: true
            preventStealing: true
            cursorShape: pressed && header.panelModel.isPlacementDragging ? Qt.ClosedHandCursor
                                                                           : Qt.PointingHandCursor
            ToolTip.visible: containsMouse && !pressed
            ToolTip.delay: 800
            ToolTip.text: "File info"
            onPressed: mouse => {
                wasDragged = false
                header.beginPlacementDrag(titleButton, mouse)
            }
            onPositionChanged: mouse => {
                if (pressed)
                    header.movePlacementDrag(titleButton, mouse)
            }
            onReleased: mouse => wasDragged = header.endPlacementDrag(titleButton, mouse)
            onCanceled: header.panelModel.placementDragCancelled()
            onClicked: {
                if (!wasDragged)
                    header.panelModel.presentDocumentInfo()
            }
            onDoubleClicked: header.panelModel.headerDoubleClicked()

            Row {
                id: titleRow
                anchors.centerIn: parent
                spacing: 7

                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    // The mark keeps its size; the title gives way.
                    width: Math.min(implicitWidth, titleButton.parent.width - mark.width - 7)
                    text: header.panelModel.title
                    color: header.chrome(0.58)
                    font.pixelSize: 14
                    elide: Text.ElideMiddle
                }

                SaveStateMark {
                    id: mark
                    anchors.verticalCenter: parent.verticalCenter
                    panelModel: header.panelModel
                }
            }
        }
    }

    // Leading layer: the back button, or the product mark in standalone mode.
    Item {
        x: 24
        width: 52
        height: 52
        anchors.verticalCenter: parent.verticalCenter

        SarnFileMark {
            visible: header.panelModel.isStandaloneMode
            anchors.verticalCenter: parent.verticalCenter
            // Only the player runs in standalone mode.
            Accessible.name: "Sarn.Player"
        }

        TactileGlassButton {
            id: backButton
            objectName: "backButton"
            visible: !header.panelModel.isStandaloneMode
            pressedScale: 0.9
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 800
            ToolTip.text: "Back to previous page"
            Accessible.name: "Back to previous page"
            onClicked: header.panelModel.sidebarLogoReturn()

            Item {
                width: 52
                height: 52

                Rectangle {
                    anchors.centerIn: parent
                    width: 34
                    height: 34
                    radius: 17
                    color: header.chrome(0.075)
                    opacity: backButton.hovered ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
                }

                SarnFileMark {
                    anchors.centerIn: parent
                }
            }
        }
    }

    // Trailing layer: the manage-controls button.
    TactileGlassButton {
        id: manageButton
        objectName: "manageButton"
        visible: !header.panelModel.isStandaloneMode
        enabled: header.panelModel.canManageControls
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        pressedScale: 0.9
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 800
        ToolTip.text: "Manage controls"
        Accessible.name: "Manage controls"
        onClicked: header.panelModel.manageButtonPressed()

        Item {
            width: 34
            height: 34

            Rectangle {
                anchors.fill: parent
                radius: 17
                color: header.chrome(0.075)
                opacity: manageButton.hovered ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
            }

            SymbolImage {
                anchors.centerIn: parent
                name: "slider.horizontal.3"
                size: 13.5
                color: header.chrome(0.82)
            }
        }
    }
}
