import QtQuick
import Sarn.Renderer

// A web page the service chose, contained as a tool is (ContainedWebPage), over a sweeping
// placeholder that fades out once the page has loaded. It takes no input. The page is made only
// while the frame is near the view, so an article of many embeds holds few renderers. A page
// ended for its memory or for not answering says so in its place, and is not made again.
Item {
    id: root

    property url url
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property real cornerRadius: 12
    // Whether the page may exist now (the article view says when it is near).
    property bool isNearView: true
    readonly property bool isLoaded: page.item !== null && page.item.page !== null
                                     && page.item.page.isLoaded && endedNotice === ""
    property string endedNotice
    // The page was refused or did not load: the one who shows the frame shows a stand-in.
    readonly property bool isFailed: page.item !== null && page.item.page !== null
                                     && page.item.page.hasFailed

    HomeLearnSkeletonSurface {
        anchors.fill: parent
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        cornerRadius: root.cornerRadius
        // No page is coming once one was ended: its notice stands alone.
        visible: root.endedNotice === ""
        opacity: root.isLoaded || root.isFailed ? 0 : 1
        Behavior on opacity {
            enabled: root.isLoaded || root.isFailed
            NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
        }
    }
    Loader {
        id: page
        anchors.fill: parent
        active: root.isNearView && root.url.toString() !== "" && root.endedNotice === ""
        sourceComponent: ContainedPageHost {
            pageObjectName: "learnEmbeddedPage"
            address: root.url
        }
    }
    Connections {
        target: page.item ? page.item.page : null
        // Later, not in the page's own signal: the notice lets the page go.
        function onEndedNoticeChanged() {
            const notice = page.item.page.endedNotice
            Qt.callLater(() => { root.endedNotice = notice })
        }
    }
    Text {
        objectName: "learnEmbedEndedNotice"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: root.endedNotice !== ""
        textFormat: Text.PlainText
        text: root.endedNotice
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.72) : Qt.rgba(0, 0, 0, 0.72)
        font.pixelSize: 13
    }
}
