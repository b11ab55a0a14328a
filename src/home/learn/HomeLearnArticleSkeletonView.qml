import QtQuick

// An article while it loads: its title, date and author from the summary, then sweeping
// placeholders for the cover and the first paragraphs; the column fades in, rises and
// sharpens over 0.2 s each time it shows, under a back button that is there from the start.
FocusScope {
    id: root

    property var item: ({})
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    signal back()

    property bool didEnter: false
    readonly property real columnInset: Math.max(0, width - 736) / 2 + 28

    objectName: "learnArticleSkeleton"
    focus: true
    Keys.onEscapePressed: root.back()

    onVisibleChanged: enter()
    Component.onCompleted: enter()

    function enter() {
        didEnter = false
        if (visible)
            Qt.callLater(() => root.didEnter = true)
    }

    HomeLearnShimmer {
        id: shimmer
        visible: root.visible
    }
    Flickable {
        anchors.fill: parent
        contentHeight: column.y + column.implicitHeight + 80
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: root.columnInset
            y: 108 + (root.didEnter ? 0 : 8)
            width: Math.min(680, root.width - 56)
            spacing: 28
            opacity: root.didEnter ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

            HomeLearnArticleHeader {
                width: parent.width
                title: root.item.title || ""
                date: root.item.date || ""
                author: root.item.author || ""
                isDarkInterface: root.isDarkInterface
                titleOpacityFactor: 0.9
                ruleOpacityFactor: 0.78
            }
            HomeLearnSkeletonBlock {
                width: parent.width
                height: 340
                cornerRadius: 12
                progress: shimmer.progress
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
            }
            Column {
                width: parent.width
                spacing: 23
                Repeater {
                    model: [[0.96, 0.84, 0.62], "heading", [0.92, 0.88, 0.74, 0.48], "block",
                            [0.86, 0.78, 0.58]]
                    Item {
                        id: part
                        required property var modelData
                        readonly property real v: Math.min(680, column.width)
                        width: column.width
                        height: modelData === "heading" ? 38 : modelData === "block" ? 132
                                : lineColumn.implicitHeight
                        HomeLearnSkeletonBlock {
                            visible: part.modelData === "heading"
                            y: 10
                            width: Math.max(92, 0.54 * part.v)
                            height: 28
                            cornerRadius: 7
                            progress: shimmer.progress
                            primaryChromeColor: root.primaryChromeColor
                            isDarkInterface: root.isDarkInterface
                        }
                        HomeLearnSkeletonBlock {
                            visible: part.modelData === "block"
                            width: part.width
                            height: 132
                            cornerRadius: 14
                            progress: shimmer.progress
                            primaryChromeColor: root.primaryChromeColor
                            isDarkInterface: root.isDarkInterface
                        }
                        Column {
                            id: lineColumn
                            visible: Array.isArray(part.modelData)
                            spacing: 10
                            Repeater {
                                model: Array.isArray(part.modelData) ? part.modelData : []
                                HomeLearnSkeletonBlock {
                                    required property real modelData
                                    width: Math.max(44, modelData * part.v)
                                    height: 14
                                    cornerRadius: 5
                                    progress: shimmer.progress
                                    primaryChromeColor: root.primaryChromeColor
                                    isDarkInterface: root.isDarkInterface
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    HomeLearnFloatingBackButton {
        x: root.columnInset
        y: 26
        z: 2
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        onActivated: root.back()
    }
}
