import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// A row of the overlay options panel that opens a menu of named values: the caption, the chosen
// option's label (or the raw value when no option has it) and a chevron, on a full-width
// capsule. Every choice is reported, the current one too; the row keeps no value of its own.
Item {
    id: row

    property string label
    property string selection
    // [{value, label}]
    property var options: []
    property color panelForeground: "white"
    property bool panelIsDark: true

    readonly property string currentText: {
        const list = options
        const match = list.find(option => option.value === selection)
        return match !== undefined ? match.label : selection
    }
    readonly property bool isMenuOpen: optionMenu.visible

    signal picked(string value)

    function fg(opacity) {
        return ChromeMetrics.scaledOpacity(panelForeground, opacity)
    }

    implicitWidth: 300
    implicitHeight: 38

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0, 0, 0, row.panelIsDark ? 0.2 : 0.06)
    }

    // The outline follows the pointer.
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: row.fg(0.14)
        opacity: hover.hovered ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }

    Text {
        id: caption
        textFormat: Text.PlainText
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        color: row.fg(0.56)
        font.pixelSize: 13
        font.weight: Font.Medium
    }

    Text {
        objectName: "pickerRowValue"
        textFormat: Text.PlainText
        anchors.right: chevron.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth,
                                    row.width - 12 - caption.width - 12 - 12 - chevron.width - 12))
        horizontalAlignment: Text.AlignRight
        text: row.currentText
        color: row.fg(0.86)
        font.pixelSize: 13
        font.weight: Font.Medium
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    SymbolImage {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.up.chevron.down"
        size: 11
        color: row.fg(0.76)
    }

    HoverHandler {
        id: hover
    }

    MouseArea {
        objectName: "pickerRowArea"
        anchors.fill: parent
        onClicked: optionMenu.popup(row, 0, row.height)
    }

    OptionListMenu {
        id: optionMenu
        objectName: "pickerRowMenu"
        options: row.options
        selection: row.selection
        minimumWidth: Math.max(200, row.width)
        isDark: row.panelIsDark
        foreground: row.panelForeground
        maximumHeight: 420
        onChosen: value => row.picked(value)
    }
}
