import QtQuick
import Sarn.Chrome
import Sarn.Gallery

// A picture box 340 high: the picture at `urlString` (http(s) only, decoded off the GUI thread
// by the gallery's cover loader), a sweeping placeholder while it loads, the "photo" symbol when
// there is none or it fails, and an optional badge in the top-leading corner.
Item {
    id: root

    property string urlString
    property string alt
    property string badge
    property bool hasBadge: badge !== ""

    readonly property bool isLoaded: picture.status === Image.Ready
    readonly property bool isFailed: source.failed

    implicitHeight: 340
    Accessible.role: Accessible.Graphic
    Accessible.name: alt !== "" ? alt : "Learn image"

    HomeGalleryCoverSource {
        id: source
        address: root.urlString
        cardSize: Qt.size(root.width, root.height)
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 12
        color: Qt.rgba(1, 1, 1, 0.08)
        clip: true

        HomeLearnSkeletonSurface {
            anchors.fill: parent
            cornerRadius: 0
            visible: !root.isLoaded && !root.isFailed
        }
        Image {
            id: picture
            objectName: "learnRemoteImage"
            anchors.fill: parent
            source: source.source
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            smooth: true
        }
        SymbolImage {
            objectName: "learnImagePlaceholder"
            visible: root.isFailed
            name: "photo"
            size: 30
            color: Qt.rgba(1, 1, 1, 0.42)
        }
    }
    Rectangle {
        objectName: "learnImageBadge"
        visible: root.hasBadge
        x: 14
        y: 14
        height: 26
        width: badgeText.implicitWidth + 20
        radius: 13
        color: Qt.rgba(0, 0, 0, 0.34)
        Text {
            id: badgeText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.badge.toUpperCase()
            font.pixelSize: 11
            font.weight: Font.Black
            color: Qt.rgba(1, 1, 1, 0.9)
        }
    }
}
