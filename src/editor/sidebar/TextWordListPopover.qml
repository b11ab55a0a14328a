import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// A text control's word list: its bind state (listening, or the input it is bound to), the words
// as chips that wrap like a paragraph's (a chip picks its word, its cross removes it, the active
// word's chip is drawn stronger) and the field that adds a word. The popover keeps only what is
// typed; the list, the active word and the binds are the store's.
Column {
    id: popover

    required property SidebarExternalControls externalControls
    required property string controlKey
    required property string title
    required property string seed
    property bool isDark: true
    readonly property color ink: isDark ? "white" : "black"

    // A word picked by hand, for the row to apply as the control's text.
    signal selectWord(string word)

    function inkAt(opacity) {
        return Qt.rgba(ink.r, ink.g, ink.b, opacity)
    }
    function addTypedWord() {
        const word = field.text.trim()
        if (word.length === 0)
            return
        externalControls.addWord(word, controlKey)
        field.clear()
        field.forceActiveFocus()
    }

    readonly property var words: {
        if (externalControls.revision < 0)
            return undefined
        return externalControls.wordList(controlKey)
    }
    readonly property int activeIndex: {
        if (externalControls.revision < 0)
            return undefined
        return externalControls.activeWordIndex(controlKey)
    }
    readonly property var request: externalControls.request
    readonly property bool isListening: request.isListening === true
                                        && request.controlKey === controlKey
    readonly property var binding: {
        if (externalControls.revision < 0)
            return undefined
        return externalControls.textWordBinding(controlKey)
    }

    objectName: "textWordListPopover"
    width: 330
    padding: 16
    spacing: 14
    Component.onCompleted: externalControls.ensureWordList(controlKey, seed)

    Row {
        spacing: 10
        Rectangle {
            width: 24
            height: 24
            radius: 12
            color: popover.inkAt(0.08)
            SymbolImage {
                anchors.centerIn: parent
                name: "textformat"
                size: 14
                color: popover.inkAt(0.82)
            }
        }
        Column {
            spacing: 2
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                text: "Text Words"
                color: popover.ink
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                textFormat: Text.PlainText
                text: popover.title
                color: popover.inkAt(0.48)
                font.pixelSize: 11
                font.weight: Font.Medium
                maximumLineCount: 1
                elide: Text.ElideRight
                width: Math.min(implicitWidth, 250)
            }
        }
    }

    Rectangle {
        objectName: "wordListListening"
        visible: popover.isListening
        width: popover.width - 2 * popover.padding
        height: listening.implicitHeight + 18
        radius: 12
        color: popover.inkAt(0.07)
        border.width: 1
        border.color: popover.inkAt(0.12)

        Column {
            id: listening
            x: 10
            y: 9
            width: parent.width - 20
            spacing: 8
            Row {
                width: parent.width
                spacing: 9
                BusyIndicator {
                    width: 18
                    height: 18
                    running: popover.isListening
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    width: parent.width - 18 - 26 - 2 * parent.spacing - 8
                    spacing: 2
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: "Listening for MIDI, gamepad, or phone custom control"
                        color: popover.inkAt(0.76)
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: "Button or D-pad becomes Next Word. Knob, fader, trigger, or stick becomes Word Slider."
                        color: popover.inkAt(0.46)
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                }
                AbstractButton {
                    objectName: "wordListCancelBind"
                    width: 26
                    height: 26
                    anchors.verticalCenter: parent.verticalCenter
                    scale: pressed ? 0.86 : 1
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.text: "Cancel bind"
                    background: Rectangle { radius: 13; color: popover.inkAt(0.08) }
                    contentItem: Item {
                        SymbolImage {
                            anchors.centerIn: parent
                            name: "xmark"
                            size: 10
                            color: popover.inkAt(0.56)
                        }
                    }
                    onClicked: popover.externalControls.cancelBind()
                }
            }
            Row {
                visible: (popover.request.warning || "").length > 0
                width: parent.width
                spacing: 7
                SymbolImage {
                    name: "exclamationmark.triangle.fill"
                    size: 10
                    color: Qt.rgba(1, 0.58, 0, 0.9)
                }
                Text {
                    width: parent.width - 17
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: popover.request.warning || ""
                    color: Qt.rgba(1, 0.58, 0, 0.9)
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Rectangle {
        objectName: "wordListBound"
        visible: !popover.isListening && popover.binding.isBound === true
        width: popover.width - 2 * popover.padding
        height: 30
        radius: 15
        color: popover.inkAt(0.06)
        Row {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 20
            spacing: 8
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: popover.binding.symbol || ""
                size: 11
                color: popover.inkAt(0.7)
            }
            Text {
                id: boundTitle
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: popover.binding.title || ""
                color: popover.inkAt(0.7)
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - boundTitle.width - 11 - 2 * parent.spacing
                horizontalAlignment: Text.AlignRight
                textFormat: Text.PlainText
                text: popover.binding.inputLabel || ""
                color: popover.inkAt(0.44)
                font.pixelSize: 11
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
        }
    }

    Text {
        visible: popover.words.length === 0
        width: popover.width - 2 * popover.padding
        topPadding: 8
        bottomPadding: 8
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        text: "Add words to cycle through with an external button or slider."
        color: popover.inkAt(0.48)
        font.pixelSize: 12
        font.weight: Font.Medium
    }

    FlowLayout {
        objectName: "wordChips"
        visible: popover.words.length > 0
        width: popover.width - 2 * popover.padding
        height: implicitHeight
        spacing: 7
        rowSpacing: 8

        Repeater {
            model: popover.words
            delegate: Rectangle {
                id: chip
                required property string modelData
                required property int index
                readonly property bool isActive: popover.activeIndex === index

                objectName: "wordChip:" + modelData
                implicitWidth: chipRow.implicitWidth + 17
                implicitHeight: 28
                radius: 14
                color: popover.inkAt(isActive ? 0.14 : 0.075)
                border.width: 1
                border.color: popover.inkAt(isActive ? 0.3 : 0.1)
                Behavior on color { ColorAnimation { duration: 200 } }

                Row {
                    id: chipRow
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Text {
                        objectName: "wordChipText"
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: chip.modelData
                        color: popover.inkAt(chip.isActive ? 0.92 : 0.68)
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        maximumLineCount: 1
                        TapHandler {
                            onTapped: {
                                popover.externalControls.activateWord(chip.modelData,
                                                                      popover.controlKey)
                                popover.selectWord(chip.modelData)
                            }
                        }
                    }
                    AbstractButton {
                        objectName: "removeWord"
                        width: 13
                        height: 13
                        anchors.verticalCenter: parent.verticalCenter
                        hoverEnabled: true
                        ToolTip.visible: hovered
                        ToolTip.text: "Remove"
                        contentItem: SymbolImage {
                            name: "xmark"
                            size: 9
                            color: popover.inkAt(0.42)
                        }
                        onClicked: popover.externalControls.removeWord(chip.modelData,
                                                                       popover.controlKey)
                    }
                }
            }
        }
    }

    Row {
        spacing: 8
        Rectangle {
            width: popover.width - 2 * popover.padding - 34 - 8
            height: 34
            radius: 17
            color: popover.inkAt(0.07)
            border.width: 1
            border.color: popover.inkAt(field.activeFocus ? 0.26 : 0.1)
            TextInput {
                id: field
                objectName: "wordField"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                verticalAlignment: TextInput.AlignVCenter
                color: popover.ink
                font.pixelSize: 13
                font.weight: Font.Medium
                clip: true
                selectByMouse: true
                onAccepted: popover.addTypedWord()
                Text {
                    visible: field.text.length === 0
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "Add word or phrase"
                    color: popover.inkAt(0.4)
                    font: field.font
                }
            }
        }
        AbstractButton {
            objectName: "addWord"
            width: 34
            height: 34
            enabled: field.text.trim().length > 0
            scale: pressed ? 0.88 : 1
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: "Add word"
            opacity: enabled ? 1 : 0.4
            background: Rectangle { radius: 17; color: popover.inkAt(0.08) }
            contentItem: Item {
                SymbolImage {
                    anchors.centerIn: parent
                    name: "plus"
                    size: 12
                    color: popover.inkAt(0.82)
                }
            }
            onClicked: popover.addTypedWord()
        }
    }
}
