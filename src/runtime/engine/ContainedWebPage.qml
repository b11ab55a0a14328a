// A web page the service chose (a learn article's embedded tool or cover), shown contained as a
// tool is: its own profile, no channel, nothing granted, no windows, and its top frame kept on
// `address`. It is loaded only when `address` changes, never again because the page moved on
// by itself. It takes no input: clicks and scrolling reach what lies beneath.
import QtQuick
import QtWebEngine

import Sarn.Renderer

WebEngineView {
    id: root

    // The page to show; anything but an http(s) address shows nothing.
    property url address
    // Show `address` as a silent looping video filling the page instead of as a page.
    property bool showsVideo: false
    readonly property bool isLoaded: loadedAddress.toString() !== ""
                                     && loadedAddress === address
    property url loadedAddress
    // The page at `address` could not be shown: refused, or its load failed. Whoever shows the
    // page shows its stand-in instead of waiting for it.
    readonly property bool hasFailed: failedAddress.toString() !== "" && failedAddress === address
    property url failedAddress
    readonly property ContainedPageEngine engine: pageEngine
    // Why the page was ended (too much memory, no answer); empty while it lives.
    readonly property string endedNotice: pageEngine.endedNotice

    ContainedPageEngine {
        id: pageEngine
        view: root
    }
    // Nothing a page offers is ever saved.
    Connections {
        target: pageEngine.profile
        function onDownloadRequested(download) {
            download.cancel()
        }
    }

    enabled: false
    profile: pageEngine.profile
    backgroundColor: showsVideo ? "black" : "transparent"
    // A video page's sound is off whatever the page does.
    audioMuted: showsVideo

    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false
    settings.playbackRequiresUserGesture: false
    settings.javascriptCanOpenWindows: false
    settings.javascriptCanAccessClipboard: false
    settings.javascriptCanPaste: false
    settings.allowWindowActivationFromJavaScript: false
    settings.allowRunningInsecureContent: false
    settings.allowGeolocationOnInsecureOrigins: false
    settings.pluginsEnabled: false
    settings.pdfViewerEnabled: false
    settings.screenCaptureEnabled: false
    settings.fullScreenSupportEnabled: false
    settings.hyperlinkAuditingEnabled: false
    settings.dnsPrefetchEnabled: false
    settings.errorPageEnabled: false
    settings.focusOnNavigationEnabled: false
    settings.showScrollBars: false
    settings.unknownUrlSchemePolicy: WebEngineSettings.DisallowUnknownUrlSchemes

    onAddressChanged: load()
    onShowsVideoChanged: load()
    Component.onCompleted: load()

    function load() {
        loadedAddress = ""
        failedAddress = ""
        if (!pageEngine.allows(address)) {
            failedAddress = address
            url = "about:blank"
        } else if (showsVideo) {
            loadHtml(pageEngine.videoPage(address), address)
        } else {
            url = address
        }
    }

    onNavigationRequested: request => pageEngine.handleNavigation(request, root.address,
                                                                  root.showsVideo)
    onNewWindowRequested: request => pageEngine.handleNewWindow(request)
    onFeaturePermissionRequested: (securityOrigin, feature) => {
        Qt.callLater(() => root.grantFeaturePermission(securityOrigin, feature, false))
    }
    onLoadingChanged: loadingInfo => {
        if (loadingInfo.status === WebEngineView.LoadSucceededStatus
                && loadingInfo.url.toString() !== "about:blank")
            loadedAddress = root.address
        else if (loadingInfo.status === WebEngineView.LoadFailedStatus
                 && loadingInfo.url.toString() !== "about:blank")
            failedAddress = root.address
    }
    onContextMenuRequested: request => {
        request.accepted = true
    }
    onFileSystemAccessRequested: request => request.reject()
    onRegisterProtocolHandlerRequested: request => request.reject()
    onFullScreenRequested: request => request.reject()
    onAuthenticationDialogRequested: request => {
        request.accepted = true
        request.dialogReject()
    }
}
