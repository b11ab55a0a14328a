import QtQuick
import QtQuick.Controls
import Sarn.Account

// The one-time code as six boxes over one nearly invisible entry that holds the keyboard
// focus: digits only, six at most (anything else typed or pasted is dropped); the box that
// takes the next digit is highlighted and shows a caret blinking at the desktop's rhythm; the
// sixth digit submits by itself unless a flow runs, Return submits whatever is there.
Item {
    id: codeBoxes
    // The sheet whose code the boxes show and set; the appearance and whether a flow runs, as
    // the sheet has them.
    required property SarnAccountAuthSheet sheet
    required property bool dark
    property bool busy: false
    readonly property color ink: dark ? "white" : "black"
    signal submitted()
    readonly property string code: sheet.code
    readonly property bool focused: entry.activeFocus
    readonly property int activeBox: focused ? Math.min(code.length, 5) : -1
    property bool caretShown: true
    implicitWidth: 6 * 62 + 5 * 8
    implicitHeight: 76
    objectName: "accountCodeBoxes"

    function restartCaret() {
        caretBlink.stop()
        caretShown = true
        if (focused && code.length < 6 && sheet.caretBlinkPhase > 0)
            caretBlink.start()
    }
    // The sheet's code changed elsewhere (a resend empties it).
    onCodeChanged: {
        if (entry.text !== code)
            entry.text = code
        restartCaret()
    }
    onFocusedChanged: restartCaret()
    onVisibleChanged: {
        if (visible) {
            entry.text = code
            focusSoon.start()
        } else {
            caretBlink.stop()
        }
    }
    Component.onCompleted: if (visible) focusSoon.start()

    Timer { id: focusSoon; interval: 120; onTriggered: entry.forceActiveFocus() }
    Timer {
        id: caretBlink
        interval: Math.max(1, sheet.caretBlinkPhase)
        repeat: true
        onTriggered: codeBoxes.caretShown = !codeBoxes.caretShown
    }
    HoverHandler { id: boxesHover }
    // A click anywhere on the row, between the boxes too, gives the entry the keyboard.
    TapHandler { onTapped: entry.forceActiveFocus() }

    Row {
        anchors.centerIn: parent
        spacing: 8
        Repeater {
            model: 6
            delegate: Rectangle {
                id: box
                required property int index
                readonly property bool active: index === codeBoxes.activeBox
                readonly property string character: index < codeBoxes.code.length ? codeBoxes.code.charAt(index) : ""
                readonly property bool showsCaret: active && character === "" && codeBoxes.caretShown
                objectName: "accountCodeBox" + index
                width: 62
                height: 76
                radius: 18
                // The software scene graph draws a scaled rounded box with seams at its
                // corners: there the active box keeps its size.
                scale: active && GraphicsInfo.api !== GraphicsInfo.Software ? 1.018 : 1
                // The fill with the glass's tint over it, a shade deeper while the row is
                // hovered or holds the keyboard.
                color: Qt.rgba(ink.r, ink.g, ink.b,
                               (dark ? 0.186 : 0.112) + (boxesHover.hovered || codeBoxes.focused ? 0.03 : 0))
                border.width: active ? 1.35 : 1
                border.color: Qt.rgba(ink.r, ink.g, ink.b, active ? 0.34 : 0.12)
                Behavior on scale { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
                Label {
                    anchors.centerIn: parent
                    text: box.character; textFormat: Text.PlainText
                    font.pixelSize: 24; font.weight: Font.DemiBold
                    color: Qt.rgba(ink.r, ink.g, ink.b, 0.92)
                    opacity: box.character === "" ? 0 : 1
                    scale: box.character === "" ? 0.86 : 1
                    Behavior on opacity { NumberAnimation { duration: 120 } }
                    Behavior on scale { NumberAnimation { duration: 120 } }
                }
                Rectangle {
                    objectName: "accountCodeCaret"
                    anchors.centerIn: parent
                    width: 2
                    height: 30
                    radius: 1.5
                    color: Qt.rgba(ink.r, ink.g, ink.b, 0.82)
                    visible: box.active && box.character === ""
                    opacity: codeBoxes.caretShown ? 1 : 0
                }
            }
        }
    }
    TextInput {
        id: entry
        objectName: "accountCodeField"
        anchors.centerIn: parent
        width: 2
        height: 2
        opacity: 0.01
        color: "transparent"
        selectionColor: "transparent"
        cursorVisible: false
        font.pixelSize: 1
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
        onTextEdited: {
            const kept = sheet.codeInputText(text)
            if (kept !== text)
                text = kept
            sheet.code = kept
            codeBoxes.restartCaret()
            if (kept.length === 6 && !codeBoxes.busy)
                codeBoxes.submitted()
        }
        Keys.onReturnPressed: codeBoxes.submitted()
        Keys.onEnterPressed: codeBoxes.submitted()
    }
}
