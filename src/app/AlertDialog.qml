import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A question with the flow's own button titles and, when asked for, a text field; answers with
// the index of the chosen button and the field's text. The first button is the default
// (Return and Enter, and the focus when it opens), but for a destructive question, whose first
// button loses something for good: its default is the last (Cancel), and the first takes a
// click, or the Delete key.
Dialog {
    id: alert
    property int requestID: 0
    property string messageText
    property string informativeText
    property var buttonTitles: []
    property bool isWarning: false
    property bool isDestructive: false
    property bool hasTextField: false
    readonly property int defaultButton: isDestructive ? buttonTitles.length - 1 : 0
    property alias text: field.text
    signal answered(int requestID, int button, string text)

    modal: true
    anchors.centerIn: parent
    width: 420
    // Escape answers with the last button, the cancelling one where there is a choice.
    closePolicy: Popup.NoAutoClose
    Shortcut {
        sequence: "Escape"
        enabled: alert.visible && alert.buttonTitles.length > 1
        onActivated: alert.answer(alert.buttonTitles.length - 1)
    }

    // A prompt opens ready for typing: the field focused, its text selected so typing replaces
    // it; a question with its default button focused, so that its keys reach it.
    onOpened: {
        if (!alert.hasTextField) {
            for (let i = 0; i < buttonRow.children.length; ++i) {
                const button = buttonRow.children[i]
                if (button.button === alert.defaultButton)
                    button.forceActiveFocus()
            }
            return
        }
        field.forceActiveFocus()
        field.selectAll()
    }

    function answer(index) {
        alert.close()
        alert.answered(alert.requestID, index, field.text)
    }

    contentItem: ColumnLayout {
        spacing: 12
        Keys.onPressed: (event) => {
            if (alert.hasTextField || alert.buttonTitles.length === 0)
                return
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                alert.answer(alert.defaultButton)
                event.accepted = true
            } else if (event.key === Qt.Key_Delete && alert.isDestructive) {
                alert.answer(0)
                event.accepted = true
            }
        }
        Label {
            Layout.fillWidth: true
            text: alert.messageText
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: text.length > 0
            text: alert.informativeText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            opacity: 0.8
        }
        TextField {
            id: field
            objectName: "alertTextField"
            Layout.fillWidth: true
            visible: alert.hasTextField
            onAccepted: alert.answer(0)
        }
        RowLayout {
            id: buttonRow
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Repeater {
                // Shown right to left with the default rightmost, as desktop dialogs do.
                model: alert.buttonTitles.slice().reverse()
                delegate: Button {
                    required property string modelData
                    required property int index
                    readonly property int button: alert.buttonTitles.length - 1 - index
                    objectName: "alertButton" + button
                    text: modelData
                    highlighted: button === alert.defaultButton
                    palette.buttonText: alert.isDestructive && button === 0
                                        ? "#d70015" : alert.palette.buttonText
                    onClicked: alert.answer(button)
                }
            }
        }
    }
}
