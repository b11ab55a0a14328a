import QtQuick

// The word mark of the create page, in the chrome's ink, drawn as two lines of text.
Item {
    id: root

    property bool isDarkInterface: true
    // The page's width picks the mark's size: 18 % of it, 96 … 132 wide.
    property real pageWidth: 600
    readonly property color ink: isDarkInterface ? "white" : Qt.rgba(1, 35 / 255, 4 / 255, 1)

    width: Math.max(96, Math.min(132, pageWidth * 0.18))
    height: width * 0.65

    // The drawn mark: the build ships no artwork of its own for it yet.
    Column {
        anchors.centerIn: parent
        spacing: -8
        Repeater {
            model: ["Sarn", "Kelm"]
            delegate: Text {
                required property string modelData
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: modelData
                font.pixelSize: 34
                font.weight: Font.Black
                color: root.ink
                opacity: 0.9
            }
        }
    }
}
