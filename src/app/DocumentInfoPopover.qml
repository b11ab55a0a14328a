import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sarn.Chrome
import Sarn.Viewer

// The document info popover: the title, the tags and the folder of the open file. Return
// commits, Escape cancels, closing it any other way commits unless that was called off. It
// hangs centred under the item it is given as its parent (the title that opened it), over the
// sidebar's cards: its panel is opaque, so nothing beneath shows through its rows.
Popup {
    id: popover
    required property DocumentInfoController info
    // The appearance of the chrome it hangs from.
    property bool isDark: true

    readonly property color labelColor: isDark ? Qt.rgba(1, 1, 1, 0.58) : Qt.rgba(0, 0, 0, 0.62)
    readonly property color fieldTextColor: isDark ? Qt.rgba(1, 1, 1, 0.88)
                                                   : Qt.rgba(0, 0, 0, 0.86)
    readonly property color fieldFill: isDark ? Qt.rgba(0, 0, 0, 0.3) : Qt.rgba(0, 0, 0, 0.12)
    readonly property color fieldStroke: isDark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.09)
    readonly property color accentColor: "#0a84ff"

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height + 8 : 0
    visible: info.isPresented
    width: 360
    leftPadding: 18
    rightPadding: 18
    topPadding: 16
    bottomPadding: 16
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: Qt.callLater(() => nameField.forceActiveFocus())
    onClosed: info.popoverDidClose()

    background: Rectangle {
        objectName: "documentInfoPanel"
        radius: 14
        color: popover.isDark ? Qt.rgba(0.13, 0.13, 0.15, 1) : Qt.rgba(0.97, 0.97, 0.98, 1)
        border.width: 1
        border.color: popover.isDark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.1)
    }

    component RowLabel: Text {
        Layout.preferredWidth: 54
        horizontalAlignment: Text.AlignRight
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: popover.labelColor
    }

    component InfoField: TextField {
        property bool showsFocus: false

        Layout.fillWidth: true
        Layout.preferredHeight: 30
        leftPadding: 10
        rightPadding: 10
        font.pixelSize: 14
        color: popover.fieldTextColor
        placeholderTextColor: popover.labelColor
        selectByMouse: true
        background: Rectangle {
            radius: 8
            color: popover.fieldFill
            border.width: parent.showsFocus && parent.activeFocus ? 2 : 1
            border.color: parent.showsFocus && parent.activeFocus
                          ? Qt.rgba(0.04, 0.52, 1, 0.9) : popover.fieldStroke
        }
        Keys.onEscapePressed: popover.info.cancel()
        onAccepted: popover.info.commit()
    }

    contentItem: GridLayout {
        columns: 2
        columnSpacing: 10
        rowSpacing: 12

        RowLabel { text: "Name:" }
        InfoField {
            id: nameField
            objectName: "documentInfoName"
            showsFocus: true
            text: popover.info.name
            onTextEdited: popover.info.name = text
        }

        RowLabel {
            text: "Tags:"
            visible: !popover.info.isCloudDocument
        }
        InfoField {
            visible: !popover.info.isCloudDocument
            text: popover.info.tags
            placeholderText: "Comma separated"
            onTextEdited: popover.info.tags = text
        }

        RowLabel {
            text: "Where:"
            visible: !popover.info.isCloudDocument
        }
        RowLayout {
            visible: !popover.info.isCloudDocument
            spacing: 8

            Button {
                objectName: "documentInfoLocation"
                Layout.fillWidth: true
                Layout.preferredHeight: 31
                flat: true
                background: Rectangle {
                    radius: 8
                    color: popover.isDark ? Qt.rgba(1, 1, 1, 0.13) : Qt.rgba(0, 0, 0, 0.08)
                }
                contentItem: Item {
                    implicitHeight: 31
                    RowLayout {
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 20)
                        spacing: 6
                        SymbolImage {
                            name: "folder.fill"
                            size: 13
                            color: popover.accentColor
                        }
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: popover.info.folderName
                            elide: Text.ElideMiddle
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: popover.fieldTextColor
                        }
                        SymbolImage {
                            name: "chevron.up.chevron.down"
                            size: 10
                            color: popover.isDark ? Qt.rgba(1, 1, 1, 0.76) : Qt.rgba(0, 0, 0, 0.58)
                        }
                    }
                }
                onClicked: popover.info.chooseLocation()
            }
            SymbolImage {
                Layout.preferredWidth: 22
                name: "lock.open.fill"
                size: 13
                color: popover.isDark ? Qt.rgba(1, 1, 1, 0.42) : Qt.rgba(0, 0, 0, 0.38)
            }
        }
    }
}
