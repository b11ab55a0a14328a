import QtQuick
import Sarn.Gallery

// A card's or cover's media: the looping video of a "video" cover, else its still picture
// (a sweeping placeholder while it loads), else the label cover, on the media base colour.
Item {
    id: root

    property var cover: ({})
    property real basis: width
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property bool isPlaybackAllowed: true
    property Item viewport: null
    // Only the layout a card shows fetches its media.
    property bool active: true
    property real labelSize: Math.min(26, Math.max(18, 0.07 * basis))

    readonly property string video: cover.video || ""
    readonly property string still: cover.previewImage || ""

    clip: true

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0.82, 0.82, 0.80, 1)
    }
    Loader {
        anchors.fill: parent
        active: root.active && root.video !== ""
        sourceComponent: HomeLearnVideoPreview {
            objectName: "learnVideoPreview"
            url: root.video
            isPlaybackAllowed: root.isPlaybackAllowed
            viewport: root.viewport
        }
    }
    HomeGalleryCoverSource {
        id: source
        address: root.active && root.video === "" ? root.still : ""
        cardSize: Qt.size(root.width, root.height)
    }
    Item {
        anchors.fill: parent
        visible: root.video === ""

        HomeLearnSkeletonSurface {
            anchors.fill: parent
            cornerRadius: 0
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            visible: root.still !== "" && !source.failed && picture.status !== Image.Ready
        }
        Image {
            id: picture
            objectName: "learnCoverImage"
            anchors.fill: parent
            source: source.source
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            smooth: true
        }
        Rectangle {
            objectName: "learnLabelCover"
            anchors.fill: parent
            visible: root.still === "" || source.failed
            color: Qt.rgba(0.18, 0.18, 0.19, 1)
            Text {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: root.cover.hasLabel ? root.cover.label : "LEARN"
                font.pixelSize: root.labelSize
                font.weight: Font.Black
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(root.labelSize * 0.62)
                elide: Text.ElideRight
                color: Qt.rgba(1, 1, 1, 0.72)
            }
        }
    }
}
