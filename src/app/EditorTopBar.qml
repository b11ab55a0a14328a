import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Viewer

// Stands in for the editor's top bar until it is built: the window controls, the menus and the
// three actions the window already offers (sidebar, full screen, reload) as glass buttons; a
// button whose action the window leaves out is disabled and dimmed.
Item {
    id: bar
    required property var contentView
    required property EditorLayout layout
    required property EditorChrome chrome
    required property var window
    property alias menuBar: menuSlot.data
    // The canvas under the bar, in the bar's coordinates: its presses reach the canvas.
    property rect canvasRect: Qt.rect(0, 0, 0, 0)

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

    // The open document's title: a click opens its info popover.
    Button {
        id: titleButton
        objectName: "documentTitleButton"
        visible: bar.contentView.hasDocument
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12 + (58 - height) / 2
        flat: true
        text: bar.chrome.documentTitle
        onClicked: bar.contentView.presentDocumentInfo()
    }

    // Stands in for the version history selector until it is built: the saved versions, the
    // active one checked; each can be switched to or deleted.
    Button {
        id: versionsButton
        objectName: "versionsButton"
        visible: bar.contentView.historyVersions.length > 1
        anchors.left: titleButton.right
        anchors.leftMargin: 4
        y: titleButton.y
        flat: true
        text: "Versions"
        onClicked: versionsMenu.open()

        Menu {
            id: versionsMenu
            y: versionsButton.height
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

    DocumentInfoPopover {
        info: bar.contentView.documentInfo
        x: titleButton.x + (titleButton.width - width) / 2
        y: titleButton.y + titleButton.height + 8
    }

    Row {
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
