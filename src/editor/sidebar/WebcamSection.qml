import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The camera card: the camera's status as the renderer reports it, the button that turns it on
// or off, and the switch that shows its feed over the canvas.
Column {
    id: section

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property bool isExpanded

    readonly property SidebarMediaModel media: panelModel.media
    // See webcamCardData for the names.
    readonly property var camera: media.webcam
    readonly property color ink: panelModel.primaryChromeColor
    readonly property bool isDark: panelModel.isDarkInterface
    readonly property color statusColor: {
        // The desktop's standard green, orange and red in their dark and light forms.
        switch (camera.statusColor) {
        case "green":
            return isDark ? "#30d158" : "#34c759"
        case "orange":
            return isDark ? "#ff9f0a" : "#ff9500"
        case "red":
            return isDark ? "#ff453a" : "#ff3b30"
        default:
            return chrome(0.34)
        }
    }

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(ink, opacity)
    }

    spacing: 16
    topPadding: 2

    SidebarCardHeader {
        width: section.width
        panelModel: section.panelModel
        cardID: section.cardID
        title: section.title
        isExpanded: section.isExpanded
        showsProgress: section.camera.isBusy
    }

    SidebarCardBody {
        isExpanded: section.isExpanded

        Column {
            width: parent.width
            spacing: 14

            Column {
                width: parent.width
                spacing: 12

                Rectangle {
                    objectName: "cameraStatusRow"
                    width: parent.width
                    height: 54
                    radius: 12
                    color: Qt.rgba(0, 0, 0, section.isDark ? 0.24 : 0.06)
                    border.width: 1
                    border.color: section.chrome(section.camera.outlineOpacity)

                    Row {
                        x: 13
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12

                        Item {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 34
                            height: 34

                            Rectangle {
                                anchors.fill: parent
                                radius: 17
                                color: ChromeMetrics.scaledOpacity(section.statusColor,
                                                                   section.camera.badgeOpacity)
                            }

                            Rectangle {
                                objectName: "cameraStatusDot"
                                anchors.centerIn: parent
                                width: 8
                                height: 8
                                radius: 4
                                color: section.statusColor
                            }
                        }

                        Text {
                            textFormat: Text.PlainText
                            objectName: "cameraStatusText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: section.camera.statusText
                            color: section.chrome(0.78)
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            maximumLineCount: 1
                        }
                    }

                    BusyIndicator {
                        objectName: "cameraStatusProgress"
                        anchors.right: parent.right
                        anchors.rightMargin: 13
                        anchors.verticalCenter: parent.verticalCenter
                        visible: section.camera.isBusy
                        running: visible
                        width: 20
                        height: 20
                        scale: 0.72
                    }
                }

                Rectangle {
                    objectName: "cameraButton"
                    width: parent.width
                    height: 36
                    radius: height / 2
                    enabled: section.camera.buttonEnabled
                    opacity: enabled ? 1 : 0.5
                    color: section.chrome(0.09)
                    border.width: 1
                    border.color: section.chrome(0.08)

                    Row {
                        anchors.centerIn: parent
                        spacing: 6

                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: section.camera.buttonSymbol
                            size: 12
                            color: section.chrome(0.78)
                        }

                        Text {
                            textFormat: Text.PlainText
                            objectName: "cameraButtonTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            text: section.camera.buttonTitle
                            color: section.chrome(0.78)
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: section.media.toggleCamera()
                    }
                }
            }

            Item {
                width: parent.width
                height: Math.max(42, feedSwitch.implicitHeight)

                Text {
                    textFormat: Text.PlainText
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - feedSwitch.width - 14)
                    text: "Show camera feed overlay"
                    color: section.chrome(0.5)
                    font.pixelSize: 14
                    elide: Text.ElideRight
                }

                PanelSwitch {
                    id: feedSwitch
                    objectName: "cameraFeedSwitch"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    panelForeground: section.ink
                    panelIsDark: section.isDark
                    checked: section.camera.canvasFeedVisible
                    onToggled: {
                        // The operation flips the stored value; the switch shows what is stored.
                        checked = Qt.binding(() => section.camera.canvasFeedVisible)
                        section.media.toggleCanvasFeed()
                    }
                }
            }
        }
    }
}
