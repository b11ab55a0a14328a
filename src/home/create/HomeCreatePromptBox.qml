import QtQuick
import QtQuick.Controls
import Sarn.Create

// The prompt field: a panel with the multi-line plain-text editor, a "Prompt" placeholder while
// it is empty, and a help tip. A paste that holds a picture becomes the reference instead of
// text; any other paste inserts plain text. Ctrl+Return sends the draft.
Item {
    id: root

    required property HomeCreateFlowModel flow
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true

    width: 382
    height: 128

    HomeCreatePanelSurface {
        anchors.fill: parent
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        cornerRadius: 12
    }

    Flickable {
        id: scroller
        x: 20
        y: 22
        width: root.width - 20 - 54
        height: root.height - 22 - 18
        contentHeight: editor.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        TextArea.flickable: TextArea {
            id: editor
            objectName: "homeCreatePromptEditor"
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            padding: 0
            topPadding: 2
            bottomPadding: 2
            background: null
            font.pixelSize: 18
            color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.9) : Qt.rgba(0, 0, 0, 0.9)
            selectByMouse: true
            persistentSelection: true
            Accessible.name: "Prompt"
            text: root.flow.prompt
            // A flow opened to write a prompt takes the keys at once.
            Component.onCompleted: forceActiveFocus()
            onTextChanged: {
                if (text !== root.flow.prompt)
                    root.flow.prompt = text
            }
            Keys.onPressed: (event) => {
                if (event.matches(StandardKey.Paste) && root.flow.pasteFromClipboard()) {
                    event.accepted = true
                } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                           && (event.modifiers & Qt.ControlModifier)) {
                    // Ctrl+Return sends the draft, as the red button does.
                    event.accepted = true
                    root.flow.submit()
                }
            }
        }
    }

    Text {
        x: 20
        y: 24
        visible: root.flow.prompt.length === 0
        textFormat: Text.PlainText
        text: "Prompt"
        font.pixelSize: 18
        color: Qt.alpha(root.primaryChromeColor, 0.44)
    }

    HomeCreateFieldHelpTip {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 16
        anchors.rightMargin: 16
        z: 5
        title: "Prompt"
        message: "Better descriptions make better tools. Write a clear, descriptive prompt."
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        tooltipWidth: HomeCreateMetrics.promptTipWidth(root.width)
    }
}
