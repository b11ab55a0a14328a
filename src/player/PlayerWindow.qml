import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Sarn.Chrome
import Sarn.Player
import Sarn.Viewer

// The player's one window. While nothing is shown it is a small glass launcher whose window
// buttons fade when the pointer leaves it; a loaded package fills a larger, opaque window with the
// editor's main view in standalone mode, which styles the window and brings its own window
// buttons, menus and keys. Drops of a package load it in every state.
Window {
    id: window

    required property SarnPlayerModel model
    required property PlayerMainView mainView
    required property PlayerCommands commands

    readonly property bool isLoaded: model.state === SarnPlayerModel.Loaded
    readonly property bool showsMainView: isLoaded && mainView.content !== null
    readonly property color loadedBackground: mainView.chrome !== null
                                              ? mainView.chrome.backgroundColor
                                              : model.editorBackgroundColor.valid
                                                ? model.editorBackgroundColor : "#1c1d21"
    property bool isDropTargeted: false

    // While it shows a package the window is a main window of the editor's kind: the view
    // registers it and gives it its least size.
    property bool sarnHasContentView: showsMainView
    property size sarnChromeMinimumSize: Qt.size(0, 0)

    objectName: showsMainView ? "SarnViewerMainWindow" : ""
    title: model.displayName
    width: 460
    height: 370
    minimumWidth: isLoaded ? Math.max(840, sarnChromeMinimumSize.width,
                                      mainView.layout ? mainView.layout.minimumWindowWidth : 0,
                                      mainView.content ? mainView.content.topBar.minimumBarWidth
                                                       : 0)
                           : 420
    minimumHeight: isLoaded ? Math.max(520, sarnChromeMinimumSize.height,
                                       mainView.layout ? mainView.layout.minimumWindowHeight : 0)
                            : 340
    maximumWidth: isLoaded ? 16777215 : 540
    maximumHeight: isLoaded ? 16777215 : 430
    flags: Qt.Window | Qt.FramelessWindowHint
    // Opaque in every state: no compositor here blurs the desktop behind a window, and a
    // see-through window shows nothing but black without one.
    color: isLoaded ? loadedBackground : Qt.rgba(0.62, 0.64, 0.65, 1)
    visible: true

    // The size limits follow the state; the window is fitted to them once they have changed.
    onIsLoadedChanged: Qt.callLater(fitToState)

    function fitToState() {
        if (isLoaded) {
            width = Math.max(width, minimumWidth);
            height = Math.max(height, minimumHeight);
        } else if (visibility !== Window.FullScreen) {
            width = Math.min(Math.max(width, minimumWidth), maximumWidth);
            height = Math.min(Math.max(height, minimumHeight), maximumHeight);
        }
        serveFullscreenRequest();
    }

    function toggleFullScreen() {
        if (visibility === Window.FullScreen)
            showNormal();
        else if (model.allowsFullscreen)
            showFullScreen();
    }

    // A package that starts in full screen asks once; the request is served in every state.
    function serveFullscreenRequest() {
        const request = model.pendingFullscreenRequestID;
        if (request === "" || !model.allowsFullscreen)
            return;
        if (visibility !== Window.FullScreen)
            showFullScreen();
        model.acknowledgeFullscreenRequest(request);
    }

    Connections {
        target: window.model
        function onPendingFullscreenRequestIDChanged() {
            window.serveFullscreenRequest();
        }
        function onPackageChooserRequested() {
            chooser.open();
        }
    }

    Connections {
        target: window.commands
        function onFullScreenToggleRequested() {
            window.toggleFullScreen();
        }
        function onAboutRequested() {
            about.open();
        }
    }

    Component.onCompleted: {
        model.refreshNearbyPackages();
        model.revealIdleContent();
        // A package read before the window was made: its size and full screen as if it had
        // come now.
        if (isLoaded) {
            Qt.callLater(fitToState);
            serveFullscreenRequest();
        }
    }

    HoverHandler {
        id: windowHover
    }

    PlayerGlassSurface {
        anchors.fill: parent
        visible: !window.isLoaded
    }

    // The whole launcher moves the window; the canvas takes its own presses.
    WindowDragRegion {
        anchors.fill: parent
        visible: !window.isLoaded
    }

    Item {
        id: stateLayer

        anchors.fill: parent
        visible: !window.isLoaded

        PlayerEmptyState {
            anchors.fill: parent
            model: window.model
            visible: opacity > 0
            enabled: window.model.state === SarnPlayerModel.Idle
            opacity: enabled && window.model.canShowIdleContent ? 1 : 0
            scale: opacity > 0.999 ? 1 : 0.985 + 0.015 * opacity

            Behavior on opacity {
                NumberAnimation {
                    duration: 180
                    easing.type: Easing.OutQuad
                }
            }
        }

        PlayerSplash {
            anchors.fill: parent
            model: window.model
            visible: window.model.state === SarnPlayerModel.Loading
            title: "Loading"
        }

        PlayerErrorState {
            anchors.fill: parent
            model: window.model
            visible: window.model.state === SarnPlayerModel.Failed
            message: window.model.failureMessage
        }
    }

    // The loaded package in the editor's main view, made anew for every package: the old view's
    // items go before the view they show.
    Loader {
        id: mainViewLoader

        objectName: "playerMainView"
        anchors.fill: parent
        visible: window.showsMainView

        function showView() {
            if (window.mainView.content === null) {
                source = "";
                return;
            }
            setSource("qrc:/qt/qml/Sarn/Viewer/MainWindowContent.qml", {
                "content": window.mainView.content,
                "layout": window.mainView.layout,
                "chrome": window.mainView.chrome,
                "window": window
            });
        }

        Connections {
            target: window.mainView
            function onContentChanged() {
                mainViewLoader.showView();
            }
        }
        Component.onCompleted: showView()
    }

    // The launcher's buttons fade away while the pointer is outside the window; the main view
    // brings its own.
    WindowControlCluster {
        x: 14
        y: 14
        visible: !window.isLoaded && window.visibility !== Window.FullScreen
        isVisible: windowHover.hovered
    }

    PlayerCommandMenu {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: 10
        anchors.topMargin: 10
        commands: window.commands
        visible: !window.isLoaded && (window.visibility !== Window.FullScreen || hovered)
    }

    // Resizing a frameless window from its corner; the main view has its own edges.
    MouseArea {
        visible: !window.isLoaded
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 14
        height: 14
        cursorShape: Qt.SizeFDiagCursor
        onPressed: window.startSystemResize(Qt.RightEdge | Qt.BottomEdge)
    }

    DropArea {
        anchors.fill: parent
        property url packageURL

        onEntered: drag => {
            packageURL = PlayerDrops.packageURL(drag.urls, drag.hasText ? drag.text : "");
            drag.accepted = packageURL.toString() !== "";
            window.isDropTargeted = drag.accepted;
        }
        onExited: window.isDropTargeted = false
        onDropped: drop => {
            window.isDropTargeted = false;
            const url = PlayerDrops.packageURL(drop.urls, drop.hasText ? drop.text : "");
            if (url.toString() === "") {
                drop.accepted = false;
                return;
            }
            drop.accept(Qt.CopyAction);
            window.model.loadPackage(url);
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 14
        radius: 30
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.34)
        opacity: window.isDropTargeted ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 140
                easing.type: Easing.OutQuad
            }
        }
    }

    Repeater {
        model: window.commands.items

        Item {
            required property var modelData

            // The main view's own keys take over while it shows.
            Shortcut {
                sequence: modelData.shortcut
                enabled: !window.isLoaded && modelData.shortcut !== "" && modelData.enabled
                context: Qt.ApplicationShortcut
                onActivated: window.commands.perform(modelData.command)
            }
        }
    }

    Shortcut {
        sequence: "F11"
        enabled: !window.isLoaded && window.model.allowsFullscreen
        onActivated: window.toggleFullScreen()
    }

    FolderDialog {
        id: chooser

        title: "Choose a Sarn Tool package."
        acceptLabel: "Open"
        onAccepted: window.model.loadPackage(selectedFolder)
    }

    PlayerAboutPopup {
        id: about

        anchors.centerIn: parent
        model: window.model
    }
}
