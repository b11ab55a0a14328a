import QtQuick
import Sarn.Chrome
import Sarn.Gallery

// The round glass play button over a card's cover; while the item opens its glyph gives way to
// the spinning loader.
Item {
    id: root

    property bool isHovering: false
    property bool isPressing: false
    property bool isLoading: false

    implicitWidth: 96
    implicitHeight: 96
    scale: isPressing ? 0.94 : (isHovering ? 1.04 : 1)
    Behavior on scale {
        ChromeSpringAnimation {
            spring: ChromeMetrics.pressSpring
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(0.86, 0.86, 0.86, root.isHovering ? 0.24 : 0.13)
        border.width: 1.1
        border.color: Qt.rgba(1, 1, 1, 0.42)
    }
    SymbolImage {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: 2
        name: "play.fill"
        size: 30
        color: Qt.rgba(1, 1, 1, 0.94)
        opacity: root.isLoading ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 140 } }
    }
    HomeFastPlayLoader {
        objectName: "galleryFastPlayLoader"
        anchors.centerIn: parent
        width: 32
        height: 32
        visible: root.isLoading
    }
}
