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

    onItemsChanged: updateRows()
    onAvailableWidthChanged: updateRows()
    Component.onCompleted: updateRows()

    // Rows that stay the same keep their cards (and their pictures and videos): only the rows
    // from the first that changed are made again, as when a page is appended.
    function updateRows() {
        const rows = HomeLearnLayout.rows(root.items, root.availableWidth)
        let same = 0
        while (same < rows.length && same < rowModel.count
               && rowModel.get(same).key === rows[same].key)
            ++same
        if (rowModel.count > same)
            rowModel.remove(same, rowModel.count - same)
        for (let index = same; index < rows.length; ++index)
            rowModel.append(rows[index])
    }

    ListModel {
        id: rowModel
    }

    Repeater {
        model: rowModel

        delegate: Grid {
            id: row
            required property int first
            required property int second
            required property bool isPair
            readonly property var firstItem: root.items[first]
            readonly property var secondItem: second >= 0 ? root.items[second] : null
            readonly property real cardWidth: isPair && root.sideBySide ? root.halfWidth
                                                                        : root.availableWidth
            columns: isPair && root.sideBySide ? 2 : 1
            spacing: root.cardSpacing

            HomeLearnCard {
                item: row.firstItem
                availableWidth: row.cardWidth
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
                isPlaybackAllowed: root.isPlaybackAllowed
                viewport: root.viewport
                onActivated: root.open(row.firstItem.id)
            }
            Loader {
                active: row.secondItem !== null
                visible: active
                sourceComponent: HomeLearnCard {
                    item: row.secondItem
                    availableWidth: row.cardWidth
                    primaryChromeColor: root.primaryChromeColor
                    isDarkInterface: root.isDarkInterface
                    isPlaybackAllowed: root.isPlaybackAllowed
                    viewport: root.viewport
                    onActivated: root.open(row.secondItem.id)
                }
            }
        }
    }
}
