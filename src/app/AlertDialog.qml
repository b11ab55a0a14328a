import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A question with the flow's own button titles (the first is the default) and, when asked
// for, a text field; answers with the index of the chosen button and the field's text.
Dialog {
    id: alert
    property int requestID: 0
    property string messageText
    property string informativeText
    property var buttonTitles: []
    property bool isWarning: false
    property bool hasTextField: false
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

    // A prompt opens ready for typing: the field focused, its text selected so typing replaces it.
    onOpened: {
        if (!alert.hasTextField)
            return
        field.forceActiveFocus()
        field.selectAll()
    }

    function answer(index) {
        alert.close()
        alert.answered(alert.requestID, index, field.text)
    }

    contentItem: ColumnLayout {
        spacing: 12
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
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Repeater {
                // Shown right to left with the default rightmost, as desktop dialogs do.
                model: alert.buttonTitles.slice().reverse()
                delegate: Button {
                    required property string modelData
                    required property int index
                    text: modelData
                    highlighted: index === alert.buttonTitles.length - 1
                    onClicked: alert.answer(alert.buttonTitles.length - 1 - index)
                }
            }
        }
    }
}
