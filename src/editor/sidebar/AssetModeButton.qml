import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// A wide capsule button that opens the file panel for a mode: the mode's symbol and a title,
// with the panel's prompt as help.
Item {
    id: button

    required property string title
    required property string symbol
    required property string help
    required property color ink
    required property bool isDark

    signal clicked

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(ink, opacity)
    }

    implicitHeight: 36
    opacity: enabled ? 1 : 0.5

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: button.chrome(button.isDark ? 0.09 : 0.08)
        border.width: 1
        border.color: button.chrome(button.isDark ? 0.08 : 0.07)
    }

    Row {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, button.width - 16)
        spacing: 8

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: button.symbol
            size: 13
            width: 16
            color: button.chrome(0.8)
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.width - 40)
            height: 16
            text: button.title
            color: button.chrome(0.8)
            font.pixelSize: 12
            font.weight: Font.DemiBold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10 // 0.82 of 12
            verticalAlignment: Text.AlignVCenter
            maximumLineCount: 1
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
        ToolTip.visible: containsMouse
        ToolTip.delay: 800
        ToolTip.text: button.help
    }
}
