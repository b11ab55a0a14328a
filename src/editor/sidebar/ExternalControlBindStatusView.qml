import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// The panel shown while the store listens for a row's input: what is being bound, the hint, the
// store's warning when there is one, and the button that cancels the request.
Column {
    id: status

    required property string title
    property string warningMessage: ""
    property bool isDark: true
    readonly property color ink: isDark ? "white" : "black"

    signal cancel()

    function inkAt(opacity) {
        return Qt.rgba(ink.r, ink.g, ink.b, opacity)
    }

    objectName: "externalControlBindStatus"
    width: 330
    padding: 16
    spacing: 14

    Row {
        width: status.width - 2 * status.padding
        spacing: 12

        Rectangle {
            width: 36
            height: 36
            radius: 18
            color: status.inkAt(0.08)
            BusyIndicator {
                anchors.centerIn: parent
                width: 18
                height: 18
                running: true
            }
        }
        Column {
            width: parent.width - 36 - 34 - 2 * parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Text {
                objectName: "bindStatusTitle"
                width: parent.width
                textFormat: Text.PlainText
                text: status.title
                color: status.ink
                font.pixelSize: 18
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                text: "Move or press a control"
                color: status.inkAt(0.52)
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
        AbstractButton {
            id: cancelButton
            objectName: "cancelBind"
            width: 34
            height: 34
            anchors.verticalCenter: parent.verticalCenter
            hoverEnabled: true
            scale: pressed ? 0.86 : 1
            ToolTip.visible: hovered
            ToolTip.text: "Cancel bind"
            Accessible.name: "Cancel bind"
            background: Rectangle {
                radius: 17
                color: status.inkAt(cancelButton.hovered ? 0.13 : 0.08)
                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
            }
            contentItem: Item {
                SymbolImage {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: 11
                    color: status.inkAt(cancelButton.hovered ? 0.9 : 0.58)
                }
            }
            onClicked: status.cancel()
        }
    }

    Text {
        width: status.width - 2 * status.padding
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        text: "The first valid MIDI, gamepad, or phone custom control becomes the temporary session bind."
        color: status.inkAt(0.42)
        font.pixelSize: 12
        font.weight: Font.Medium
    }

    Rectangle {
        objectName: "bindWarning"
        visible: status.warningMessage.length > 0
        width: status.width - 2 * status.padding
        height: warningRow.implicitHeight + 16
        radius: 10
        color: Qt.rgba(1, 0.58, 0, 0.12)
        Row {
            id: warningRow
            x: 10
            y: 8
            width: parent.width - 20
            spacing: 7
            SymbolImage {
                name: "exclamationmark.triangle.fill"
                size: 11
                color: Qt.rgba(1, 0.58, 0, 0.9)
            }
            Text {
                objectName: "bindWarningText"
                width: parent.width - 18
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: status.warningMessage
                color: Qt.rgba(1, 0.58, 0, 0.9)
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
    }
}
