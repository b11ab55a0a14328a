import QtQuick

// An opened article: a scrolling reading column at most 680 wide (title, date and author, the
// cover, then the blocks in order) under a floating back button that glides to the page's edge
// once the reader has scrolled more than 10 points.
FocusScope {
    id: root

    property var post: ({})
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    signal back()
    signal openLink(string url)

    readonly property bool isArticleScrolled: scroller.contentY > 10
    readonly property real columnInset: Math.max(0, (width - Math.min(width, 736)) * 0.5) + 28
    readonly property Flickable flickable: scroller

    objectName: "learnDetailView"
    focus: true
    Keys.onEscapePressed: root.back()
    // The reader's keys scroll the article: a line with the arrows, a page with Page Up and Page
    // Down or Space (Shift+Space back), and Home and End to its ends.
    Keys.onPressed: event => {
        const line = 48
        const page = Math.max(line, scroller.height - line)
        let delta = 0
        switch (event.key) {
        case Qt.Key_Up: delta = -line; break
        case Qt.Key_Down: delta = line; break
        case Qt.Key_PageUp: delta = -page; break
        case Qt.Key_PageDown: delta = page; break
        case Qt.Key_Space: delta = event.modifiers & Qt.ShiftModifier ? -page : page; break
        case Qt.Key_Home: delta = -scroller.contentY; break
        case Qt.Key_End: delta = scroller.contentHeight; break
        default: return
        }
        event.accepted = true
        scroller.cancelFlick()
        const most = Math.max(0, scroller.contentHeight - scroller.height)
        scroller.contentY = Math.max(0, Math.min(most, scroller.contentY + delta))
    }
    // The opened article has the keyboard: a card's click takes no focus of its own.
    Component.onCompleted: forceActiveFocus()

    Flickable {
        id: scroller
        objectName: "learnDetailScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.y + column.implicitHeight + 80
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: root.columnInset
            y: 108
            width: Math.min(680, root.width - 56)
            spacing: 28

            HomeLearnArticleHeader {
                width: parent.width
                title: root.post.title || ""
                date: root.post.date || ""
                author: root.post.author || ""
                isDarkInterface: root.isDarkInterface
            }
            LearnCoverDetail {
                width: parent.width
                height: 340
                radius: 12
                cover: root.post.cover || ({})
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
                viewport: scroller
            }
            Column {
                width: parent.width
                spacing: 23
                Repeater {
                    model: root.post.blocks || []
                    HomeLearnBlockView {
                        required property var modelData
                        block: modelData
                        availableWidth: column.width
                        isDarkInterface: root.isDarkInterface
                        // Pages are made within a screen of the view, not all at once.
                        isNearView: {
                            const top = column.y + parent.y + y
                            return top + height > scroller.contentY - scroller.height
                                   && top < scroller.contentY + 2 * scroller.height
                        }
                        onOpenLink: url => root.openLink(url)
                    }
                }
            }
        }
    }
    HomeLearnFloatingBackButton {
        x: root.isArticleScrolled ? 24 : root.columnInset
        y: 26
        z: 2
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        onActivated: root.back()
        Behavior on x {
            SpringAnimation { spring: 4; damping: 0.6; epsilon: 0.25 }
        }
    }
}
