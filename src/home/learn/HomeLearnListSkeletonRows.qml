import QtQuick

// The card list's placeholder during the first load: a feature card, then two stacked cards
// (one on a list narrower than 520), then a side card on a list 760 wide or more, else another
// stacked card; all sweep together.
Column {
    id: root

    property real availableWidth: 1
    property real cardSpacing: 28
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true

    readonly property real w: availableWidth
    readonly property real c: (w - cardSpacing) / 2

    function clamp(value, low, high) {
        return Math.min(high, Math.max(low, value))
    }

    objectName: "learnListSkeleton"
    width: w
    spacing: cardSpacing

    HomeLearnShimmer {
        id: shimmer
        visible: root.visible
        width: 0
        height: 0
    }
    HomeLearnListSkeletonCard {
        variant: "feature"
        width: root.w
        height: root.clamp(0.48 * root.w, 240, 430)
        progress: shimmer.progress
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
    }
    Row {
        spacing: root.cardSpacing
        readonly property real first: root.w >= 520 ? Math.min(330, Math.max(224, 0.78 * root.c))
                                                    : root.clamp(0.78 * root.w, 224, 330)
        HomeLearnListSkeletonCard {
            variant: "mediaTop"
            width: root.w >= 520 ? Math.max(1, root.c) : root.w
            height: parent.first
            progress: shimmer.progress
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
        }
        HomeLearnListSkeletonCard {
            visible: root.w >= 520
            variant: "mediaTop"
            width: Math.max(1, root.c)
            height: parent.first * 0.94
            progress: shimmer.progress
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
        }
    }
    HomeLearnListSkeletonCard {
        variant: root.w >= 760 ? "side" : "mediaTop"
        width: root.w
        height: root.w >= 760 ? root.clamp(0.34 * root.w, 196, 260)
                              : 0.9 * root.clamp(0.78 * (root.w < 520 ? root.w : root.c), 224, 330)
        progress: shimmer.progress
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
    }
}
