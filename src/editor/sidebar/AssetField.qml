import QtQuick
import Sarn.Chrome
import Sarn.Sidebar

// The row of an asset-type control: its label, then the drop zone while the field holds
// nothing, the image grid for the image kinds, or the file card. The field only asks: every
// request goes to the media model, which checks drops and hands the rest to the window.
Item {
    id: assetField

    required property SidebarPanelModel panelModel
    required property var control

    readonly property SidebarMediaModel media: panelModel.media
    // See assetFieldData for the names.
    readonly property var entry: media.fields["k:" + control.key] || media.placeholderField
    readonly property color ink: panelModel.primaryChromeColor
    readonly property bool isDark: panelModel.isDarkInterface
    readonly property bool isAssetDropTargeted: dropArea.containsDrag
    // 0 … 1, following isAssetDropTargeted with the field's spring.
    property real dropHighlight: isAssetDropTargeted ? 1 : 0
    readonly property real dropSpringDamping: entry.view === "card" ? 0.84 : 0.82

    Behavior on dropHighlight {
        ChromeSpringAnimation { spring: ({response: 0.22, dampingFraction: assetField.dropSpringDamping}) }
    }

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(ink, opacity)
    }
    // a on a dark panel, b on a light one.
    function pair(a, b) {
        return isDark ? a : b
    }
    // The ink at an opacity between its resting and its drop-hover value.
    function hovered(rest, hot) {
        return chrome(rest + (hot - rest) * dropHighlight)
    }
    function pick(append) {
        media.pickAssetField(control.key, append)
    }
    function clear() {
        media.clearAssetField(control.key)
    }
    function removeItem(index) {
        media.removeAssetFieldItem(control.key, index)
    }
    // action: "toggle" or "seek"; seconds NaN for none.
    function playback(action, seconds) {
        media.assetFieldPlayback(control.key, action, seconds)
    }
    function dropURLs(urls) {
        // A refusal only plays a cue, which this desktop does not have.
        return media.dropAssetFieldURLs(control.key, urls)
    }

    objectName: "assetField:" + control.key
    implicitHeight: column.height

    Column {
        id: column
        width: assetField.width
        spacing: 9

        Item {
            width: column.width
            height: label.implicitHeight

            Text {
                id: label
                textFormat: Text.PlainText
                width: parent.width - (loadBar.visible ? loadBar.width + 10 : 0)
                text: assetField.control.label
                color: assetField.chrome(0.5)
                font.pixelSize: 14
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            // While this field's files are read: how far, or a sweep while that is not known.
            Rectangle {
                id: loadBar
                objectName: "assetLoadProgress"
                visible: assetField.entry.isLoading === true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 64
                height: 4
                radius: 2
                clip: true
                color: assetField.chrome(assetField.pair(0.14, 0.1))

                readonly property real progress: assetField.media.loadProgress
                property real sweep: 0

                NumberAnimation on sweep {
                    from: 0
                    to: 1
                    duration: 900
                    loops: Animation.Infinite
                    running: loadBar.visible && loadBar.progress <= 0
                }

                Rectangle {
                    height: parent.height
                    radius: 2
                    color: assetField.chrome(0.7)
                    width: loadBar.progress > 0 ? loadBar.width * Math.min(loadBar.progress, 1)
                                                : loadBar.width / 3
                    x: loadBar.progress > 0 ? 0 : loadBar.sweep * (loadBar.width + width) - width
                }
            }
        }

        Item {
            width: column.width
            height: content.height

            Loader {
                id: content
                width: parent.width
                sourceComponent: assetField.entry.view === "empty" ? dropZone
                                 : assetField.entry.view === "grid" ? imageGrid : fileCard
            }

            DropArea {
                id: dropArea
                objectName: "assetDropArea"
                anchors.fill: parent
                keys: ["text/uri-list"]
                onDropped: drop => {
                    if (!drop.hasUrls)
                        return
                    drop.accept(Qt.CopyAction)
                    assetField.dropURLs(drop.urls)
                }
            }
        }
    }

    Component {
        id: dropZone
        AssetDropZone { field: assetField }
    }

    Component {
        id: imageGrid
        AssetImageGrid { field: assetField }
    }

    Component {
        id: fileCard
        AssetFileCard { field: assetField }
    }
}
