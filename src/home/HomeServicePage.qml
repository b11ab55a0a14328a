import QtQuick
import Sarn.Chrome

// A page of the home whose content comes from the hosted service, while there is none to show:
// it says plainly why.
Item {
    id: root

    property string title
    property string message
    property string systemName: "icloud"
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: root.isDarkInterface ? Qt.rgba(0.03, 0.028, 0.032, 0.97) : Qt.rgba(0.945, 0.945, 0.945, 1)
        border.width: 1
        border.color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.11 : 0.08)
    }
    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 12
        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.systemName
            size: 26
            color: Qt.alpha(root.primaryChromeColor, 0.58)
        }
        Text {
            objectName: "homeServicePageTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.title
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Qt.alpha(root.primaryChromeColor, 0.86)
        }
        Text {
            objectName: "homeServicePageMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.message
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Qt.alpha(root.primaryChromeColor, 0.48)
        }
    }
}
