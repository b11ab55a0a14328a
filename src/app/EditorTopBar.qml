import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Viewer

// The editor's top bar: the leading capsule (window buttons, back, the window's menus, reload
// and the sidebar button), then the document's title, the version history selector and the save
// pill, and the share and display toolbar at the trailing edge. With the sidebar pinned the
// leading capsule is as wide as the sidebar beside it; unpinned it floats in only while the
// pointer is at the window's top-leading corner. What shows, where, and every action are the
// bar model's (`contentView.topBar`); this file places and animates.
Item {
    id: bar
    required property ContentView contentView
    required property EditorLayout layout
    required property EditorChrome chrome
    required property Window window
    property alias menuBar: menuSlot.data
    // The menu items with a key (the menu bar's shortcutItems), for a popup of the bar that
    // stays open and so must hand the window's keys on.
    property var menuKeyItems: []
    // The canvas under the bar, in the bar's coordinates: its presses reach the canvas.
    property rect canvasRect: Qt.rect(0, 0, 0, 0)

    readonly property EditorTopBarModel model: contentView.topBar
    readonly property color chromeColor: chrome.chromeTextColor
    // Where the shown leading capsule ends: the pointer anywhere on it keeps it floated in.
    readonly property real leadingCapsuleRight: leadingCapsule.shown
                                                ? leadingCapsule.x + leadingCapsule.width : 0
    // Where the document info popover hangs when opened from the bar's title.
    readonly property Item titleAnchor: titleCapsule
    // The bar's title was clicked to open the document info: it hangs under that title.
    signal documentInfoRequested()

    // Menus of the folded menu button that are open: the floating capsule stays while one is.
    property int foldedMenuOpenCount: 0

    height: model.barHeight

    Binding { target: bar.model; property: "barWidth"; value: bar.width }
    // The menus' width as they show in a row, whether they show so now or not.
    Binding {
        target: bar.model
        property: "menuBarWidth"
        value: menuSlot.children.length > 0 ? menuSlot.children[0].implicitWidth : 0
    }

    readonly property var capsuleSpring: ({response: 0.24, dampingFraction: 0.86})
    readonly property var groupSpring: ({response: 0.28, dampingFraction: 0.86})

    // The bar's empty parts move the window; a double click on them zooms it, as a title bar's.
    WindowDragRegion {
        objectName: "topBarDragRegion"
        anchors.fill: parent
        excludedRect: bar.canvasRect
        zoomsOnDoubleClick: true
    }

    TopBarCapsule {
        id: leadingCapsule
        objectName: "leadingCapsule"
        readonly property bool shown: bar.chrome.showsFloatingToolbar

        x: bar.model.expandedInset
        y: bar.model.contentTopInset + (shown ? 0 : -18)
        width: bar.model.leadingCapsuleWidth
        height: bar.model.toolbarHeight
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.96
        transformOrigin: Item.TopLeft
        enabled: shown
        overlayColor: bar.model.toolbarOverlayColor
        strokeColor: bar.model.toolbarStrokeColor
        shadowColor: bar.model.toolbarShadowColor
        isDark: bar.model.isDarkInterface
        Behavior on opacity { ChromeSpringAnimation { spring: bar.capsuleSpring } }
        Behavior on y { ChromeSpringAnimation { spring: bar.capsuleSpring } }
        Behavior on scale { ChromeSpringAnimation { spring: bar.capsuleSpring } }
        Behavior on width { ChromeSpringAnimation { spring: ({response: 0.36, dampingFraction: 0.86}) } }

        // The capsule's empty parts move the window too, but not around the window buttons.
        WindowDragRegion {
            anchors.fill: parent
            excludedTopLeadingSize: Qt.size(bar.model.firstCellLeadingPadding + 54 + 28,
                                            bar.model.toolbarHeight)
            zoomsOnDoubleClick: true
        }

        Row {
            id: leadingItems
            x: bar.model.firstCellLeadingPadding
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14

            WindowControlCluster {
                objectName: "windowControls"
                visible: bar.model.showsWindowButtons
                anchors.verticalCenter: parent.verticalCenter
                window: bar.window
                isVisible: leadingCapsule.shown
            }

            TopBarIconButton {
                objectName: "backButton"
                visible: bar.model.showsBackButton
                anchors.verticalCenter: parent.verticalCenter
                systemName: "chevron.left"
                symbolSize: 17
                helpText: "Back to home"
                chromeColor: bar.chromeColor
                enabled: bar.model.hasDocument
                onClicked: bar.model.back()
            }

            Item {
                id: menuSlot
                anchors.verticalCenter: parent.verticalCenter
                height: 36
                width: childrenRect.width
                visible: !bar.model.collapsesMenus
            }

            // Short of room, the menus fold into this button, each a submenu of its menu.
            TopBarIconButton {
                id: foldedMenuButton
                objectName: "foldedMenuButton"
                visible: bar.model.collapsesMenus
                anchors.verticalCenter: parent.verticalCenter
                systemName: "line.3.horizontal"
                helpText: "Menu"
                chromeColor: bar.chromeColor
                property bool wasOpen: false
                onPressed: wasOpen = foldedMenu.visible
                onClicked: {
                    if (wasOpen)
                        foldedMenu.close()
                    else
                        foldedMenu.popup(foldedMenuButton, 0, foldedMenuButton.height + 10)
                }

                Menu {
                    id: foldedMenu
                    objectName: "foldedMenu"
                    onOpened: bar.foldedMenuOpenCount += 1
                    onClosed: bar.foldedMenuOpenCount = Math.max(0, bar.foldedMenuOpenCount - 1)

                    Instantiator {
                        model: bar.model.collapsesMenus ? bar.contentView.menuModel : null
                        delegate: CommandMenu {
                            required title
                            required property MenuListModel submenu
                            itemModel: submenu
                            contentView: bar.contentView
                            keyGap: 32
                            widestMenu: 560
                            onOpenCountMoved: delta => bar.foldedMenuOpenCount = Math.max(
                                                  0, bar.foldedMenuOpenCount + delta)
                        }
                        onObjectAdded: (index, object) => foldedMenu.insertMenu(index, object)
                        // Taken, not removed: the instantiator destroys what it made.
                        onObjectRemoved: (index, object) => {
                            for (let i = 0; i < foldedMenu.count; ++i) {
                                if (foldedMenu.menuAt(i) === object) {
                                    foldedMenu.takeMenu(i)
                                    return
                                }
                            }
                        }
                    }
                }
            }
        }

        Row {
            id: trailingItems
            objectName: "leadingCapsuleTrailingButtons"
            x: leadingCapsule.width - 12 - width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14

            TopBarIconButton {
                objectName: "reloadButton"
                anchors.verticalCenter: parent.verticalCenter
                systemName: "arrow.clockwise"
                helpText: "Reload Canvas"
                chromeColor: bar.chromeColor
                enabled: bar.model.canReload
                onClicked: bar.model.reload()
            }

            TopBarIconButton {
                objectName: "toggleSidebarButton"
                visible: bar.model.showsSidebarButton
                anchors.verticalCenter: parent.verticalCenter
                systemName: bar.model.isSidebarTrailing ? "sidebar.right" : "sidebar.left"
                helpText: "Toggle Sidebar"
                chromeColor: bar.chromeColor
                enabled: bar.model.canToggleSidebar
                onClicked: bar.model.toggleSidebar()
            }
        }
    }

    // The document's title, the version history and the save pill, after the leading capsule.
    Row {
        id: historyGroup
        objectName: "historyGroup"
        x: bar.model.historyGroupX
        y: bar.model.contentTopInset
        height: bar.model.toolbarHeight
        spacing: 10
        visible: bar.model.hasDocument
        Behavior on x { ChromeSpringAnimation { spring: ({response: 0.36, dampingFraction: 0.86}) } }

        readonly property real available: (overlayToolbar.visible ? overlayToolbar.x
                                           : captureToolbar.visible ? captureToolbar.x
                                           : trailingToolbar.visible ? trailingToolbar.x
                                                                     : bar.width - bar.model.expandedInset)
                                          - 10 - x
                                          - (historySelector.visible ? historySelector.width + 10 : 0)
                                          - (savePill.visible ? savePill.width + 10 : 0)

        TopBarCapsule {
            id: titleCapsule
            objectName: "documentTitleCapsule"
            // A short title still gets a capsule as wide as it is high; only a bar without room
            // for one hides it.
            visible: width >= 48
            width: Math.max(0, Math.min(Math.max(titleButton.implicitWidth + 32, height),
                                        historyGroup.available))
            height: bar.model.toolbarHeight
            overlayColor: bar.model.toolbarOverlayColor
            strokeColor: bar.model.toolbarStrokeColor
            shadowColor: bar.model.toolbarShadowColor
            isDark: bar.model.isDarkInterface

            // A click opens the document's info popover under the capsule.
            Button {
                id: titleButton
                objectName: "documentTitleButton"
                flat: true
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 32)
                text: bar.chrome.documentTitle
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: "File info"
                onClicked: {
                    bar.documentInfoRequested()
                    bar.contentView.presentDocumentInfo()
                }
                background: null
                contentItem: Text {
                    text: titleButton.text
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font.pixelSize: 14
                    color: bar.chromeColor
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        VersionHistorySelector {
            id: historySelector
            objectName: "versionHistorySelector"
            visible: bar.model.showsHistory
            versions: bar.model.versions
            width: bar.model.historySelectorWidth
            height: bar.model.toolbarHeight
            chromeColor: bar.chromeColor
            overlayColor: bar.model.toolbarOverlayColor
            strokeColor: bar.model.toolbarStrokeColor
            shadowColor: bar.model.toolbarShadowColor
            isDark: bar.model.isDarkInterface
            onSelectVersion: (versionID) => bar.model.selectHistoryVersion(versionID)
            onDeleteVersion: (versionID) => bar.model.deleteHistoryVersion(versionID)
        }

        Loader {
            id: savePill
            active: bar.model.showsSavePill
            visible: active
            sourceComponent: SaveProgressPill {
                objectName: "saveProgressPill"
                progress: bar.model.saveProgress
                height: bar.model.toolbarHeight
                chromeColor: bar.chromeColor
                overlayColor: bar.model.toolbarOverlayColor
                strokeColor: bar.model.toolbarStrokeColor
                shadowColor: bar.model.toolbarShadowColor
                isDark: bar.model.isDarkInterface
                opacity: 0
                scale: 0.96
                transformOrigin: Item.Left
                Component.onCompleted: { opacity = 1; scale = 1 }
                Behavior on opacity { ChromeSpringAnimation { spring: bar.groupSpring } }
                Behavior on scale { ChromeSpringAnimation { spring: bar.groupSpring } }
            }
        }
    }

    TopBarToolbar {
        id: trailingToolbar
        objectName: "topBarButtons"
        topBarModel: bar.model
        visible: bar.model.hasDocument && bar.model.showsShareDisplayToolbar
        x: bar.width - bar.model.expandedInset - width
        y: bar.model.contentTopInset
        chromeColor: bar.chromeColor
    }

    // The still and record buttons, before the share and display toolbar.
    CaptureToolbar {
        id: captureToolbar
        objectName: "captureToolbar"
        topBarModel: bar.model
        capture: bar.contentView.capture
        readonly property real trailingEdge: trailingToolbar.visible
                                             ? trailingToolbar.x - 10
                                             : bar.width - bar.model.expandedInset
        // The window is never narrower than the bar with every toolbar (minimumBarWidth).
        visible: bar.model.hasDocument && capture.showsToolbar
        x: trailingEdge - width
        y: bar.model.contentTopInset
        chromeColor: bar.chromeColor
    }

    // The overlay tools, before the capture toolbar.
    OverlayToolbar {
        id: overlayToolbar
        objectName: "overlayToolbar"
        tools: bar.contentView.overlayTools
        topBarModel: bar.model
        postEffects: bar.contentView.postEffects
        reduceMotion: bar.contentView.sidebar.reduceMotion
        readonly property real trailingEdge: captureToolbar.visible ? captureToolbar.x
                                             : trailingToolbar.visible ? trailingToolbar.x
                                             : bar.width - bar.model.expandedInset + 10
        // Short of room its tools hang below its button instead of widening it.
        hangsTools: bar.model.hangsOverlayTools
        menuKeyItems: bar.menuKeyItems
        commands: bar.contentView.commands
        visible: bar.model.hasDocument && tools.showsToolbar
        x: trailingEdge - 10 - width
        y: bar.model.contentTopInset
        chromeColor: bar.chromeColor
    }
}
