import QtQuick
import Sarn.Renderer

// A web page the service chose, contained as a tool is (ContainedWebPage), over a sweeping
// placeholder that fades out once the page has loaded. It takes no input. The page is made only
// while the frame is near the view, so an article of many embeds holds few renderers.
Item {
    id: root

    property url url
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property real cornerRadius: 12
    // Whether the page may exist now (the article view says when it is near).
    property bool isNearView: true
    readonly property bool isLoaded: page.item !== null && page.item.page !== null
                                     && page.item.page.isLoaded
    // The page was refused or did not load: the one who shows the frame shows a stand-in.
    readonly property bool isFailed: page.item !== null && page.item.page !== null
                                     && page.item.page.hasFailed

    HomeLearnSkeletonSurface {
        anchors.fill: parent
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        cornerRadius: root.cornerRadius
        opacity: root.isLoaded || root.isFailed ? 0 : 1
        Behavior on opacity {
            enabled: root.isLoaded || root.isFailed
            NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
        }
    }
    Loader {
        id: page
        anchors.fill: parent
        active: root.isNearView && root.url.toString() !== ""
        sourceComponent: ContainedPageHost {
            pageObjectName: "learnEmbeddedPage"
            address: root.url
        }
    }
}
