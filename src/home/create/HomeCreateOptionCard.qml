import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Create

// One way to create a tool on the landing: its icon, its short title and a footer line; it
// lifts a little under the pointer.
TactileGlassButton {
    id: root

    required property var definition
    property string creditsFooterText
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property real cardWidth: 194
    readonly property string flowID: definition.id
    readonly property string helpText: definition.expandedTitle.replace(/\n/g, " ")

    property real hoverProgress: hovered ? 1 : 0
    Behavior on hoverProgress {
        ChromeSpringAnimation {
            spring: ({ response: 0.18, dampingFraction: 0.78 })
        }
    }

    width: cardWidth
    height: 242
    pressedScale: 0.972
    hoverEnabled: true
    Accessible.name: helpText
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: helpText

    Item {
        width: root.cardWidth
        height: 242
        scale: 1 + 0.004 * root.hoverProgress

        HomeCreatePanelSurface {
            anchors.fill: parent
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            cornerRadius: 10
            isHovering: root.hovered
        }
        Column {
            x: 16
            y: 16
            width: parent.width - 32
            HomeCreateToolIcon {
                width: 38
                height: 38
                scale: 1 + 0.01 * root.hoverProgress
                resourceName: root.definition.iconResourceName
                fallbackSystemName: root.definition.fallbackSystemName
                fallbackFill: root.definition.fallbackIconFill
            }
            Text {
                topPadding: 9
                width: parent.width
                textFormat: Text.PlainText
                text: root.definition.compactTitle
                font.pixelSize: 18
                maximumLineCount: 3
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                color: Qt.alpha(root.primaryChromeColor, 0.94)
            }
        }
        Column {
            x: 16
            width: parent.width - 32
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            spacing: 4
            Text {
                visible: root.definition.footerSymbolName !== ""
                textFormat: Text.PlainText
                // The symbol set has no infinity sign; the character is the same figure.
                text: "\u221E"
                font.pixelSize: 18
                color: Qt.alpha(root.primaryChromeColor, 0.58)
            }
            Text {
                objectName: "homeCreateCardFooter"
                width: parent.width
                textFormat: Text.PlainText
                text: root.flowID === "credits" ? root.creditsFooterText
                                                : root.definition.footerText
                font.pixelSize: 14
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                color: Qt.alpha(root.primaryChromeColor, 0.46)
            }
        }
    }
}
