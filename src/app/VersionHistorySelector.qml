import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Viewer

// The version history selector: a capsule with the active version's "N/M" that opens the list
// of saved versions below it. Choosing or deleting a version closes the list first; the window
// asks before a deletion. The list and its texts come from `versions`.
TopBarCapsule {
    id: selector

    required property HistoryVersionList versions
    property color chromeColor: "white"
    readonly property alias isPopoverPresented: popover.visible

    signal selectVersion(string versionID)
    signal deleteVersion(string versionID)

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(selector.chromeColor, opacity)
    }

    AbstractButton {
        id: capsuleButton
        objectName: "versionHistoryButton"
        anchors.fill: parent
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: "Version history"
        Accessible.name: "Version history"
        // A press outside the open list closes it; that same press must not open it again.
        onPressed: wasOpen = popover.visible
        property bool wasOpen: false
        onClicked: {
            if (wasOpen)
                popover.close()
            else
                popover.open()
        }

        background: null
        contentItem: Item {
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 13
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "clock.arrow.circlepath"
                    size: 15
                    color: selector.chrome(0.9)
                }
                Text {
                    objectName: "versionCapsuleText"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: selector.versions.capsuleText
                    width: Math.max(28, implicitWidth)
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: selector.chrome(0.9)
                }
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    size: 9
                    color: selector.chrome(0.56)
                    rotation: popover.visible ? 180 : 0
                    Behavior on rotation { ChromeSpringAnimation { spring: ({response: 0.24, dampingFraction: 0.86}) } }
                }
            }
        }
    }

    TopBarPopup {
        id: popover
        objectName: "versionHistoryPopover"
        x: (selector.width - width) / 2
        y: selector.height + 8
        width: 292
        transformOrigin: Popup.Top
        isDark: selector.isDark

        contentItem: Column {
            width: 292

            Item {
                width: parent.width
                height: 46

                SymbolImage {
                    x: 18
                    anchors.verticalCenter: parent.verticalCenter
                    name: "clock.arrow.circlepath"
                    size: 15
                    color: selector.chrome(0.6)
                }

                Rectangle {
                    anchors.right: closeButton.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    height: 28
                    width: countText.implicitWidth + 22
                    radius: height / 2
                    color: selector.chrome(0.08)
                    Text {
                        id: countText
                        objectName: "versionCountText"
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: selector.versions.countText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: selector.chrome(1)
                    }
                }

                AbstractButton {
                    id: closeButton
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 26
                    height: 26
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Close versions"
                    Accessible.name: "Close versions"
                    onClicked: popover.close()
                    background: null
                    contentItem: Item {
                        SymbolImage {
                            anchors.centerIn: parent
                            name: "chevron.up"
                            size: 10
                            color: selector.chrome(0.6)
                        }
                    }
                }
            }

            ListView {
                id: list
                objectName: "versionList"
                width: parent.width
                height: selector.versions.listHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: selector.versions
                ScrollBar.vertical: ScrollBar {
                    policy: selector.versions.showsScrollIndicators ? ScrollBar.AsNeeded
                                                                    : ScrollBar.AlwaysOff
                }
                delegate: Item {
                    id: entry
                    required property int index
                    required property string versionID
                    required property string title
                    required property bool isActive
                    required property bool canDelete
                    required property string deleteHelpText
                    width: list.width
                    height: 48

                    VersionHistoryRow {
                        anchors.fill: parent
                        versionID: entry.versionID
                        title: entry.title
                        isActive: entry.isActive
                        canDelete: entry.canDelete
                        deleteHelpText: entry.deleteHelpText
                        chromeColor: selector.chromeColor
                        // The list closes before the window acts.
                        onSelectRequested: {
                            const id = versionID
                            popover.close()
                            selector.selectVersion(id)
                        }
                        onDeleteRequested: {
                            const id = versionID
                            popover.close()
                            selector.deleteVersion(id)
                        }
                    }
                    Rectangle {
                        visible: entry.index < list.count - 1
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: selector.chrome(0.1)
                    }
                }
            }
        }
    }
}
