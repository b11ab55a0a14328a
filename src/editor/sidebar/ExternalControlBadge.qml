import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// A row's external-control badge: the radio-waves symbol while the row's target is bound (with
// the number of binds from two on), a spinner while the store listens for it, nothing otherwise.
Item {
    id: badge

    required property SidebarExternalControls externalControls
    required property string controlKey
    // One target kind only (a post effect's value); empty for every bind of the control.
    property string kind: ""
    property color foregroundColor: "white"

    readonly property var badgeState: {
        if (externalControls.revision < 0)
            return undefined
        return externalControls.badge(controlKey, kind)
    }
    readonly property bool isListening: badgeState.isListening === true

    objectName: "externalControlBadge"
    visible: badgeState.isVisible === true
    implicitWidth: visible && look.item ? look.item.contentWidth + 12 : 0
    implicitHeight: visible ? 18 : 0
    opacity: visible ? 1 : 0
    scale: visible ? 1 : 0.88

    Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
    Behavior on scale { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }

    // Made while the badge shows: most rows are bound to nothing, and their badges make
    // nothing.
    Loader {
        id: look
        anchors.fill: parent
        active: badge.visible
        sourceComponent: Item {
            readonly property real contentWidth: content.implicitWidth

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: ChromeMetrics.scaledOpacity(badge.foregroundColor,
                                                   badge.isListening ? 0.13 : 0.075)
                border.width: 1
                border.color: ChromeMetrics.scaledOpacity(badge.foregroundColor,
                                                          badge.isListening ? 0.22 : 0.1)
            }

            Row {
                id: content
                anchors.centerIn: parent
                spacing: 4

                BusyIndicator {
                    visible: badge.isListening
                    running: visible
                    width: 12
                    height: 12
                    anchors.verticalCenter: parent.verticalCenter
                }
                SymbolImage {
                    visible: !badge.isListening
                    anchors.verticalCenter: parent.verticalCenter
                    name: "dot.radiowaves.left.and.right"
                    size: 11
                    color: ChromeMetrics.scaledOpacity(badge.foregroundColor, 0.62)
                }
                Text {
                    objectName: "badgeCount"
                    visible: (badge.badgeState.count || 0) >= 2
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: String(badge.badgeState.count || 0)
                    color: ChromeMetrics.scaledOpacity(badge.foregroundColor,
                                                       badge.isListening ? 0.92 : 0.62)
                    font.pixelSize: 9
                    font.bold: true
                }
            }

            HoverHandler { id: hover }
            // Device names come from the devices: shown as plain text.
            ToolTip {
                id: tip
                objectName: "badgeTooltip"
                visible: hover.hovered
                text: badge.badgeState.tooltip || ""
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: tip.text
                    font: tip.font
                    color: tip.palette.toolTipText
                }
            }
        }
    }
    Accessible.name: badge.badgeState.tooltip || ""
}
