import QtQuick
import QtQuick.Controls
import Sarn.Sidebar

// The in-place name field of a Manage Controls row, bound to the sheet's draft. Return commits,
// Escape cancels (a second Escape, on the sheet, closes it), and losing focus commits.
TextField {
    id: field

    required property ManageControlsModel sheetModel

    objectName: "manageControlsNameField"
    text: sheetModel.nameDraft
    color: "#1d1d1f"
    padding: 0
    leftPadding: 7
    rightPadding: 7
    topPadding: 3
    bottomPadding: 3
    selectByMouse: true
    background: Rectangle {
        radius: 6
        color: "white"
        border.width: 1
        border.color: Qt.rgba(0.04, 0.52, 1, 0.55)
    }

    onTextEdited: sheetModel.nameDraft = text
    onAccepted: sheetModel.commitRename()
    onActiveFocusChanged: {
        if (!activeFocus)
            sheetModel.commitRename()
    }
    Keys.onEscapePressed: event => {
        sheetModel.handleExitCommand()
        event.accepted = true
    }
    // Focus arrives one turn after the rename began, when the field exists.
    Component.onCompleted: Qt.callLater(() => {
        field.forceActiveFocus()
        field.selectAll()
    })
}
