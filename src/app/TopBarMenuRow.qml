import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// A row of the share and display menus: a symbol and a title, a faint highlight while hovered.
// Activating it closes its menu first and runs the action on a later turn. A row whose flow is
// not built yet is unavailable: drawn faint, without highlight, pressing does nothing, and
// hovering it tells why.
Item {
    id: row

    property string title
    property string systemName
    property color chromeColor: "white"
    property bool available: true
    property string unavailableHelpText
    // Said on hover while the row is available; empty for none.
    property string helpText
    // A row that is a toggle shows its check mark while on.
    property bool checked: false

    signal activated()
    signal closeRequested()

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(row.chromeColor, opacity)
    }

    width: 228
    height: 36
    Accessible.role: Accessible.MenuItem
    Accessible.name: title
    Accessible.checkable: checked
    Accessible.checked: checked

    // Tracked on an unavailable row too, for its tooltip.
    HoverHandler {
        id: hover
    }
    readonly property string shownHelpText: row.available ? helpText : unavailableHelpText
    ToolTip.visible: hover.hovered && shownHelpText.length > 0
    ToolTip.delay: 400
    ToolTip.text: shownHelpText

    TactileGlassButton {
        id: button
        anchors.fill: parent
        enabled: row.available
        pressedScale: 0.985
        onClicked: {
            row.closeRequested()
            Qt.callLater(row.activated)
        }

        Item {
            width: row.width
            height: row.height

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: row.chrome(hover.hovered && row.available ? 0.075 : 0)
                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
            }

            Row {
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                opacity: row.available ? 1 : 0.42

                Item {
                    width: 20
                    height: 20
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolImage {
                        anchors.centerIn: parent
                        name: row.systemName
                        size: 14
                        color: row.chrome(0.86)
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - 15 - 20 - 12 - (row.checked ? 34 : 15)
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: row.title
                    font.pixelSize: 14
                    color: row.chrome(1)
                }
            }

            SymbolImage {
                objectName: "checkMark"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                visible: row.checked
                name: "checkmark"
                size: 13
                color: row.chrome(0.86)
            }
        }
    }
}
