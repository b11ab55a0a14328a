import QtQuick

// A placeholder with its own sweep, for a picture, page or cover that loads.
HomeLearnSkeletonBlock {
    id: root

    objectName: "learnSkeletonSurface"
    progress: shimmer.progress

    HomeLearnShimmer {
        id: shimmer
        visible: root.visible
    }
}
