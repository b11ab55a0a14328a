import QtQuick
import Sarn.Chrome

// The centred message of the gallery panel's error and empty states, with its Retry button.
// Every text is shown as plain text: it may come from the service.
Item {
    id: root

    property string title
    property string message
    property string systemName
    property color primaryChromeColor: "white"
    // Off where retrying cannot help (no service): the button shows disabled, never silent.
    property bool canRetry: true
    signal retry()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 14

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.systemName
            size: 26
            color: Qt.alpha(root.primaryChromeColor, 0.58)
        }
        Column {
            width: parent.width
            spacing: 6
            Text {
                objectName: "galleryStateTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: root.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Qt.alpha(root.primaryChromeColor, 0.86)
                elide: Text.ElideRight
            }
            Text {
                objectName: "galleryStateMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: root.message
                font.pixelSize: 13
                color: Qt.alpha(root.primaryChromeColor, 0.48)
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
        TactileGlassButton {
            objectName: "galleryRetryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            pressedScale: 0.965
            enabled: root.canRetry
            opacity: enabled ? 1 : 0.45
            onClicked: root.retry()
            Accessible.name: "Retry"

            Rectangle {
                width: retryRow.implicitWidth + 24
                height: retryRow.implicitHeight + 14
                radius: height / 2
                color: Qt.alpha(root.primaryChromeColor, 0.08)
                border.width: 1
                border.color: Qt.alpha(root.primaryChromeColor, 0.13)
                Row {
                    id: retryRow
                    anchors.centerIn: parent
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrow.clockwise"
                        size: 12
                        color: Qt.alpha(root.primaryChromeColor, 0.78)
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: "Retry"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Qt.alpha(root.primaryChromeColor, 0.78)
                    }
                }
            }
        }
    }
}
