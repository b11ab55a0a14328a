import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The document's own asset card: the buttons that open the file panel for its mode, then an
// empty note, the image set's grid, or the one item with its name, size and play button.
Column {
    id: section

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property bool isExpanded

    readonly property SidebarMediaModel media: panelModel.media
    // See assetCardData for the names.
    readonly property var card: media.assetCard
    readonly property color ink: panelModel.primaryChromeColor
    readonly property bool isDark: panelModel.isDarkInterface

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(ink, opacity)
    }
    function pair(a, b) {
        return isDark ? a : b
    }

    spacing: 16
    topPadding: 2

    SidebarCardHeader {
        width: section.width
        panelModel: section.panelModel
        cardID: section.cardID
        title: section.title
        isExpanded: section.isExpanded
        badge: section.card.summary
        showsProgress: section.card.isLoading
    }

    SidebarCardBody {
        isExpanded: section.isExpanded

        Column {
            width: parent.width
            spacing: 14

            Row {
                id: buttons
                visible: section.card.buttons.length > 0
                width: parent.width
                spacing: 8
                enabled: !section.card.isLoading

                Repeater {
                    model: section.card.buttons

                    delegate: AssetModeButton {
                        required property var modelData
                        required property int index

                        objectName: "assetModeButton:" + index
                        width: (buttons.width - buttons.spacing * (section.card.buttons.length - 1))
                               / section.card.buttons.length
                        title: modelData.title
                        symbol: modelData.symbol
                        help: modelData.help
                        ink: section.ink
                        isDark: section.isDark
                        onClicked: section.media.pickAsset(modelData.mode, modelData.append)
                    }
                }
            }

            Loader {
                width: parent.width
                sourceComponent: {
                    switch (section.card.content) {
                    case "empty":
                        return emptyNote
                    case "imageSet":
                        return imageSet
                    case "single":
                        return singleItem
                    default:
                        return null
                    }
                }
            }
        }
    }

    Component {
        id: emptyNote

        Item {
            objectName: "assetEmptyNote"
            implicitHeight: note.height + 16

            Row {
                id: note
                y: 8
                spacing: 10

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "tray"
                    size: 15
                    color: section.chrome(0.42)
                }

                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: "No asset selected"
                    color: section.chrome(0.5)
                    font.pixelSize: 13
                }
            }
        }
    }

    Component {
        id: imageSet

        Column {
            spacing: 12

            Grid {
                id: grid
                readonly property real cell: (width - 2 * columnSpacing) / 3
                width: parent.width
                columns: 3
                columnSpacing: 8
                rowSpacing: 8

                Repeater {
                    model: section.card.items

                    delegate: AssetThumbnail {
                        required property var modelData

                        width: grid.cell
                        height: grid.cell
                        item: modelData
                        ink: section.ink
                        isDark: section.isDark
                        onRemove: section.media.removeAsset(modelData.index)
                    }
                }

                Rectangle {
                    objectName: "assetSetAddTile"
                    width: grid.cell
                    height: grid.cell
                    radius: 10
                    color: section.chrome(section.pair(0.08, 0.07))

                    SymbolImage {
                        anchors.centerIn: parent
                        name: "plus"
                        size: 17
                        color: section.chrome(0.78)
                    }

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: section.media.pickAsset("multi-image", true)
                        ToolTip.visible: containsMouse
                        ToolTip.delay: 800
                        ToolTip.text: "Add images"
                    }
                }
            }

            Item {
                width: clearRow.width
                height: clearRow.height

                Row {
                    id: clearRow
                    spacing: 6

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "xmark.circle"
                        size: 12
                        color: section.chrome(0.54)
                    }

                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Clear image set"
                        color: section.chrome(0.54)
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }

                MouseArea {
                    objectName: "assetClearSet"
                    anchors.fill: parent
                    onClicked: section.media.clearAssets()
                }
            }
        }
    }

    Component {
        id: singleItem

        Column {
            id: single
            readonly property var item: section.card.single
            spacing: 12

            Row {
                width: parent.width
                spacing: 12

                AssetThumbnail {
                    width: 62
                    height: 62
                    item: single.item
                    ink: section.ink
                    isDark: section.isDark
                    // Only this item: the whole state also holds the asset fields.
                    onRemove: section.media.removeAsset(0)
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 62 - 12
                    spacing: 4

                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: single.item.name
                        color: section.chrome(0.84)
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }

                    Text {
                        textFormat: Text.PlainText
                        text: single.item.sizeText
                        color: section.chrome(0.48)
                        font.pixelSize: 12
                    }
                }
            }

            Rectangle {
                objectName: "assetPlayPause"
                visible: single.item.showsPlayback === true
                width: parent.width
                height: 34
                radius: height / 2
                color: section.chrome(section.pair(0.08, 0.06))

                Row {
                    anchors.centerIn: parent
                    spacing: 6

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "playpause.fill"
                        size: 12
                        color: section.chrome(0.76)
                    }

                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Play / Pause"
                        color: section.chrome(0.76)
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: section.media.togglePlayback()
                }
            }
        }
    }
}
