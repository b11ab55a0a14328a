import QtQuick
import Sarn.Learn
import QtQuick.Controls

// The home's Learn page: one rounded card showing the list's skeleton during the first load,
// the error or empty state with Retry, or the article cards with paging at their end; an opened
// article, or its skeleton while it loads, covers the list, which keeps its scroll position and
// pauses its videos meanwhile. An article that fails while cards are listed says so over them.
Item {
    id: root

    required property SarnLearnStore store
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    signal openLink(string url)

    readonly property real contentInset: 28
    readonly property real availableWidth: Math.max(1, width - 2 * contentInset)
    readonly property bool isArticleShowing: store.hasSelectedPost || store.hasLoadingDetailItem
    readonly property color surfaceColor: isDarkInterface ? Qt.rgba(0.03, 0.028, 0.032, 0.98)
                                                          : Qt.rgba(0.9450980392156862, 0.9450980392156862,
                                                                    0.9450980392156862, 1)
    readonly property string mode: store.itemCount > 0 ? "list"
                                   : store.errorMessage === ""
                                     && (store.isLoadingInitial || !store.hasCompletedInitialLoad)
                                     ? "skeleton" : store.errorMessage !== "" ? "error" : "empty"
    readonly property Flickable listFlickable: list

    objectName: "homeLearnPanel"

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: root.surfaceColor
        border.width: 1
        border.color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.11 : 0.08)
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop {
                position: 0
                color: Qt.tint(root.surfaceColor,
                               Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.035 : 0))
            }
            GradientStop { position: 0.5; color: root.surfaceColor }
            GradientStop {
                position: 1
                color: Qt.tint(root.surfaceColor, Qt.rgba(0, 0, 0, root.isDarkInterface ? 0.18 : 0))
            }
        }
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.margins: 1
        clip: true

        HomeLearnListSkeletonRows {
            x: root.contentInset
            y: root.contentInset
            visible: root.mode === "skeleton"
            availableWidth: root.availableWidth
            cardSpacing: root.contentInset
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
        }
        HomeLearnStateView {
            objectName: root.mode === "error" ? "learnErrorState" : "learnEmptyState"
            visible: root.mode === "error" || root.mode === "empty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 440)
            title: root.mode === "error" ? "Learn unavailable" : "No posts yet"
            message: root.mode === "error" ? root.store.errorMessage
                                           : "Published Articles will appear here as Learn posts."
            primaryChromeColor: root.primaryChromeColor
            onRetry: root.store.reload()
        }
        Flickable {
            id: list
            objectName: "learnCardList"
            anchors.fill: parent
            visible: root.mode === "list"
            opacity: root.isArticleShowing ? 0 : 1
            enabled: !root.isArticleShowing
            contentWidth: width
            contentHeight: listColumn.implicitHeight + root.contentInset * 2
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: listColumn
                x: root.contentInset
                y: root.contentInset
                width: root.availableWidth
                spacing: 0

                HomeLearnCardRows {
                    items: root.store.items
                    availableWidth: root.availableWidth
                    cardSpacing: root.contentInset
                    primaryChromeColor: root.primaryChromeColor
                    isDarkInterface: root.isDarkInterface
                    isPlaybackAllowed: !root.isArticleShowing && root.visible
                    viewport: list
                    onOpen: id => root.store.openPost(id)
                }
                Item {
                    width: parent.width
                    height: root.store.isLoadingPage ? 46
                            : root.store.nextPageFailed ? 64 : root.store.canLoadMore ? 24 : 0
                    BusyIndicator {
                        objectName: "learnPageProgress"
                        anchors.centerIn: parent
                        visible: root.store.isLoadingPage
                        running: visible
                        width: 24
                        height: 24
                    }
                    // The paging trigger: asks for the next page as soon as it is in the list.
                    Loader {
                        active: root.store.canLoadMore && !root.store.nextPageFailed
                        sourceComponent: Item {
                            Component.onCompleted: Qt.callLater(root.store.loadNextPage)
                        }
                    }
                    Button {
                        objectName: "learnLoadMoreButton"
                        anchors.centerIn: parent
                        visible: root.store.nextPageFailed && !root.store.isLoadingPage
                        text: qsTr("Load More")
                        onClicked: root.store.retryNextPage()
                    }
                }
            }
        }
        Rectangle {
            objectName: "learnArticleError"
            visible: root.mode === "list" && !root.isArticleShowing && root.store.errorMessage !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            width: Math.min(parent.width - 48, errorText.implicitWidth + 40)
            height: errorText.implicitHeight + 20
            radius: height / 2
            color: Qt.rgba(0.55, 0.12, 0.1, 0.92)
            Text {
                id: errorText
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 40)
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: root.store.errorMessage
                font.pixelSize: 13
                font.weight: Font.Medium
                color: "white"
            }
        }
        Rectangle {
            id: articleLayer
            anchors.fill: parent
            z: 2
            visible: opacity > 0
            opacity: root.mode === "list" && root.isArticleShowing ? 1 : 0
            color: root.surfaceColor
            Behavior on opacity {
                enabled: root.store.animatesDetailChange
                NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
            }

            Loader {
                anchors.fill: parent
                active: root.mode === "list" && root.store.hasSelectedPost
                focus: active
                sourceComponent: HomeLearnDetailView {
                    post: root.store.selectedPost
                    primaryChromeColor: root.primaryChromeColor
                    isDarkInterface: root.isDarkInterface
                    onBack: root.store.closeArticle()
                    onOpenLink: url => root.openLink(url)
                }
            }
            Loader {
                anchors.fill: parent
                active: root.mode === "list" && !root.store.hasSelectedPost
                        && root.store.hasLoadingDetailItem
                focus: active
                sourceComponent: HomeLearnArticleSkeletonView {
                    item: root.store.loadingDetailItem
                    primaryChromeColor: root.primaryChromeColor
                    isDarkInterface: root.isDarkInterface
                    onBack: root.store.closeArticle()
                }
            }
        }
    }
}
