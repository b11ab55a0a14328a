import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// A menu entry drawn as a symbol beside its title; an empty symbol keeps its space, so the
// titles of one menu line up.
MenuItem {
    id: item

    property string symbolName
    property color foreground: item.highlighted ? item.palette.highlightedText : item.palette.windowText

    contentItem: Row {
        spacing: 8

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: item.symbolName
            size: 14
            color: item.foreground
            opacity: item.enabled ? 1 : 0.4
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            color: item.foreground
            opacity: item.enabled ? 1 : 0.4
            font.pixelSize: 13
            elide: Text.ElideRight
        }
    }
}
