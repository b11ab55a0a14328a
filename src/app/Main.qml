import QtQuick
import QtQuick.Controls
import Sarn.Viewer

// The main window: frameless, with its own window controls and drag regions, filled by its one
// main view. Every decision is the ContentView's or that of its models.
ApplicationWindow {
    id: window

    // The window's content view, made by the application for this window, with the editor
    // area's layout and the chrome around it.
    required property ContentView content
    required property EditorLayout layout
    required property EditorChrome chrome

    // Tells the window registry that this window hosts a main-window content view.
    property bool sarnHasContentView: true
    // The least size the window registry gives the window; the content's own minimum adds to it.
    property size sarnChromeMinimumSize: Qt.size(0, 0)

    objectName: "SarnViewerMainWindow"
    flags: Qt.Window | Qt.FramelessWindowHint
    width: 1180
    height: 800
    // The top bar keeps a place for each of its controls: the window is never narrower.
    minimumWidth: Math.max(layout.minimumWindowWidth, sarnChromeMinimumSize.width,
                           content.topBar.minimumBarWidth)
    minimumHeight: Math.max(layout.minimumWindowHeight, sarnChromeMinimumSize.height)
    visible: true
    title: chrome.windowTitle
    color: chrome.backgroundColor

    MainWindowContent {
        anchors.fill: parent
        content: window.content
        layout: window.layout
        chrome: window.chrome
        window: window
    }
}
