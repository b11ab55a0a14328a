import QtQuick

// A card's text column: the category chip (when shown), the title and the description, with
// their line limits by the card's width.
Item {
    id: root

    property var item: ({})
    property real basis: 400
    property real inset: 16
    property real spacing: 10
    property bool showsChip: true
    property bool compact: false
    property bool centersVertically: false

    implicitHeight: column.implicitHeight + 2 * inset

    Column {
        id: column
        x: root.inset
        y: root.centersVertically ? Math.max(root.inset, (root.height - implicitHeight) / 2) : root.inset
        width: root.width - 2 * root.inset
        spacing: root.spacing

        HomeLearnCategoryChip {
            visible: root.showsChip
            text: root.item.category || ""
            basis: root.basis
        }
        Text {
            objectName: "learnCardTitle"
            width: parent.width
            textFormat: Text.PlainText
            text: root.item.title || ""
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: root.basis < 300 || root.compact ? 2 : 3
            font.pixelSize: root.compact ? Math.min(14, Math.max(13, 0.04 * root.basis))
                                         : Math.min(16.5, Math.max(13.5, 0.047 * root.basis))
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.94)
        }
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: root.item.description || ""
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: root.basis < 320 || root.compact ? 2 : 3
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize * 1.2 + (root.basis < 300 || root.compact ? 2 : 3)
            font.pixelSize: root.compact ? Math.min(12, Math.max(11.5, 0.035 * root.basis))
                                         : Math.min(13.5, Math.max(12, 0.041 * root.basis))
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.65)
        }
    }
}
