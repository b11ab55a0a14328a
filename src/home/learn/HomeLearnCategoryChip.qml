import QtQuick

// A card's category in upper case on a capsule: on the media, or in the text column.
Rectangle {
    id: root

    property string text
    property real basis: 400
    property bool onMedia: false

    readonly property real margin: Math.min(7, Math.max(5.5, 0.022 * basis))

    implicitWidth: label.implicitWidth + 2 * margin
    implicitHeight: label.implicitHeight + (basis < 300 ? 6 : 8)
    width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
    height: implicitHeight
    radius: height / 2
    color: onMedia ? Qt.rgba(0, 0, 0, 0.38) : Qt.rgba(1, 1, 1, 0.22)
    border.width: 1
    border.color: onMedia ? Qt.rgba(1, 1, 1, 0.24) : Qt.rgba(1, 1, 1, 0.18)

    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 2 * root.margin)
        textFormat: Text.PlainText
        text: root.text.toUpperCase()
        elide: Text.ElideRight
        font.pixelSize: Math.min(9.5, Math.max(8.2, 0.03 * root.basis))
        font.weight: Font.DemiBold
        color: root.onMedia ? Qt.rgba(1, 1, 1, 0.92) : Qt.rgba(1, 1, 1, 0.82)
    }
}
