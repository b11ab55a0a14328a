import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// One saved version in the history popover: its title, "Current" under the active one, and a
// delete button that shows only while the row is hovered (never on the active version or the
// last one left). Titles are the document's: plain text.
Item {
    id: row

    required property string versionID
    required property string title
    required property bool isActive
    required property bool canDelete
    required property string deleteHelpText
    property color chromeColor: "white"

    signal selectRequested()
    signal deleteRequested()

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(row.chromeColor, opacity)
    }

    readonly property bool isHovering: hover.hovered

    height: 48

    HoverHandler {
        id: hover
    }

    Rectangle {
        anchors.fill: parent
        color: row.chrome(row.isActive ? (row.isHovering ? 0.082 : 0.055)
                                       : (row.isHovering ? 0.045 : 0))
        Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.OutQuad } }
    }

    MouseArea {
        objectName: "versionRowSelect"
        anchors.left: parent.left
        anchors.right: deleteButton.visible ? deleteButton.left : parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        cursorShape: Qt.PointingHandCursor
        onClicked: row.selectRequested()

        Column {
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.right: parent.right
            anchors.rightMargin: row.canDelete ? 8 : 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            Text {
                objectName: "versionRowTitle"
                width: parent.width
                textFormat: Text.PlainText
                text: row.title
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: row.chrome(row.isActive ? 1 : 0.84)
            }

            Row {
                visible: row.isActive
                spacing: 4
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark.circle.fill"
                    size: 11
                    color: Qt.rgba(0.2, 0.78, 0.35, 0.92)
                }
                Text {
                    textFormat: Text.PlainText
                    text: "Current"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Qt.rgba(0.2, 0.78, 0.35, 0.92)
                }
            }
        }
    }

    // Present only where a deletion is offered; seen and pressable only while hovered.
    AbstractButton {
        id: deleteButton
        objectName: "versionRowDelete"
        visible: row.canDelete
        enabled: row.isHovering
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        opacity: row.isHovering ? 1 : 0
        scale: row.isHovering ? 1 : 0.88
        Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
        Behavior on scale { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: row.deleteHelpText
        Accessible.name: row.deleteHelpText
        onClicked: row.deleteRequested()

        background: Rectangle {
            radius: width / 2
            color: row.chrome(row.isHovering ? 0.08 : 0)
        }
        contentItem: Item {
            SymbolImage {
                anchors.centerIn: parent
                name: "trash"
                size: 13
                color: row.chrome(0.6)
            }
        }
    }
}
