import QtQuick
import Sarn.Settings

// A section's rounded card: its rows one under another, a divider between two shown rows that
// starts under the rows' texts.
Rectangle {
    id: card

    required property SettingsColors colors
    default property alias rows: column.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight
    radius: 14
    color: colors.cardFill
    border.width: 1
    border.color: colors.cardStroke

    Column {
        id: column
        width: parent.width
    }
}
