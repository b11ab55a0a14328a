import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// The "…" button of a cloud-library card and its menu of the item's actions. An entry whose
// action the window does not offer shows disabled.
Item {
    id: root

    // Entry name → whether it can run: open, rename, duplicate, download, publicLink, delete.
    property var available: ({})
    property bool hasPublicLink: false
    signal triggered(string action)

    width: 30
    height: 30

    TactileGlassButton {
        objectName: "galleryItemMenuButton"
        anchors.fill: parent
        pressedScale: 0.94
        // A second click closes the menu it opened.
        onClicked: menu.opened ? menu.close() : menu.open()
        Accessible.name: "My Sarn actions"
        ToolTip.visible: hovered
        ToolTip.text: "My Sarn actions"

        Rectangle {
            width: root.width
            height: root.height
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.38)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.2)
            SymbolImage {
                anchors.centerIn: parent
                name: "ellipsis"
                size: 14
                color: "white"
            }
        }
    }

    Popup {
        id: menu
        objectName: "galleryItemMenu"
        y: root.height + 6
        x: root.width - width
        width: 248
        padding: 6
        // A press on the button is the button's own: its click closes the menu.
        closePolicy: Popup.CloseOnPressOutsideParent | Popup.CloseOnEscape
        background: Rectangle {
            radius: 12
            color: Qt.rgba(0.1, 0.1, 0.11, 0.96)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
        }
        // Open, the menu has the keyboard: Escape closes it.
        focus: true
        contentItem: Column {
            spacing: 2
            Repeater {
                model: [
                    { action: "open", title: "Open", symbol: "play.fill" },
                    { action: "rename", title: "Rename", symbol: "pencil" },
                    { action: "duplicate", title: "Duplicate", symbol: "rectangle.on.rectangle" },
                    { action: "download", title: "Download .sarn", symbol: "arrow.down.to.line" },
                    { action: "publicLink", title: root.hasPublicLink ? "Copy public link" : "Create public link",
                      symbol: "point.3.connected.trianglepath.dotted" },
                    { action: "delete", title: "Delete", symbol: "trash" }
                ]
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: "galleryItemMenu-" + modelData.action
                    width: 236
                    height: 32
                    enabled: root.available[modelData.action] === true
                    onClicked: {
                        menu.close()
                        root.triggered(modelData.action)
                    }
                    contentItem: Row {
                        spacing: 10
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: modelData.symbol
                            size: 13
                            color: modelData.action === "delete" ? "#ff6b5a" : "white"
                            opacity: parent.parent.enabled ? 0.9 : 0.35
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: modelData.title
                            font.pixelSize: 13
                            color: modelData.action === "delete" ? "#ff6b5a" : "white"
                            opacity: parent.parent.enabled ? 0.92 : 0.35
                        }
                    }
                    background: Rectangle {
                        radius: 8
                        color: parent.hovered ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                    }
                }
            }
        }
    }
}
