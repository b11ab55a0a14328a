import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The Manage Controls sheet: every card of the document, hidden ones too, with the controls of
// each group card, to show, hide, rename and reorder them, narrowed by a visibility filter, and
// the reset to the default layout. Each change takes effect at once (one undo step each); there
// is no Cancel. Escape cancels an open rename first, then closes the sheet, as does Done.
Popup {
    id: sheet

    required property ManageControlsModel sheetModel
    // The binds the item rows' badges show.
    required property SidebarExternalControls externalControls

    objectName: "manageControlsSheet"
    width: Math.min(680, parent ? parent.width - 40 : 680)
    height: Math.min(660, parent ? parent.height - 40 : 660)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 0
    modal: true
    dim: true
    focus: true
    // Escape and Done decide; a click outside changes nothing.
    closePolicy: Popup.NoAutoClose
    visible: sheetModel.isPresented
    onClosed: sheetModel.dismiss()

    background: Rectangle {
        radius: 12
        color: "#f5f5f7"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.18)
    }

    contentItem: FocusScope {
        id: scope
        focus: true
        clip: true

        Keys.onEscapePressed: sheet.sheetModel.handleExitCommand()
        Keys.onReturnPressed: {
            if (!sheet.sheetModel.isRenaming)
                sheet.sheetModel.dismiss()
        }
        // A rename that ends by Return or Escape gives the keys back to the sheet.
        Connections {
            target: sheet.sheetModel
            function onListChanged() {
                if (!sheet.sheetModel.isRenaming && !scope.activeFocus && sheet.visible)
                    scope.forceActiveFocus()
            }
        }

        Column {
            anchors.fill: parent

            // Header.
            Item {
                id: header
                width: parent.width
                height: 20 + titleColumn.height + 14 + filterBar.height + 14

                Column {
                    id: titleColumn
                    x: 24
                    y: 20
                    spacing: 3

                    Text {
                        textFormat: Text.PlainText
                        text: "Manage Controls"
                        color: "#1d1d1f"
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "manageControlsSummary"
                        textFormat: Text.PlainText
                        text: sheet.sheetModel.summaryText
                        color: Qt.rgba(0, 0, 0, 0.5)
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                }

                Button {
                    objectName: "manageControlsDone"
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    y: 22
                    text: "Done"
                    highlighted: true
                    focusPolicy: Qt.NoFocus
                    onClicked: sheet.sheetModel.dismiss()
                }

                Row {
                    id: filterBar
                    objectName: "manageControlsFilter"
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    y: titleColumn.y + titleColumn.height + 14
                    width: 220
                    spacing: 0

                    Repeater {
                        model: sheet.sheetModel.filterOptions
                        delegate: Button {
                            required property var modelData
                            objectName: "manageControlsFilter:" + modelData.name
                            width: filterBar.width / 3
                            text: modelData.title
                            checkable: true
                            checked: sheet.sheetModel.filter === modelData.name
                            focusPolicy: Qt.NoFocus
                            onClicked: sheet.sheetModel.filter = modelData.name
                        }
                    }
                }
            }

            Rectangle { width: parent.width; height: 1; color: Qt.rgba(0, 0, 0, 0.12) }

            // Body.
            Rectangle {
                width: parent.width
                height: parent.height - header.height - footer.height - 2
                color: "white"

                ListView {
                    id: list
                    objectName: "manageControlsList"
                    anchors.fill: parent
                    visible: !sheet.sheetModel.isEmpty
                    topMargin: 8
                    bottomMargin: 8
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: sheet.sheetModel.rows
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                    move: Transition {
                        NumberAnimation { properties: "y"; duration: 160; easing.type: Easing.OutQuad }
                    }
                    moveDisplaced: Transition {
                        NumberAnimation { properties: "y"; duration: 160; easing.type: Easing.OutQuad }
                    }

                    delegate: ManageControlsRow {
                        width: list.width
                        sheetModel: sheet.sheetModel
                        externalControls: sheet.externalControls
                        dragLayer: scope
                    }
                }

                Column {
                    objectName: "manageControlsEmpty"
                    anchors.centerIn: parent
                    visible: sheet.sheetModel.isEmpty
                    spacing: 8

                    SymbolImage {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "slider.horizontal.3"
                        size: 22
                        color: Qt.rgba(0, 0, 0, 0.5)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textFormat: Text.PlainText
                        text: "No controls found"
                        color: "#1d1d1f"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textFormat: Text.PlainText
                        text: "Try another visibility filter."
                        color: Qt.rgba(0, 0, 0, 0.5)
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                }
            }

            Rectangle { width: parent.width; height: 1; color: Qt.rgba(0, 0, 0, 0.12) }

            // Footer.
            Item {
                id: footer
                width: parent.width
                height: resetButton.implicitHeight + 28

                Button {
                    id: resetButton
                    objectName: "manageControlsReset"
                    x: 24
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Reset to Default"
                    focusPolicy: Qt.NoFocus
                    onClicked: sheet.sheetModel.resetToDefault()
                }

                Text {
                    objectName: "manageControlsStatus"
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: sheet.sheetModel.statusText
                    color: Qt.rgba(0, 0, 0, 0.5)
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
            }
        }
    }
}
