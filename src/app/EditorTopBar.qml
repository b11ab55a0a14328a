import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar
import Sarn.Viewer

// Stands in for the editor's top bar until it is built: the window controls, the menus, the
// document's title between them and the three actions the window already offers (sidebar, full
// screen, reload) as glass buttons; a button whose action the window leaves out is disabled and
// dimmed. Nothing of the bar reaches down to the canvas, which the layout starts below it.
Item {
    id: bar
    required property var contentView
    required property EditorLayout layout
    required property EditorChrome chrome
    required property var window
    property alias menuBar: menuSlot.data
    // The canvas under the bar, in the bar's coordinates: its presses reach the canvas.
    property rect canvasRect: Qt.rect(0, 0, 0, 0)

    // A flat text button of the bar, its text in the chrome's colour (a document's title is
    // plain text).
    component ChromeTextButton: Button {
        id: chromeButton
        flat: true
        contentItem: Text {
            text: chromeButton.text
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: chromeButton.font
            color: bar.chrome.chromeTextColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    height: 84

    WindowDragRegion {
        anchors.fill: parent
        excludedRect: bar.canvasRect
    }

    WindowControlCluster {
        id: cluster
        objectName: "windowControls"
        window: bar.window
        x: 18
        y: 12 + (58 - height) / 2
    }

    Item {
        id: menuSlot
        x: cluster.x + cluster.width + 14
        y: 12 + (58 - 36) / 2
        height: 36
        width: childrenRect.width
    }

    // The open document's title, in the chrome between the menus and the trailing buttons:
    // centred on the window where that leaves it clear of both, else as near the centre as the
    // space allows, and cut in the middle when even the whole space is too narrow. A click opens
    // the document's info popover.
    Item {
        id: titleSlot
        objectName: "documentTitleSlot"
        visible: bar.contentView.hasDocument
        x: menuSlot.x + menuSlot.width + 16
        y: 12
        width: Math.max(0, trailingButtons.x - 16 - x)
        height: 58

        Row {
            id: titleRow
            spacing: 4
            readonly property real centred: bar.width / 2 - width / 2 - titleSlot.x
            x: Math.max(0, Math.min(centred, titleSlot.width - width))
            anchors.verticalCenter: parent.verticalCenter

            ChromeTextButton {
                id: titleButton
                objectName: "documentTitleButton"
                text: bar.chrome.documentTitle
                width: Math.min(implicitWidth,
                                Math.max(0, titleSlot.width - (versionsButton.visible
                                         ? versionsButton.width + titleRow.spacing : 0)))
                onClicked: bar.contentView.presentDocumentInfo()
            }

            // Stands in for the version history selector until it is built: the saved versions,
            // the active one checked; each can be switched to or deleted.
            ChromeTextButton {
                id: versionsButton
                objectName: "versionsButton"
                visible: bar.contentView.historyVersions.length > 1
                text: "Versions"
                onClicked: versionsMenu.open()

                Menu {
                    id: versionsMenu
                    y: versionsButton.height
                    // Version titles are the document's: their entries show plain text.
                    delegate: SymbolMenuItem {}
                    Instantiator {
                        model: bar.contentView.historyVersions
                        onObjectAdded: (index, object) => versionsMenu.insertMenu(index, object)
                        onObjectRemoved: (index, object) => versionsMenu.removeMenu(object)
                        delegate: Menu {
                            required property var modelData
                            title: (modelData.isActive ? "✓ " : "") + modelData.title
                            MenuItem {
                                text: "Switch to This Version"
                                enabled: !modelData.isActive
                                onTriggered: bar.contentView.selectHistoryVersion(modelData.id)
                            }
                            MenuItem {
                                text: "Delete Version..."
                                enabled: !modelData.isActive
                                onTriggered: bar.contentView.deleteHistoryVersion(modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }

    DocumentInfoPopover {
        info: bar.contentView.documentInfo
        x: titleSlot.x + titleRow.x + titleButton.x + (titleButton.width - width) / 2
        y: titleSlot.y + titleRow.y + titleButton.y + titleButton.height + 8
    }

    Row {
        id: trailingButtons
        objectName: "topBarButtons"
        anchors.right: parent.right
        anchors.rightMargin: 18
        y: 12 + (58 - 42) / 2
        spacing: 10
        visible: bar.contentView.hasDocument

        LiquidGlassIconButton {
            objectName: "toggleSidebarButton"
            systemName: bar.layout.isSidebarTrailing ? "sidebar.right" : "sidebar.left"
            helpText: "Toggle Sidebar"
            enabled: bar.chrome.canToggleSidebar
            opacity: bar.chrome.canToggleSidebar ? 1 : 0.45
            onClicked: bar.contentView.toggleSidebar()
        }
        LiquidGlassIconButton {
            systemName: "arrow.clockwise"
            helpText: "Reload Sarn"
            onClicked: bar.contentView.reloadDocument()
        }
        LiquidGlassIconButton {
            systemName: "arrow.up.left.and.arrow.down.right"
            helpText: "Sarn Full Screen"
            enabled: bar.chrome.canEnterFullScreen
            opacity: bar.chrome.canEnterFullScreen ? 1 : 0.45
            onClicked: bar.contentView.enterPreviewFullscreen()
        }
    }
}
