import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Sarn.Chrome

// The panel that chooses where a file is saved: the folder's subfolders and the files of the
// panel's kind, a name field proposing the file's name, and Save and Cancel. Return in the name
// field saves and Escape cancels. The folder and the typed name go back as they are; the dialogs
// broker adds the extension and asks before a file is replaced.
Dialog {
    id: panel

    property int requestID: 0
    property url folder
    property string acceptLabel
    property var nameGlobs: []
    property alias fileName: nameField.text
    signal saveChosen(int requestID, url folder, string fileName)
    signal cancelled(int requestID)

    // Shows a request of the dialogs broker.
    function present(request) {
        requestID = request.id
        title = request.title
        acceptLabel = request.acceptLabel
        nameGlobs = request.nameGlobs
        folder = request.folder
        fileName = request.fileName
        open()
        // The name is what is typed first, its extension kept out of the way.
        nameField.forceActiveFocus()
        const dot = fileName.lastIndexOf(".")
        nameField.select(0, dot > 0 ? dot : fileName.length)
    }

    function save() {
        if (!canSave)
            return
        close()
        saveChosen(requestID, folder, fileName)
    }

    function cancel() {
        close()
        cancelled(requestID)
    }

    // The folder above the one shown; empty at the root.
    function parentFolder() {
        const path = folder.toString()
        const cut = path.lastIndexOf("/")
        if (cut <= "file://".length)
            return path.length > "file:///".length ? "file:///" : ""
        return path.substring(0, cut)
    }

    readonly property bool canSave: fileName.trim().length > 0

    modal: true
    anchors.centerIn: parent
    width: Math.min(640, parent ? parent.width - 48 : 640)
    height: Math.min(480, parent ? parent.height - 48 : 480)
    padding: 16
    closePolicy: Popup.NoAutoClose

    Shortcut {
        sequence: "Escape"
        enabled: panel.visible
        onActivated: panel.cancel()
    }

    header: Label {
        text: panel.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        font.weight: Font.DemiBold
        padding: 14
    }

    contentItem: ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                textFormat: Text.PlainText
                text: "Save As:"
            }
            TextField {
                id: nameField
                objectName: "savePanelNameField"
                Layout.fillWidth: true
                selectByMouse: true
                onAccepted: panel.save()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ToolButton {
                objectName: "savePanelUpButton"
                enabled: panel.parentFolder().length > 0
                onClicked: panel.folder = panel.parentFolder()
                contentItem: SymbolImage {
                    name: "chevron.up"
                    color: panel.palette.buttonText
                }
                ToolTip.visible: hovered
                ToolTip.text: "Enclosing Folder"
            }
            Label {
                objectName: "savePanelFolderLabel"
                Layout.fillWidth: true
                text: decodeURIComponent(panel.folder.toString().replace(/^file:\/\//, ""))
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                opacity: 0.8
            }
        }

        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 1

            ListView {
                id: entries
                objectName: "savePanelEntries"
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                currentIndex: -1
                model: FolderListModel {
                    folder: panel.folder
                    nameFilters: panel.nameGlobs
                    showDirsFirst: true
                    showDotAndDotDot: false
                    showHidden: false
                    sortCaseSensitive: false
                }
                delegate: ItemDelegate {
                    id: entry
                    required property int index
                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    width: ListView.view.width
                    highlighted: ListView.isCurrentItem
                    contentItem: RowLayout {
                        spacing: 8
                        SymbolImage {
                            name: entry.fileIsDir ? "folder" : "doc"
                            color: entry.palette.text
                            opacity: entry.fileIsDir ? 0.9 : 0.6
                        }
                        Label {
                            Layout.fillWidth: true
                            text: entry.fileName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                        }
                    }
                    // A file's name goes to the name field; a folder opens on a double click.
                    onClicked: {
                        entries.currentIndex = index
                        if (!fileIsDir)
                            panel.fileName = fileName
                    }
                    onDoubleClicked: {
                        if (fileIsDir) {
                            entries.currentIndex = -1
                            panel.folder = fileUrl
                        } else {
                            panel.fileName = fileName
                            panel.save()
                        }
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            text: "Cancel"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "savePanelSaveButton"
            text: panel.acceptLabel.length > 0 ? panel.acceptLabel : "Save"
            enabled: panel.canSave
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        onAccepted: panel.save()
        onRejected: panel.cancel()
    }
}
