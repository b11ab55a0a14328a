import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Create

// The prompt flow's main button: glass at rest, red under the pointer, where the credits the
// request will cost slide in at its trailing end.
TactileGlassButton {
    id: root

    property string title
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    // Credits the request costs; 0 for none shown.
    property int creditCost: 0
    property string disabledReason

    readonly property bool isHovering: hovered && enabled
    property real hoverProgress: isHovering ? 1 : 0
    Behavior on hoverProgress {
        ChromeSpringAnimation {
            spring: ({ response: 0.18, dampingFraction: 0.78 })
        }
    }

    implicitHeight: 58
    pressedScale: 0.965
    hoverEnabled: true
    Accessible.name: title
    Accessible.description: disabledReason
    ToolTip.visible: hoverArea.containsMouse
    ToolTip.delay: 600
    ToolTip.text: disabledReason !== "" ? disabledReason : title

    Item {
        width: root.width
        height: root.height
        HomeCreateGlassSurface {
            anchors.fill: parent
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            cornerRadius: height / 2
            isHovering: root.isHovering
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(1, 35 / 255, 4 / 255, root.hoverProgress)
        }
        Text {
            objectName: "homeCreateActionTitle"
            anchors.centerIn: parent
            width: parent.width - 36
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.title
            font.pixelSize: 14
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 11
            elide: Text.ElideRight
            color: root.isHovering ? Qt.rgba(1, 1, 1, 0.96)
                                   : Qt.alpha(root.primaryChromeColor, 0.9)
        }
        SarnCreditCostPill {
            objectName: "homeCreateCostPill"
            visible: root.creditCost >= 1
            anchors.right: parent.right
            anchors.rightMargin: HomeCreateMetrics.costPillTrailingPadding(root.height)
            anchors.verticalCenter: parent.verticalCenter
            z: 1
            cost: root.creditCost
            pillHeight: HomeCreateMetrics.costPillHeight(root.height)
            iconSize: 12
            minWidth: 62
            textSize: 14
            textWeight: Font.Normal
            isEmphasized: root.isHovering
            foregroundColor: "white"
            backgroundColor: Qt.rgba(0, 0, 0, root.isHovering ? 0.22 : 0.18)
            opacity: root.hoverProgress
            transform: Translate { x: 8 * (1 - root.hoverProgress) }
        }
    }
    MouseArea {
        id: hoverArea
        width: root.width
        height: root.height
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
}
