import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// The article's round back button: a 48-point glass disc with a chevron; it brightens under the
// pointer and shrinks while pressed. Escape does the same.
Item {
    id: root

    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    signal activated()

    readonly property bool isHovering: hover.hovered

    objectName: "learnBackButton"
    width: 48
    height: 48
    scale: tap.pressed ? 0.91 : 1
    Behavior on scale {
        SpringAnimation { spring: 6; damping: 0.6; epsilon: 0.001 }
    }
    Accessible.role: Accessible.Button
    Accessible.name: "Back"
    ToolTip.text: "Back"
    ToolTip.visible: isHovering
    ToolTip.delay: 800

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: root.isHovering ? 9 : 5
        anchors.bottomMargin: -anchors.topMargin
        radius: width / 2
        color: Qt.rgba(0, 0, 0, root.isDarkInterface ? (root.isHovering ? 0.2 : 0.14)
                                                     : (root.isHovering ? 0.1 : 0.06))
    }
    GlassPanelBackground {
        anchors.fill: parent
        radius: width / 2
        tint: Qt.alpha(root.primaryChromeColor, root.isHovering ? 0.16 : 0.08)
        isDark: root.isDarkInterface
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.alpha(root.primaryChromeColor, root.isHovering ? 0.12 : 0.06)
            border.width: 1
            border.color: Qt.alpha(root.primaryChromeColor, root.isHovering ? 0.28 : 0.18)
        }
    }
    SymbolImage {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: root.isHovering ? -1 : 0
        name: "chevron.left"
        size: 17
        color: Qt.alpha(root.primaryChromeColor, 0.94)
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        onTapped: root.activated()
    }
}
