import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Sarn.Account
import Sarn.Chrome
import Sarn.Home
import Sarn.Sidebar
import Sarn.Viewer

// One main view in the window that hosts it: the home area or the editor, the error notice over
// them, the command menus, file drops anywhere on the window, the sheets, panels and alerts, and
// preview full screen. The editor's window holds one; the player holds one per package it shows.
// Every decision is the ContentView's or that of its models.
Item {
    id: view

    // The view's content, made by its program for it, with the editor area's layout and the
    // chrome around it, and the window it fills.
    required property ContentView content
    required property EditorLayout layout
    required property EditorChrome chrome
    required property Window window

    // The visibility to return to when preview full screen ends.
    property int visibilityBeforeFullScreen: Window.Windowed

    Item {
        id: backdrop
        anchors.fill: parent

        // The home screen is made while it shows. Once a document shows in its place it goes a
        // moment after that document has rendered, not amid its first frames.
        Loader {
            id: homeLoader
            anchors.fill: parent
            // An exported package shows nothing without its document; nor does a window started
            // with a file while that file is read.
            readonly property bool shown: !content.hasDocument && !content.isStandaloneMode
                                          && !content.isOpeningLaunchFile
            property bool lingers: false
            active: shown || lingers
            onShownChanged: lingers = !shown

            Timer {
                running: homeLoader.lingers && content.isDocumentRendered
                interval: 1000
                onTriggered: homeLoader.lingers = false
            }

            sourceComponent: HomeView {
                objectName: "homeView"
                visible: homeLoader.shown
                home: content.home
                isDarkInterface: chrome.chromeTextColor.hslLightness > 0.5
                isDropTargeted: content.dropReceiver.isTargeted
                topInset: topBar.visible ? topBar.height : 0
            }
        }

        EditorArea {
            id: editorArea
            anchors.fill: parent
            contentView: content
            layout: view.layout
            chrome: view.chrome
            visible: content.hasDocument
        }
    }

    // With the sidebar unpinned the top bar's leading capsule floats in only while the pointer
    // rests in the window's top-leading corner (260 × 120), or on the capsule once it shows.
    WindowHoverDragRegion {
        z: 5.1
        width: Math.max(260, topBar.leadingCapsuleRight)
        height: 120
        visible: content.hasDocument && !content.isSarnFullscreen
                 && !content.projection.isPresented
        property bool hovering: false
        onSetHovering: (isHovering) => hovering = isHovering
        // An open menu of the bar keeps it shown while the pointer is in the menu.
        readonly property bool active: hovering || commandMenus.openMenuCount > 0
                                       || topBar.foldedMenuOpenCount > 0
        onActiveChanged: chrome.setToolbarHotspotActive(active)
    }

    // The floating panel of a screen recording, a window of its own.
    RecordingHUD {
        capture: content.capture
    }

    EditorTopBar {
        id: topBar
        objectName: "editorTopBar"
        z: 5
        width: parent.width
        contentView: content
        layout: view.layout
        chrome: view.chrome
        window: view.window
        // Both fill the window from its top-leading corner.
        canvasRect: content.hasDocument ? editorArea.canvasRect : Qt.rect(0, 0, 0, 0)
        // A screen recording films the window without its chrome; hidden, the bar's tips close.
        visible: !content.isSarnFullscreen && content.layers.showsTopBar
                 && !content.projection.isPresented
        menuKeyItems: commandMenus.shortcutItems
        menuBar: CommandMenuBar {
            id: commandMenus
            objectName: "commandMenuBar"
            contentView: content
            textColor: chrome.chromeTextColor
            background: Item {}
        }
    }

    // The document info popover hangs under the title that opens it: the top bar's title capsule
    // when that was clicked, else the sidebar's header title where the sidebar shows, else the
    // capsule.
    Item {
        id: sidebarTitleAnchor
        readonly property rect frame: view.layout.sidebarFrame
        // The header's title area: the header less the room of its two buttons.
        x: frame.x + 58
        y: frame.y
        z: 5
        width: Math.max(0, frame.width - 116)
        height: content.sidebar ? content.sidebar.headerHeight : 0
    }

    // The title the popover was opened from; none when it was opened otherwise (the sidebar's
    // title, a command), which hangs it under the sidebar's title where that shows.
    property Item documentInfoOpener: null
    Connections {
        target: topBar
        function onDocumentInfoRequested() {
            view.documentInfoOpener = topBar.titleAnchor
        }
    }
    Connections {
        target: content.documentInfo
        function onIsPresentedChanged() {
            if (!content.documentInfo.isPresented)
                view.documentInfoOpener = null
        }
    }

    // Each popover, sheet and panel below is made when first shown (hidden, each costs the
    // window's start its making), and kept from then on.
    MadeWhenShown {
        shows: content.documentInfo.isPresented
        sourceComponent: DocumentInfoPopover {
            objectName: "documentInfoPopover"
            info: content.documentInfo
            isDark: chrome.chromeTextColor.hslLightness > 0.5
            parent: view.documentInfoOpener ? view.documentInfoOpener
                  : view.layout.isSidebarShown ? sidebarTitleAnchor : topBar.titleAnchor
        }
    }

    // The floating options panel of the selected overlay, over the editor and its top bar.
    NativeOverlayOptionsFloatingPanel {
        anchors.fill: parent
        z: 7
        panel: content.overlayOptions
        // The panel and its menus take the app's appearance, as the top bar's popovers do.
        isDark: content.topBar.isDarkInterface
        blurSource: backdrop
    }

    // Delete and Backspace remove the selected overlay.
    OverlayDeleteShortcut {
        tools: content.overlayTools
    }

    // The menu items' keys, live while the menus are closed (and hidden in full screen).
    MenuShortcuts {
        items: commandMenus.shortcutItems
        commands: content.commands
    }

    // The notice, below the top bar and beside the sidebar, so it covers no control of the
    // window; hidden while the preview fills the window.
    ErrorNoticeBanner {
        id: errorBanner
        z: 8
        notice: content.errorNotice
        lane: view.layout.noticeLane
        suppressed: content.isSarnFullscreen
    }

    // A phone that asks to control the app waits here for the user's answer.
    PhoneRequestBanner {
        id: phoneRequest
        z: 8.5
        approvals: content.remoteApprovals
        programName: content.applicationName
        lane: view.layout.noticeLane
    }

    // The account sheet over everything, while the window's account shows it: modal, so that
    // nothing beneath takes the pointer, shows its tooltips or hears its keys (Escape above all,
    // which is the sheet's) while it is up.
    Loader {
        objectName: "accountSheetLoader"
        active: content.account !== null && content.account.isAccountAuthPresented
        sourceComponent: Popup {
            objectName: "accountSheetPopup"
            parent: Overlay.overlay
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            padding: 0
            modal: true
            // The sheet dims the window itself and closes as its model says.
            Overlay.modal: Item {}
            closePolicy: Popup.NoAutoClose
            background: null
            visible: true
            contentItem: AccountSheet {
                sheet: content.account.sheet
                dark: content.topBar.isDarkInterface
            }
        }
    }

    // Escape dismisses the notice before it reaches anything else (a phone's request first).
    Shortcut {
        sequence: "Escape"
        enabled: errorBanner.shown && !phoneRequest.shown
        onActivated: errorBanner.notice.clearErrorNotice()
    }

    // Drops of .sarn files anywhere on the window.
    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: (drag) => { drag.accepted = content.dropReceiver.evaluateDrag(drag.urls) }
        onPositionChanged: (drag) => { drag.accepted = content.dropReceiver.evaluateDrag(drag.urls) }
        onExited: content.dropReceiver.dragExited()
        onDropped: (drop) => {
            if (content.dropReceiver.performDrop(drop.urls))
                drop.acceptProposedAction()
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: content.dropReceiver.isTargeted
        color: "transparent"
        border.color: "#ff2304"
        border.width: 3
        z: 9
    }

    WindowResizeEdges {
        anchors.fill: parent
        z: 10
        window: view.window
        visible: view.window.visibility !== Window.FullScreen
                 && view.window.visibility !== Window.Maximized
    }

    // The Manage Controls sheet, over everything while it is shown. It is modal, so the menu
    // keys (Undo above all) are given to it again.
    MadeWhenShown {
        shows: content.manageControls.isPresented
        sourceComponent: ManageControlsSheet {
            parent: Overlay.overlay
            sheetModel: content.manageControls
            externalControls: content.sidebar.externalControls

            MenuShortcuts {
                items: commandMenus.shortcutItems
                commands: content.commands
            }
        }
    }

    // The standalone export sheet, over everything while it is shown.
    MadeWhenShown {
        shows: content.standaloneExport.isPresented
        sourceComponent: SarnStandaloneExportSheet {
            parent: Overlay.overlay
            sheetModel: content.standaloneExport
            isDark: chrome.chromeTextColor.hslLightness > 0.5
        }
    }

    // The web export sheet, over everything while it is shown.
    MadeWhenShown {
        shows: content.webExport.isPresented
        sourceComponent: SarnWebExportSheet {
            parent: Overlay.overlay
            sheetModel: content.webExport
            isDark: chrome.chromeTextColor.hslLightness > 0.5
        }
    }

    // The panels and alerts the window's flows ask for (content.dialogs decides what each
    // shows); each answers its request once.
    // Made when first asked for: panels.made(loader) is the loader's dialog, made now if need be.
    QtObject {
        id: panels
        function made(loader) {
            loader.active = true
            return loader.item
        }
        // The loader's dialog when it was made and shows the request.
        function showing(loader, requestID) {
            return loader.item !== null && loader.item.visible
                   && loader.item.requestID === requestID
        }
    }

    Loader {
        id: filePanel
        active: false
        sourceComponent: FileDialog {
            property int requestID: 0
            onAccepted: content.dialogs.finishFilePanel(requestID, selectedFiles)
            onRejected: content.dialogs.finishFilePanel(requestID, [])
        }
    }

    Loader {
        id: folderPanel
        active: false
        sourceComponent: FolderDialog {
            property int requestID: 0
            onAccepted: content.dialogs.finishFilePanel(requestID, [selectedFolder])
            onRejected: content.dialogs.finishFilePanel(requestID, [])
        }
    }

    Loader {
        id: savePanel
        active: false
        sourceComponent: SavePanel {
            // Centred in the view, not in its loader.
            parent: view
            onSaveChosen: (requestID, folder, fileName) => content.dialogs.finishSavePanel(
                              requestID, folder, fileName)
            onCancelled: (requestID) => content.dialogs.finishFilePanel(requestID, [])
        }
    }

    Loader {
        id: alertDialog
        active: false
        sourceComponent: AlertDialog {
            parent: view
            onAnswered: (requestID, button, text) => content.dialogs.finishAlert(requestID, button,
                                                                                  text)
        }
    }

    Connections {
        target: content.dialogs
        function onFilePanelRequested(request) {
            if (request.savesFile) {
                panels.made(savePanel).present(request)
                return
            }
            if (request.choosesFolder) {
                const folder = panels.made(folderPanel)
                folder.requestID = request.id
                folder.title = request.title
                folder.acceptLabel = request.acceptLabel
                folder.currentFolder = request.folder
                folder.open()
                folder.selectedFolder = request.folder
                return
            }
            const file = panels.made(filePanel)
            file.requestID = request.id
            file.title = request.title
            file.acceptLabel = request.acceptLabel
            file.nameFilters = request.nameFilters
            file.defaultSuffix = request.defaultSuffix
            file.fileMode = request.allowsMultiple ? FileDialog.OpenFiles : FileDialog.OpenFile
            file.currentFolder = request.folder
            file.open()
        }
        // Answered elsewhere, or replaced by a newer request: what still shows it goes.
        function onFilePanelFinished(requestID) {
            if (panels.showing(savePanel, requestID))
                savePanel.item.close()
            if (panels.showing(filePanel, requestID))
                filePanel.item.close()
            if (panels.showing(folderPanel, requestID))
                folderPanel.item.close()
        }
        function onAlertFinished(requestID) {
            if (panels.showing(alertDialog, requestID))
                alertDialog.item.close()
        }
        function onAlertRequested(request) {
            const alert = panels.made(alertDialog)
            alert.requestID = request.id
            alert.messageText = request.messageText
            alert.informativeText = request.informativeText
            alert.buttonTitles = request.buttons
            alert.isWarning = request.isWarning
            alert.isDestructive = request.isDestructive
            alert.hasTextField = request.hasTextField
            alert.text = request.text
            alert.open()
        }
    }

    // An exported package's about panel names the package; the application's own is the About
    // window.
    Loader {
        id: aboutPanel
        active: false
        sourceComponent: MessageDialog {
            title: "About " + content.applicationName
            text: content.applicationName
            informativeText: content.versionDescription
            buttons: MessageDialog.Ok
        }
    }

    Loader {
        id: updateNotice
        active: false
        sourceComponent: MessageDialog {
            property url pageURL
            buttons: pageURL.toString().length > 0 ? MessageDialog.Open | MessageDialog.Close
                                                   : MessageDialog.Ok
            onButtonClicked: (button) => {
                if (button === MessageDialog.Open)
                    Qt.openUrlExternally(pageURL)
            }
        }
    }

    // The exit command: Escape leaves preview full screen (and is the page's otherwise).
    Shortcut {
        sequence: "Escape"
        enabled: content.isSarnFullscreen && !phoneRequest.shown
        onActivated: content.exitCommand()
    }

    Connections {
        target: content
        function onAboutRequested() { panels.made(aboutPanel).open() }
        function onUpdateCheckFinished(title, text, pageURL) {
            const notice = panels.made(updateNotice)
            notice.title = title
            notice.text = text
            notice.informativeText = ""
            notice.pageURL = pageURL
            notice.open()
        }
        function onWindowFullScreenRequested(fullScreen) {
            if (fullScreen) {
                view.visibilityBeforeFullScreen = view.window.visibility
                view.window.showFullScreen()
            } else if (view.visibilityBeforeFullScreen === Window.Maximized) {
                view.window.showMaximized()
            } else {
                view.window.showNormal()
            }
        }
    }

    Component.onCompleted: {
        content.attachHostWindow(view.window)
        content.handleAppear()
    }
    Component.onDestruction: content.handleDisappear()
}
