import QtQuick
import Sarn.Chrome

// What a cover shows beneath or instead of its picture: the item's blurred preview, else a
// dark gradient with a star, else (no cover at all) a flat card naming the document type.
Item {
    id: root

    property url blurSource
    property bool hasCover: false
    property bool isDarkInterface: true

    Rectangle {
        anchors.fill: parent
        visible: !root.hasCover
        color: root.isDarkInterface ? Qt.rgba(0.12, 0.115, 0.13, 1) : Qt.rgba(0.9, 0.9, 0.9, 1)
        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: ".sarn"
            font.pixelSize: Math.max(36, Math.min(82, parent.width * 0.24))
            font.weight: Font.Black
            color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(0, 0, 0, 0.18)
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: root.hasCover
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.16, 0.15, 0.2, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.05, 0.05, 0.07, 1) }
        }
        SymbolImage {
            anchors.centerIn: parent
            name: "sparkles"
            size: 22
            color: Qt.rgba(1, 1, 1, 0.35)
        }
    }
    // Tiny by design: drawn smoothly scaled up, which blurs it.
    Image {
        anchors.fill: parent
        visible: root.hasCover && status === Image.Ready
        source: root.blurSource
        fillMode: Image.PreserveAspectCrop
        smooth: true
        asynchronous: false
    }
}
