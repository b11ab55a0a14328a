import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The two questions of the cloud library's item menu: the new name of an item (its title to
// start from) and whether to delete it for good. Only "Rename" and "Delete" answer; Escape and
// "Cancel" drop the question.
Item {
    id: root

    signal renameChosen(string itemID, string title)
    signal deletionConfirmed(string itemID)

    property string itemID: ""

    function askForName(id, title) {
        root.itemID = id
        nameField.text = title
        renameDialog.open()
    }
    function confirmDeletion(id, title) {
        root.itemID = id
        deleteQuestion.text = "Delete " + title + "?"
        deleteDialog.open()
    }

    Dialog {
        id: renameDialog
        objectName: "libraryRenameDialog"
        modal: true
        anchors.centerIn: parent
        width: 420
        title: "Rename My Sarn"
        onOpened: {
            nameField.forceActiveFocus()
            nameField.selectAll()
        }
        contentItem: ColumnLayout {
            spacing: 12
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: "Choose a new name for this saved Sarn."
                wrapMode: Text.Wrap
                opacity: 0.8
            }
            TextField {
                id: nameField
                objectName: "libraryRenameField"
                Layout.fillWidth: true
                onAccepted: renameButton.clicked()
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Button {
                    text: "Cancel"
                    onClicked: renameDialog.close()
                }
                Button {
                    id: renameButton
                    objectName: "libraryRenameButton"
                    text: "Rename"
                    highlighted: true
                    onClicked: {
                        renameDialog.close()
                        if (nameField.text.trim() !== "")
                            root.renameChosen(root.itemID, nameField.text.trim())
                    }
                }
            }
        }
    }

    // A deletion for good: Cancel is the default (Return, Enter, and the focus when it opens);
    // Delete takes a click, or the Delete key.
    Dialog {
        id: deleteDialog
        objectName: "libraryDeleteDialog"
        modal: true
        anchors.centerIn: parent
        width: 420
        onOpened: cancelDeleteButton.forceActiveFocus()
        function confirm() {
            deleteDialog.close()
            root.deletionConfirmed(root.itemID)
        }
        contentItem: ColumnLayout {
            spacing: 12
            // The keys reach here from the focused button.
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    deleteDialog.close()
                    event.accepted = true
                } else if (event.key === Qt.Key_Delete) {
                    deleteDialog.confirm()
                    event.accepted = true
                }
            }
            // The title is the server's text: plain, never markup.
            Label {
                id: deleteQuestion
                objectName: "libraryDeleteQuestion"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: "This permanently removes this Sarn from My Sarns. This can't be undone."
                wrapMode: Text.Wrap
                opacity: 0.8
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Button {
                    id: cancelDeleteButton
                    objectName: "libraryDeleteCancelButton"
                    text: "Cancel"
                    highlighted: true
                    onClicked: deleteDialog.close()
                }
                Button {
                    objectName: "libraryDeleteButton"
                    text: "Delete"
                    palette.buttonText: "#d70015"
                    onClicked: deleteDialog.confirm()
                }
            }
        }
    }
}
