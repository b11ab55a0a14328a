import QtQuick
import Sarn.Gallery

// The article's cover: its live page (an "html" cover), its looping video, its still picture,
// or its label, on the cover's backdrop.
Rectangle {
    id: root

    property var cover: ({})
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property bool isPlaybackAllowed: true
    property Item viewport: null

    // A live page that was refused or did not load gives way to the cover's other forms.
    readonly property string page: frame.isFailed ? "" : (cover.html || "")
    readonly property string video: cover.video || ""
    readonly property string still: cover.previewImage || ""

    objectName: "learnCoverDetail"
    color: Qt.rgba(0.25, 0.25, 0.20, 1)
    clip: true

    HomeLearnHTMLFrameSurface {
        id: frame
        anchors.fill: parent
        visible: root.page !== ""
        url: root.cover.html || ""
        cornerRadius: 0
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
    }
    Loader {
        anchors.fill: parent
        active: root.page === "" && root.video !== ""
        sourceComponent: HomeLearnVideoPreview {
            objectName: "learnCoverVideo"
            url: root.video
            isPlaybackAllowed: root.isPlaybackAllowed
            viewport: root.viewport
        }
    }
    HomeGalleryCoverSource {
        id: source
        address: root.page === "" && root.video === "" ? root.still : ""
        cardSize: Qt.size(root.width, root.height)
    }
    HomeLearnSkeletonSurface {
        anchors.fill: parent
        cornerRadius: 0
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        visible: source.address !== "" && !source.failed && picture.status !== Image.Ready
    }
    Image {
        id: picture
        anchors.fill: parent
        source: source.source
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    Text {
        objectName: "learnCoverLabel"
        anchors.centerIn: parent
        visible: root.page === "" && root.video === "" && (root.still === "" || source.failed)
        textFormat: Text.PlainText
        text: root.cover.hasLabel ? root.cover.label : "LEARN"
        font.pixelSize: 32
        font.weight: Font.Black
        color: Qt.rgba(1, 1, 1, 0.72)
    }
}
