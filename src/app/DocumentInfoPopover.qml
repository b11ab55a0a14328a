import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sarn.Chrome
import Sarn.Viewer

// The document info popover: the title, the tags and the folder of the open file. Return
// commits, Escape cancels, closing it any other way commits unless that was called off. It
// hangs centred under the item it is given as its parent (the title that opened it).
Popup {
    id: popover
    required property DocumentInfoController info

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height + 8 : 0
    visible: info.isPresented
    width: 320
    padding: 16
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: Qt.callLater(() => nameField.forceActiveFocus())
    onClosed: info.popoverDidClose()

    background: GlassPanelBackground {
        radius: 14
    }

    contentItem: GridLayout {
        columns: 2
        columnSpacing: 10
        rowSpacing: 10

        Label {
            text: "Name"
            color: "white"
            opacity: 0.7
            textFormat: Text.PlainText
        }
        TextField {
            id: nameField
            objectName: "documentInfoName"
            Layout.fillWidth: true
            text: popover.info.name
            // Cloud documents cannot be renamed from here yet.
            readOnly: popover.info.isCloudDocument
            onTextEdited: popover.info.name = text
            onAccepted: popover.info.commit()
            Keys.onEscapePressed: popover.info.cancel()
        }

        Label {
            text: "Tags"
            color: "white"
            opacity: 0.7
            visible: !popover.info.isCloudDocument
            textFormat: Text.PlainText
        }
        TextField {
            Layout.fillWidth: true
            visible: !popover.info.isCloudDocument
            text: popover.info.tags
            placeholderText: "Comma separated"
            onTextEdited: popover.info.tags = text
            onAccepted: popover.info.commit()
            Keys.onEscapePressed: popover.info.cancel()
        }

        Label {
            text: "Where"
            color: "white"
            opacity: 0.7
            visible: !popover.info.isCloudDocument
            textFormat: Text.PlainText
        }
        Button {
            Layout.fillWidth: true
            visible: !popover.info.isCloudDocument
            contentItem: RowLayout {
                SymbolImage { name: "folder.fill"; size: 14; color: "white" }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: popover.info.folderName
                    elide: Text.ElideMiddle
                    color: "white"
                }
                SymbolImage { name: "chevron.up.chevron.down"; size: 12; color: "white" }
            }
            onClicked: popover.info.chooseLocation()
        }
    }
}
