import QtQuick
import QtQuick.Controls

// One article card: the summary's cover, category, title and description in one of three
// layouts (text over the media, media over the text, text beside the media) by its variant and
// width; it lifts under the pointer and shrinks a little while pressed. Texts are the service's,
// shown as plain text.
Item {
    id: root

    required property var item
    property real availableWidth: width
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property bool isPlaybackAllowed: true
    property Item viewport: null
    signal activated()

    readonly property real w: availableWidth
    readonly property string variant: item.variant || ""
    readonly property string layoutKind: variant === "sideMedia" && w >= 760 ? "side"
                                         : variant === "featureOverlay" ? "overlay" : "stacked"
    readonly property bool sideFlag: variant === "sideMedia"
    readonly property real inset: clamp(0.055 * w, 16, 30)
    readonly property real spacing: w < 300 ? 7 : 10
    readonly property bool isHovering: hover.hovered
    readonly property bool isPressed: tap.pressed

    function clamp(value, low, high) {
        return Math.min(high, Math.max(low, value))
    }

    objectName: "learnCard"
    width: availableWidth
    implicitHeight: layoutKind === "side" ? Math.max(clamp(0.34 * w, 196, 260), sideText.implicitHeight)
                    : layoutKind === "overlay" ? clamp(0.48 * w, 240, 430)
                    : clamp(0.48 * w, 136, 220) + Math.max(clamp(0.27 * w, 112, 138),
                                                           stackedText.implicitHeight)
    height: implicitHeight
    scale: (isHovering ? 1.006 : 1) * (isPressed ? 0.988 : 1)
    Behavior on scale {
        SpringAnimation { spring: 5; damping: 0.5; epsilon: 0.001 }
    }
    Accessible.role: Accessible.Button
    Accessible.name: item.title
    ToolTip.text: item.title
    ToolTip.visible: isHovering && enabled
    ToolTip.delay: 800

    Rectangle {
        id: shadow
        anchors.fill: parent
        anchors.topMargin: root.isHovering ? 12 : 7
        anchors.bottomMargin: -(root.isHovering ? 12 : 7)
        radius: 18
        color: Qt.rgba(0, 0, 0, root.isHovering ? 0.2 : 0.12)
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 18
        color: Qt.rgba(0.16, 0.16, 0.17, 1)
        clip: true

        // Side layout: text on the leading side, media on the trailing side.
        Row {
            visible: root.layoutKind === "side"
            anchors.fill: parent
            HomeLearnCardText {
                id: sideText
                width: parent.width - sideMedia.width
                height: parent.height
                item: root.item
                basis: root.w
                inset: root.inset
                spacing: root.spacing
                showsChip: true
                compact: false
                centersVertically: true
            }
            HomeLearnCardMedia {
                id: sideMedia
                width: root.clamp(0.5 * root.w, 260, 480)
                height: parent.height
                cover: root.item.cover
                basis: root.w
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
                isPlaybackAllowed: root.isPlaybackAllowed && root.layoutKind === "side"
                viewport: root.viewport
                active: root.layoutKind === "side"
            }
        }
        // Overlay layout: the text on a panel over the media's bottom-leading corner.
        Item {
            visible: root.layoutKind === "overlay"
            anchors.fill: parent
            HomeLearnCardMedia {
                anchors.fill: parent
                cover: root.item.cover
                basis: root.w
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
                isPlaybackAllowed: root.isPlaybackAllowed && root.layoutKind === "overlay"
                viewport: root.viewport
                active: root.layoutKind === "overlay"
            }
            Rectangle {
                x: root.clamp(0.03 * root.w, 12, 22)
                width: root.clamp(root.w - 2 * x, 180, 400)
                height: overlayText.implicitHeight
                anchors.bottom: parent.bottom
                anchors.bottomMargin: root.clamp(0.028 * root.w, 12, 20)
                radius: root.w < 300 ? 10 : 14
                color: Qt.rgba(0.1, 0.1, 0.11, 0.72)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.08)
                HomeLearnCardText {
                    id: overlayText
                    width: parent.width
                    item: root.item
                    basis: root.w
                    inset: root.inset
                    spacing: root.spacing
                    showsChip: true
                    compact: false
                }
            }
        }
        // Stacked layout: media above, text below.
        Column {
            visible: root.layoutKind === "stacked"
            width: parent.width
            HomeLearnCardMedia {
                id: stackedMedia
                width: parent.width
                height: root.clamp(0.48 * root.w, 136, 220)
                cover: root.item.cover
                basis: root.w
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
                isPlaybackAllowed: root.isPlaybackAllowed && root.layoutKind === "stacked"
                viewport: root.viewport
                active: root.layoutKind === "stacked"

                Rectangle {
                    visible: !root.sideFlag
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: root.clamp(0.2 * root.w, 64, 96)
                    gradient: Gradient {
                        GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0) }
                        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.38) }
                    }
                }
                HomeLearnCategoryChip {
                    visible: !root.sideFlag
                    onMedia: true
                    text: root.item.category
                    basis: root.w
                    x: root.clamp(0.045 * root.w, 12, 20)
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: x
                }
            }
            HomeLearnCardText {
                id: stackedText
                width: parent.width
                height: Math.max(root.clamp(0.27 * root.w, 112, 138), implicitHeight)
                item: root.item
                basis: root.w
                inset: root.inset
                spacing: root.spacing
                showsChip: root.sideFlag
                compact: true
            }
        }
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        onTapped: root.activated()
    }
}
