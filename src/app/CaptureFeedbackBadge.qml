import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// The small green check mark beside the capture button after a capture was saved; its tooltip
// is the notice's title ("Saved PNG"). It springs in and eases out.
Item {
    id: badge

    property string title
    property bool shown: false

    width: 19
    height: 19
    opacity: shown ? 1 : 0
    scale: shown ? 1 : 0.6
    visible: opacity > 0
    Accessible.role: Accessible.StaticText
    Accessible.name: title
    Behavior on opacity {
        NumberAnimation { duration: badge.shown ? 240 : 120; easing.type: Easing.OutQuad }
    }
    Behavior on scale {
        enabled: badge.shown
        ChromeSpringAnimation { spring: ({response: 0.24, dampingFraction: 0.86}) }
    }

    // The green's glow under the disc.
    Rectangle {
        x: -2
        y: 2
        width: parent.width + 4
        height: parent.height + 4
        radius: width / 2
        color: Qt.rgba(0.2, 0.78, 0.35, 0.3)
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        gradient: Gradient {
            GradientStop { position: 0; color: "#4cd964" }
            GradientStop { position: 1; color: "#2fb14a" }
        }
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.72)
    }
    SymbolImage {
        anchors.centerIn: parent
        name: "checkmark"
        size: 10
        color: "white"
    }

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && title.length > 0
    ToolTip.delay: 400
    ToolTip.text: title
}
