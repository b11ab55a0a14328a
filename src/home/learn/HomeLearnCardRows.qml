import QtQuick
import Sarn.Learn

// The article cards in rows: a pair side by side on a list 520 wide or more, one above the other
// on a narrower one; every other summary alone across the list.
Column {
    id: root

    property var items: []
    property real availableWidth: 1
    property real cardSpacing: 28
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property bool isPlaybackAllowed: true
    property Item viewport: null
    signal open(string id)

    readonly property real halfWidth: Math.max(1, (availableWidth - cardSpacing) * 0.5)
    readonly property bool sideBySide: availableWidth >= 520

    width: availableWidth
    spacing: cardSpacing

    Repeater {
        model: HomeLearnLayout.rows(root.items, root.availableWidth)

        delegate: Grid {
            id: row
            required property var modelData
            readonly property var first: root.items[modelData.first]
            readonly property var second: modelData.second >= 0 ? root.items[modelData.second] : null
            readonly property real cardWidth: modelData.isPair && root.sideBySide ? root.halfWidth
                                                                                  : root.availableWidth
            columns: modelData.isPair && root.sideBySide ? 2 : 1
            spacing: root.cardSpacing

            HomeLearnCard {
                item: row.first
                availableWidth: row.cardWidth
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
                isPlaybackAllowed: root.isPlaybackAllowed
                viewport: root.viewport
                onActivated: root.open(row.first.id)
            }
            Loader {
                active: row.second !== null
                visible: active
                sourceComponent: HomeLearnCard {
                    item: row.second
                    availableWidth: row.cardWidth
                    primaryChromeColor: root.primaryChromeColor
                    isDarkInterface: root.isDarkInterface
                    isPlaybackAllowed: root.isPlaybackAllowed
                    viewport: root.viewport
                    onActivated: root.open(row.second.id)
                }
            }
        }
    }
}
