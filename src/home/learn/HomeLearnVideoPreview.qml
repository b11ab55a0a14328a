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
    readonly property bool isPlaying: playing
    property bool playing: false

    color: "black"
    clip: true

    onShouldPlayChanged: updatePlayback()

    function updatePlayback() {
        if (!page.item || !page.item.isLoaded)
            return
        const play = shouldPlay
        page.item.runJavaScript(
            "(function(){var v=document.querySelector('video');if(!v)return false;"
            + "v.muted=true;v.loop=true;v.controls=false;v.style.objectFit='cover';"
            + "v.style.width='100%';v.style.height='100%';"
            + "document.body.style.margin='0';document.body.style.background='black';"
            + (play ? "v.play();" : "v.pause();") + "return !v.paused;})()",
            result => root.playing = result === true && play)
    }

    Loader {
        id: page
        anchors.fill: parent
        active: root.url.toString() !== ""
        sourceComponent: ContainedWebPage {
            objectName: "learnVideoPage"
            address: root.url
            audioMuted: true
            backgroundColor: "black"
            onIsLoadedChanged: root.updatePlayback()
        }
    }
}
