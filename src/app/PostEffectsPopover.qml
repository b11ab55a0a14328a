import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The post-effects popover's content: every post effect in the user's order with its switch or
// slider, variant segments and colour field, under a header that tells how many are on and
// offers the reset. 336 by 560 points; whoever presents it (the overlay toolbar's popover)
// gives it the rows' model and the panel's colours.
Item {
    id: popover

    required property PostEffectsModel effects
    property color panelForeground: "white"
    property bool panelIsDark: true

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(panelForeground, opacity)
    }

    objectName: "postEffectsPopover"
    implicitWidth: 336
    implicitHeight: 560

    Rectangle {
        anchors.fill: parent
        color: ChromeMetrics.scaledOpacity(ChromeMetrics.surfaceColor(popover.panelIsDark), 0.96)

        Rectangle {
            anchors.fill: parent
            color: popover.panelIsDark ? Qt.rgba(0, 0, 0, 0.16) : Qt.rgba(1, 1, 1, 0.62)
        }
    }

    Column {
        anchors.fill: parent

        Item {
            width: parent.width
            height: 56

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "Post Effects"
                    color: popover.panelForeground
                    font.pixelSize: 18
                }

                Text {
                    objectName: "postEffectsStatus"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: popover.effects.statusText
                    color: popover.chrome(0.44)
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    maximumLineCount: 1
                }
            }

            AbstractButton {
                id: reset
                objectName: "resetEffects"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                enabled: popover.effects.activeCount > 0
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: "Reset effects"
                ToolTip.delay: 600
                Accessible.name: "Reset effects"
                // Only the circle takes the pointer.
                containmentMask: QtObject {
                    function contains(point: point): bool {
                        const dx = point.x - 14
                        const dy = point.y - 14
                        return dx * dx + dy * dy <= 196
                    }
                }
                onClicked: popover.effects.clearAll()

                contentItem: Item {
                    SymbolImage {
                        anchors.centerIn: parent
                        name: "arrow.counterclockwise"
                        size: 13
                        color: popover.chrome(reset.enabled ? 0.78 : 0.28)
                    }
                }
                background: Item {}
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: popover.chrome(popover.panelIsDark ? 0.09 : 0.07)
        }

        Flickable {
            id: scroll
            objectName: "postEffectsScroll"
            width: parent.width
            height: parent.height - 57
            clip: true
            contentHeight: rows.height + 38
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: rows
                x: 20
                y: 18
                width: scroll.width - 40
                spacing: 16

                Repeater {
                    model: popover.effects

                    // The rows' roles fill the row's required properties.
                    PostEffectRow {
                        width: rows.width
                        effects: popover.effects
                        panelForeground: popover.panelForeground
                        panelIsDark: popover.panelIsDark
                    }
                }
            }
        }
    }
}
