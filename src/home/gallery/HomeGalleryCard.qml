import QtQuick
import Sarn.Chrome
import Sarn.Gallery

// One card of the gallery grid: the cover (decoded off the GUI thread at the card's size, over
// its placeholder), its looping video over the cover while the panel lets it play or it is
// hovered (shown once its first picture was drawn, fading in), the hover caption with title,
// author and tags, the play button, and a press that opens the item. Hover counts only 0.1 s
// after the pointer came in and never while the grid scrolls; scrolling, leaving, a new item or
// the card going away reset it. Tab reaches it and Return opens it. Every text is the service's
// and shown as plain text.
Item {
    id: root

    // The grid model's roles for this card.
    required property string itemID
    required property string title
    required property string authorName
    required property string coverURL
    required property string coverVideoURL
    required property string blurSource
    required property var tagLabels
    required property rect frame
    property bool isDownloading: false
    property bool isGalleryScrolling: false
    // The panel chose this card to play its video.
    property bool shouldPlayVideo: false
    property bool isDarkInterface: true
    // The panel's colour around the card, which its rounded corners show.
    property color surroundColor: isDarkInterface ? "black" : "white"
    // The cloud library's item menu; absent in the public gallery.
    property var itemActions: null
    signal activated()
    signal itemAction(string action)
    required property bool isNew
    required property string publicURL

    property bool isPointerInside: false
    property bool isHovering: false
    property bool isPressing: false
    readonly property bool hoverActive: isHovering && !isGalleryScrolling
    readonly property bool showsPlay: hoverActive || isDownloading
    readonly property bool showsVideo: (shouldPlayVideo || hoverActive) && coverVideoURL !== ""
    // The video layer drew its first picture; it stays hidden until then.
    property bool isVideoReady: false
    // A layer that comes or goes, or another item's, starts hidden again.
    onShowsVideoChanged: isVideoReady = false

    function resetHover() {
        hoverCommit.stop()
        isHovering = false
    }

    onIsGalleryScrollingChanged: {
        hoverCommit.stop()
        if (isGalleryScrolling)
            isHovering = false
        else if (isPointerInside)
            hoverCommit.restart()
    }
    onItemIDChanged: {
        hoverCommit.stop()
        isVideoReady = false
        isPointerInside = false
        isHovering = false
    }
    Component.onDestruction: hoverCommit.stop()

    Timer {
        id: hoverCommit
        interval: 100
        onTriggered: {
            if (root.isPointerInside && !root.isGalleryScrolling)
                root.isHovering = true
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: root.open()
    // Tab reaches the card and Return, Enter or Space opens it, as a click does.
    activeFocusOnTab: true
    Keys.onReturnPressed: root.open()
    Keys.onEnterPressed: root.open()
    Keys.onSpacePressed: root.open()

    function open() {
        if (!root.isDownloading)
            root.activated()
    }
    scale: isPressing ? 0.992 : 1
    Behavior on scale {
        ChromeSpringAnimation {
            spring: ChromeMetrics.pressSpring
        }
    }

    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 12
        color: "transparent"
        clip: true
        layer.enabled: true
        layer.smooth: true

        HomeGalleryCoverSource {
            id: cover
            address: root.coverURL
            cardSize: Qt.size(root.width, root.height)
        }
        HomeGalleryCoverPlaceholder {
            objectName: "galleryCoverPlaceholder"
            anchors.fill: parent
            blurSource: root.blurSource
            hasCover: cover.source.toString() !== "" || root.coverURL !== ""
            isDarkInterface: root.isDarkInterface
        }
        Image {
            objectName: "galleryCoverImage"
            anchors.fill: parent
            source: cover.source
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            smooth: true
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 160 } }
        }
        Loader {
            anchors.fill: parent
            active: root.showsVideo
            opacity: root.isVideoReady ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
            sourceComponent: HomeGalleryLoopingVideoView {
                objectName: "galleryCardVideo"
                url: root.coverVideoURL
                posterURL: root.coverURL
                cornerRadius: 12
                onReady: root.isVideoReady = true
            }
        }
        Rectangle {
            anchors.fill: parent
            opacity: root.hoverActive ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0) }
                GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.24) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.66) }
            }
        }
        Rectangle {
            anchors.fill: parent
            color: "black"
            opacity: root.isDownloading ? 0.1 : 0
        }
        HomeGalleryPlayButton {
            anchors.centerIn: parent
            width: 96
            height: 96
            isHovering: root.showsPlay
            isPressing: root.isPressing
            isLoading: root.isDownloading
            opacity: root.showsPlay ? 1 : 0
            scale: root.showsPlay ? 1 : 0.82
            Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        }
        Column {
            objectName: "galleryCardCaption"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 12
            spacing: 8
            visible: opacity > 0
            opacity: root.hoverActive ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Text {
                width: parent.width
                visible: root.authorName !== ""
                textFormat: Text.PlainText
                text: root.authorName
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.64)
                elide: Text.ElideRight
            }
            Text {
                objectName: "galleryCardTitle"
                width: parent.width
                textFormat: Text.PlainText
                text: root.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.94)
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            HomeGalleryTagRow {
                labels: root.tagLabels
            }
        }
        // Every layer above is clipped square: the corners are rounded over them all.
        RoundedCorners {
            objectName: "galleryCardCorners"
            anchors.fill: parent
            radius: 12
            color: root.surroundColor
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.07)
        }
    }

    // Outside the card, on the panel, so it shows over any cover.
    Rectangle {
        objectName: "galleryCardFocusRing"
        anchors.fill: parent
        anchors.margins: -4
        radius: 16
        color: "transparent"
        border.width: 2
        border.color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.86) : Qt.rgba(0, 0, 0, 0.74)
        visible: root.activeFocus
    }

    MouseArea {
        id: pointer
        objectName: "galleryCardArea"
        anchors.fill: parent
        hoverEnabled: true
        enabled: !root.isDownloading
        cursorShape: Qt.PointingHandCursor
        onEntered: {
            root.isPointerInside = true
            if (!root.isGalleryScrolling)
                hoverCommit.restart()
        }
        onExited: {
            root.isPointerInside = false
            root.resetHover()
        }
        onPressed: root.isPressing = true
        onReleased: root.isPressing = false
        onCanceled: root.isPressing = false
        onClicked: root.open()
    }

    // A generated tool not opened yet.
    Rectangle {
        objectName: "galleryCardNewBadge"
        visible: root.isNew
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 10
        width: newLabel.implicitWidth + 16
        height: 22
        radius: 11
        color: Qt.rgba(1, 0.27, 0.1, 0.92)
        Text {
            id: newLabel
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: "NEW"
            font.pixelSize: 11
            font.weight: Font.Bold
            color: "white"
        }
    }

    // Made only where the card has actions: a menu per card would cost the public gallery's
    // scroll a frame's time for every few cards it brings in.
    Loader {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        active: root.itemActions !== null
        sourceComponent: HomeGalleryItemMenu {
            available: root.itemActions !== null ? root.itemActions : ({})
            hasPublicLink: root.publicURL !== ""
            onTriggered: action => root.itemAction(action)
        }
    }
}
