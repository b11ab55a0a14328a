import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Gallery
import Sarn.Home

// The home sidebar's navigation: Build a Tool, the Tool Gallery with its tags, My Sarns and
// Learn. One highlight travels between the rows as the selection moves.
Item {
    id: root

    required property HomeScreen home
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true

    readonly property int page: home.navigation.page
    readonly property SarnGalleryStore gallery: home.gallery
    readonly property Item selectedRow: {
        if (page === HomeNavigationModel.OpenCreate)
            return createRow
        if (page === HomeNavigationModel.MySarns)
            return mySarnsRow
        if (page === HomeNavigationModel.Learn)
            return learnRow
        if (root.home.isGalleryRowSelected(page, gallery.selectedTagSlug))
            return galleryRow
        for (let i = 0; i < tagRows.count; ++i) {
            const row = tagRows.itemAt(i)
            if (row && row.isSelected)
                return row
        }
        return null
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 96 + 116
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        // The travelling selection highlight, behind the rows.
        Rectangle {
            id: highlight
            objectName: "homeSidebarHighlight"
            x: 14
            // The row's place in the column, read property by property so it follows layout.
            y: {
                let offset = 96
                for (let item = root.selectedRow; item && item !== column; item = item.parent)
                    offset += item.y
                return offset
            }
            width: root.selectedRow ? root.selectedRow.width : 0
            height: 40
            radius: 8
            visible: root.selectedRow !== null
            color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.13 : 0.08)
            border.width: 1
            border.color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.07 : 0.055)
            Behavior on y {
                ChromeSpringAnimation {
                    spring: ChromeMetrics.pressSpring
                }
            }
        }

        Column {
            id: column
            x: 14
            y: 96
            width: root.width - 28
            spacing: 14

            HomeSidebarNavButton {
                id: createRow
                objectName: "homeNavCreate"
                width: parent.width
                title: "Build a Tool"
                systemImage: "sparkles"
                primaryChromeColor: root.primaryChromeColor
                isSelected: root.page === HomeNavigationModel.OpenCreate
                onClicked: root.home.selectPage(HomeNavigationModel.OpenCreate)
            }

            Column {
                width: parent.width
                HomeSidebarNavButton {
                    id: galleryRow
                    objectName: "homeNavGallery"
                    width: parent.width
                    title: "Tool Gallery"
                    systemImage: "wrench.and.screwdriver"
                    iconResourceName: "HomeAllToolsIcon"
                    hasCount: true
                    count: root.gallery.allToolsCountText
                    primaryChromeColor: root.primaryChromeColor
                    isSelected: root.home.isGalleryRowSelected(root.page, root.gallery.selectedTagSlug)
                    Accessible.description: root.home.navigation.isAllToolsExpanded ? "Expanded" : "Collapsed"
                    onClicked: root.home.toggleAllTools()
                }
                Column {
                    id: tagList
                    objectName: "homeTagList"
                    width: parent.width
                    topPadding: 5
                    spacing: 4
                    visible: root.home.navigation.isAllToolsExpanded
                    Repeater {
                        model: root.home.showsTagSkeleton(root.gallery.tags.length, root.gallery.isLoadingTags) ? 4 : 0
                        delegate: HomeSidebarTagSkeletonRow {
                            width: tagList.width
                            primaryChromeColor: root.primaryChromeColor
                        }
                    }
                    Repeater {
                        id: tagRows
                        model: root.gallery.tags
                        delegate: HomeSidebarNavButton {
                            required property var modelData
                            objectName: "homeTag-" + modelData.slug
                            width: tagList.width
                            title: modelData.label
                            hasCount: true
                            count: modelData.count
                            isIndented: true
                            primaryChromeColor: root.primaryChromeColor
                            isSelected: root.home.isTagRowSelected(root.page, root.gallery.selectedTagSlug, modelData.slug)
                            onClicked: root.home.selectTag(modelData.slug)
                        }
                    }
                }
            }

            HomeSidebarNavButton {
                id: mySarnsRow
                objectName: "homeNavMySarns"
                width: parent.width
                title: "My Sarns"
                systemImage: "icloud"
                hasCount: true
                count: root.home.mySarnsCountText
                primaryChromeColor: root.primaryChromeColor
                isSelected: root.page === HomeNavigationModel.MySarns
                onClicked: root.home.selectPage(HomeNavigationModel.MySarns)
            }
            HomeSidebarNavButton {
                id: learnRow
                objectName: "homeNavLearn"
                width: parent.width
                title: "Learn"
                systemImage: "book.closed"
                primaryChromeColor: root.primaryChromeColor
                isSelected: root.page === HomeNavigationModel.Learn
                onClicked: root.home.selectPage(HomeNavigationModel.Learn)
            }
        }
    }
}
