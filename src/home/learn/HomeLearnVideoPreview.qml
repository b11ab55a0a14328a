import QtQuick
import Sarn.Renderer

// A silent video that repeats without end, filling its box. It plays only while playback is
// allowed, the window shows, the box is more than 1 × 1 and at least 34 % of it is on screen in
// its scrolling view; otherwise it is paused. The video is a web address the service chose,
// shown contained as a tool is, muted, with no controls.
Rectangle {
    id: root

    property url url
    property bool isPlaybackAllowed: true
    // The scrolling view whose visible part counts; none: the box's parent chain decides.
    property Item viewport: null
    readonly property bool shouldPlay: isPlaybackAllowed && visible && Window.window !== null
                                       && Window.window.visibility !== Window.Minimized
                                       && Window.window.visibility !== Window.Hidden
                                       && width > 1 && height > 1 && visibleRatio >= 0.34
    readonly property real visibleRatio: {
        if (!viewport)
            return 1
        // Bound to the viewport's scroll and size, so a scroll step looks again.
        const unused = [viewport.contentY, viewport.contentX, viewport.width, viewport.height, y,
                        height]
        const box = root.mapToItem(viewport, 0, 0, width, height)
        const left = Math.max(0, box.x), top = Math.max(0, box.y)
        const right = Math.min(viewport.width, box.x + box.width)
        const bottom = Math.min(viewport.height, box.y + box.height)
        if (right <= left || bottom <= top || width * height <= 0)
            return 0
        return Math.min(1, (right - left) * (bottom - top) / (width * height))
    }
    // What the video's page says: "paused", or "playing" and how far it has played.
    readonly property Item webPage: page.item ? page.item.page : null
    readonly property bool isLoaded: webPage !== null && webPage.isLoaded
    readonly property string pageState: webPage ? webPage.title : ""
    readonly property bool isPlaying: pageState.startsWith("playing")
    readonly property real playedSeconds: isPlaying ? Number(pageState.substring(8)) : 0

    color: "black"
    clip: true

    onShouldPlayChanged: updatePlayback()
    onIsLoadedChanged: updatePlayback()

    // Told again at every change of the rule and twice a second while it should play, in case
    // the page was not ready for the first word.
    function updatePlayback() {
        if (!isLoaded)
            return
        // A video the page cannot play is simply not played.
        webPage.runJavaScript(shouldPlay ? "document.querySelector('video').play().catch(() => {})"
                                         : "document.querySelector('video').pause()")
    }

    Timer {
        interval: 500
        repeat: true
        running: root.shouldPlay && !root.isPlaying && root.isLoaded
        onTriggered: root.updatePlayback()
    }
    Loader {
        id: page
        anchors.fill: parent
        active: root.url.toString() !== ""
        sourceComponent: ContainedPageHost {
            pageObjectName: "learnVideoPage"
            showsVideo: true
            address: root.url
        }
    }
}
