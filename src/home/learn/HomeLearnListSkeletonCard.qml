import QtQuick

// One placeholder card in the shape of a card layout: "feature" (text over the media),
// "mediaTop" (media above the text) or "side" (text beside the media). Its text lines fit inside
// its height, so it never reaches into the next row.
Item {
    id: root

    property string variant: "feature"
    property real progress: 0
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true

    readonly property real w: width

    function clamp(value, low, high) {
        return Math.min(high, Math.max(low, value))
    }

    clip: true

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.035 : 0.03)
    }
    HomeLearnSkeletonBlock {
        x: root.variant === "side" ? root.width - width : 0
        width: root.variant === "side" ? root.clamp(0.36 * root.w, 190, 340) : root.width
        height: root.variant === "mediaTop" ? Math.min(root.height - lines.height,
                                                       Math.max(132, 0.58 * root.height))
                                            : root.height
        cornerRadius: root.variant === "feature" ? 18 : 0
        progress: root.progress
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
    }
    Rectangle {
        visible: root.variant === "feature"
        x: Math.max(12, 0.03 * root.w)
        y: root.height - height - Math.max(12, 0.028 * root.w)
        width: lines.width
        height: lines.height
        radius: 14
        color: Qt.rgba(0, 0, 0, 0.16)
    }
    Column {
        id: lines
        readonly property real d: root.variant === "feature" ? Math.min(root.w - 44, 400)
                                  : root.variant === "side" ? 0.58 * root.w : root.w
        readonly property real inset: root.variant === "feature" ? 18
                                      : root.clamp(0.055 * d, 16, 28)
        x: root.variant === "feature" ? Math.max(12, 0.03 * root.w) : 0
        y: root.variant === "feature" ? root.height - height - Math.max(12, 0.028 * root.w)
           : root.variant === "side" ? (root.height - height) / 2 : root.height - height
        topPadding: inset
        bottomPadding: inset
        leftPadding: inset
        rightPadding: inset
        spacing: d < 300 ? 8 : 10
        Repeater {
            model: [[0.18, 52, 76, 17, 8], [0.72, 150, 300, 16, 5], [0.52, 116, 240, 16, 5],
                    [0.78, 154, 320, 10, 4]]
            HomeLearnSkeletonBlock {
                required property var modelData
                width: root.clamp(modelData[0] * lines.d, modelData[1], modelData[2])
                height: modelData[3]
                cornerRadius: modelData[4]
                progress: root.progress
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
            }
        }
    }
}
