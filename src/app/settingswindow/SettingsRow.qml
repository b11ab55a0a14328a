import QtQuick
import Sarn.Settings
import Sarn.Chrome

// One setting: its symbol, title and detail, and its control in the trailing column, 214 wide.
// A row after the card's first draws the divider above itself, so that it comes and goes with
// the row.
Item {
    id: row

    required property SettingsColors colors
    property string symbol
    property string title
    property string detail
    // Shown in place of the detail's colour when the row reports a problem.
    property bool detailIsWarning: false
    property bool showsDivider: true
    default property alias accessory: accessorySlot.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(68, labels.implicitHeight + 24)

    Rectangle {
        visible: row.showsDivider
        x: 58
        width: parent.width - 58
        height: 1
        color: row.colors.divider
    }

    SymbolImage {
        id: icon
        x: 16 + (28 - size) / 2
        anchors.verticalCenter: parent.verticalCenter
        size: 18
        name: row.symbol
        color: Qt.rgba(row.colors.primary.r, row.colors.primary.g, row.colors.primary.b, 0.88)
    }

    Column {
        id: labels
        x: 16 + 28 + 14
        width: parent.width - x - 18 - 214 - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            objectName: "settingsRowTitle"
            width: parent.width
            textFormat: Text.PlainText
            text: row.title
            color: row.colors.primary
            font.pixelSize: 14
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Text {
            objectName: "settingsRowDetail"
            width: parent.width
            visible: text.length > 0
            textFormat: Text.PlainText
            text: row.detail
            color: row.detailIsWarning ? row.colors.orange : row.colors.secondary
            font.pixelSize: 12
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
    }

    Item {
        id: accessorySlot
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 214
        height: childrenRect.height
    }
}
