import QtQuick

// The tag capsules of a card's caption: each label in upper case, plain text.
Row {
    id: root

    property var labels: []
    spacing: 5

    Repeater {
        model: root.labels
        delegate: Rectangle {
            required property string modelData
            width: label.implicitWidth + 14
            height: label.implicitHeight + 8
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.22)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.18)
            Text {
                id: label
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: parent.modelData
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.82)
            }
        }
    }
}
