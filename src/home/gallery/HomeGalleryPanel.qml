import QtQuick
import Qt.labs.qmlmodels
import Sarn.Chrome
import Sarn.Gallery

// The rounded surface that shows one gallery list (or the cloud library, with its generation
// jobs) as a masonry of cards: the loading skeleton, the grid, the error state or the empty
// state, chosen from the store's state; the footer that asks for the next page. Only the cards
// near the viewport exist (the grid model's window). Whenever card frames change (a scroll, a
// resize, cards coming) every preview stops; 0.22 s after the last change the most visible
// video cards, six at most, play.
Item {
    id: root

    property SarnGalleryItemSource store: null
    // The cards' menu entries that can run (open, rename, ...); none: the cards have no menu.
    property var itemActions: null
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property string errorTitle: "Gallery unavailable"
    property string emptyTitle: "No Sarns yet"
    property string emptyMessage: "Nothing is published in this category."
    // False while the store's state is not the user's to see (nobody signed in to My Sarns): its
    // first load and its error are not shown, only what it lists, else the empty state.
    property bool showsStoreState: true
    // True: Retry is the page's (the retry signal), not a reload of the store.
    property bool handlesRetry: false
    readonly property real contentInset: 20
    property bool isGalleryScrolling: false
    // The items whose cards play their looping video now.
    property var activePreviewVideoIDs: []
    // The most cards that play at once.
    property int maxActivePreviewVideos: 6
    signal openItem(string itemID)
    signal itemAction(string itemID, string action)
    signal dismissJob(string jobID)
    signal retry()

    readonly property bool hasItems: store !== null && (store.itemCount > 0 || (store.jobCount || 0) > 0)
    readonly property bool showsSkeleton: store !== null && store.isAvailable && showsStoreState
                                          && store.isLoadingInitial && !hasItems
    readonly property string contentState: store === null || !store.isAvailable ? "unavailable"
                                         : showsSkeleton ? "skeleton"
                                         : hasItems ? "grid"
                                         : showsStoreState && store.errorMessage !== "" ? "error"
                                         : "empty"

    function framesChanged() {
        if (!isGalleryScrolling)
            isGalleryScrolling = true
        if (activePreviewVideoIDs.length > 0)
            activePreviewVideoIDs = []
        settle.restart()
    }
    function resetPreviews() {
        settle.stop()
        activePreviewVideoIDs = []
        isGalleryScrolling = false
    }

    // The panel's fill, which the cards' rounded corners show.
    readonly property color surfaceColor: isDarkInterface ? Qt.rgba(0.03, 0.028, 0.032, 0.97)
                                                          : Qt.rgba(0.945, 0.945, 0.945, 1)

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: root.surfaceColor
        border.width: 1
        border.color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.11 : 0.08)
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: 1
        clip: true

        HomeGallerySkeletonGrid {
            objectName: "gallerySkeleton"
            x: root.contentInset
            y: root.contentInset
            visible: root.contentState === "skeleton"
            availableWidth: Math.max(1, root.width - 2 * root.contentInset)
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
        }

        HomeGalleryStateView {
            objectName: "galleryStateView"
            anchors.fill: parent
            anchors.margins: 24
            visible: root.contentState === "error" || root.contentState === "empty"
                     || root.contentState === "unavailable"
            primaryChromeColor: root.primaryChromeColor
            title: root.contentState === "empty"
                   ? (root.store && root.store.selectedTagLabel ? root.store.selectedTagLabel : root.emptyTitle)
                   : root.errorTitle
            message: root.contentState === "unavailable" ? (root.store ? root.store.unavailableReason : "")
                   : root.contentState === "error" ? root.store.errorMessage
                   : root.emptyMessage
            systemName: root.contentState === "empty" ? "square.grid.2x2" : "exclamationmark.triangle.fill"
            canRetry: root.contentState !== "unavailable"
            onRetry: root.handlesRetry ? root.retry() : root.store.reload()
        }

        Flickable {
            id: grid
            objectName: "galleryGrid"
            anchors.fill: parent
            visible: root.contentState === "grid"
            contentWidth: width
            contentHeight: gridModel.contentHeight + 2 * root.contentInset + footer.height
            boundsBehavior: Flickable.StopAtBounds
            // Scrolls the least that shows the whole span (a card the keyboard reached), with
            // the inset around it.
            function reveal(top, height) {
                const inset = root.contentInset
                const highest = Math.max(0, contentHeight - grid.height)
                if (top - inset < contentY)
                    contentY = Math.max(0, top - inset)
                else if (top + height + inset > contentY + grid.height)
                    contentY = Math.min(highest, top + height + inset - grid.height)
            }
            onContentYChanged: {
                // Told, not bound: a page the window asks for moves the content under it.
                gridModel.viewportY = contentY - root.contentInset
                root.framesChanged()
            }
            onWidthChanged: root.framesChanged()
            onHeightChanged: root.framesChanged()
            // Also when the whole panel comes or goes.
            onVisibleChanged: visible ? root.framesChanged() : root.resetPreviews()

            HomeGalleryGridModel {
                id: gridModel
                objectName: "galleryGridModel"
                store: root.store
                availableWidth: Math.max(1, root.width - 2 * root.contentInset)
                viewportY: -root.contentInset
                viewportHeight: grid.height
                onContentHeightChanged: root.framesChanged()
            }

            Repeater {
                model: gridModel
                delegate: DelegateChooser {
                    role: "isJob"
                    DelegateChoice {
                        roleValue: true
                        delegate: HomeGenerationJobCard {
                            required property string itemID
                            required property string jobStage
                            required property bool jobFailed
                            required property string jobFailureReason
                            required property double jobStartMs
                            required property rect frame
                            objectName: "generationJobCard-" + itemID
                            x: root.contentInset + frame.x
                            y: root.contentInset + frame.y
                            width: frame.width
                            height: frame.height
                            jobID: itemID
                            stage: jobStage
                            failed: jobFailed
                            failureReason: jobFailureReason
                            startMs: jobStartMs
                            texts: gridModel
                            isDarkInterface: root.isDarkInterface
                            surroundColor: root.surfaceColor
                            canDismiss: root.itemActions !== null
                            onDismissed: root.dismissJob(itemID)
                        }
                    }
                    DelegateChoice {
                        delegate: HomeGalleryCard {
                            objectName: "galleryCard-" + itemID
                            x: root.contentInset + frame.x
                            y: root.contentInset + frame.y
                            width: frame.width
                            height: frame.height
                            isDownloading: root.store !== null && root.store.downloadingItemID === itemID
                            isGalleryScrolling: root.isGalleryScrolling
                            shouldPlayVideo: root.activePreviewVideoIDs.indexOf(itemID) >= 0
                            isDarkInterface: root.isDarkInterface
                            surroundColor: root.surfaceColor
                            itemActions: root.itemActions
                            onActivated: root.openItem(itemID)
                            onItemAction: action => root.itemAction(itemID, action)
                            onActiveFocusChanged: {
                                if (activeFocus)
                                    grid.reveal(y, height)
                            }
                        }
                    }
                }
            }

            Item {
                id: footer
                y: gridModel.contentHeight + 2 * root.contentInset
                width: grid.width
                height: root.store && root.store.isLoadingPage ? 54 : (root.store && root.store.canLoadMore ? 24 : 0)
                Row {
                    objectName: "galleryPageLoading"
                    anchors.centerIn: parent
                    spacing: 8
                    visible: root.store !== null && root.store.isLoadingPage
                    Repeater {
                        model: 3
                        delegate: Rectangle {
                            required property int index
                            width: 10
                            height: 10
                            radius: 5
                            color: Qt.alpha(root.primaryChromeColor, 0.7)
                            SequentialAnimation on y {
                                loops: Animation.Infinite
                                running: parent.visible
                                PauseAnimation { duration: index * 120 }
                                NumberAnimation { from: 0; to: -8; duration: 300; easing.type: Easing.OutQuad }
                                NumberAnimation { from: -8; to: 0; duration: 300; easing.type: Easing.InQuad }
                            }
                        }
                    }
                }
            }
        }
    }

    HomeGalleryWheelGlide {
        anchors.fill: body
        flickable: grid
        enabled: grid.visible
    }

    // Card frames moved less than 0.22 s ago: hover and the previews wait until they settle.
    Timer {
        id: settle
        interval: 220
        onTriggered: {
            if (grid.visible) {
                const chosen = gridModel.previewVideoIDs(root.contentInset, grid.width,
                                                         root.maxActivePreviewVideos)
                if (chosen.join("\n") !== root.activePreviewVideoIDs.join("\n"))
                    root.activePreviewVideoIDs = chosen
            }
            root.isGalleryScrolling = false
        }
    }

    // A new list starts at its top.
    Connections {
        target: root.store
        ignoreUnknownSignals: true
        function onSelectionChanged() {
            grid.contentY = 0
        }
    }
}
