import QtQuick
import Sarn.Chrome

// The Learn page's error and empty states: a symbol, a title, a message and Retry.
Column {
    id: root

    property string title
    property string message
    property color primaryChromeColor: "white"
    signal retry()

    spacing: 14

    SymbolImage {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "book.closed"
        size: 28
        color: Qt.alpha(root.primaryChromeColor, 0.5)
    }
    Text {
        objectName: "learnStateTitle"
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: root.title
        font.pixelSize: 22
        font.weight: Font.Bold
        color: Qt.alpha(root.primaryChromeColor, 0.9)
    }
    Text {
        objectName: "learnStateMessage"
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        text: root.message
        font.pixelSize: 14
        font.weight: Font.Medium
        color: Qt.alpha(root.primaryChromeColor, 0.55)
    }
    Rectangle {
        objectName: "learnRetryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: retryText.implicitWidth + 32
        height: 38
        radius: 19
        color: Qt.alpha(root.primaryChromeColor, retryTap.pressed ? 0.14 : 0.08)
        Accessible.role: Accessible.Button
        Accessible.name: retryText.text
        Text {
            id: retryText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: qsTr("Retry")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Qt.alpha(root.primaryChromeColor, 0.9)
        }
        TapHandler {
            id: retryTap
            onTapped: root.retry()
        }
    }
}
