import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// A neutral capsule button of the create flow, its title in the chrome colour.
TactileGlassButton {
    id: root

    property string title
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    // Why the button is off, as its tooltip; empty while it works.
    property string disabledReason

    implicitHeight: 58
    pressedScale: 0.965
    hoverEnabled: true
    Accessible.name: title
    Accessible.description: enabled ? "" : disabledReason
    ToolTip.visible: hoverArea.containsMouse
    ToolTip.delay: 600
    ToolTip.text: enabled || disabledReason === "" ? title : disabledReason

    Item {
        width: root.width
        height: root.height
        opacity: root.enabled ? 1 : 0.5
        HomeCreateGlassSurface {
            anchors.fill: parent
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            cornerRadius: height / 2
            isHovering: root.hovered
        }
        Text {
            anchors.centerIn: parent
            width: parent.width - 24
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.title
            font.pixelSize: 14
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 11
            elide: Text.ElideRight
            color: Qt.alpha(root.primaryChromeColor, root.hovered ? 0.96 : 0.9)
        }
    }
    // A disabled button takes no hover: its reason's tooltip needs one of its own.
    MouseArea {
        id: hoverArea
        width: root.width
        height: root.height
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
}
