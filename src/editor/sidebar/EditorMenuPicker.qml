import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// A capsule that shows the chosen option and opens a menu of options {value, label}. The title
// is the first matching option's label, else the selection itself, else "Select"; every option
// whose value is the selection carries the check mark. A choice is reported, not kept.
Item {
    id: picker

    property string selection
    property var options: []
    property bool isDisabled: false
    property color panelForeground: "white"
    property bool panelIsDark: true

    readonly property string title: {
        // Read once: a list handed over from C++ is copied on every read.
        const list = options
        const match = list.find(option => option.value === selection)
        const text = match !== undefined ? match.label : selection
        return text.length > 0 ? text : "Select"
    }
    readonly property bool showsHoverRing: hover.hovered && !isDisabled
    readonly property bool isMenuOpen: optionMenu.item !== null && optionMenu.item.opened

    signal picked(string value)

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(panelForeground, opacity)
    }

    implicitWidth: 200
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0, 0, 0, (picker.panelIsDark ? 0.24 : 0.07) * (picker.isDisabled ? 0.55 : 1))
    }

    Rectangle {
        objectName: "hoverRing"
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: picker.chrome(0.18)
        opacity: picker.showsHoverRing ? 1 : 0

        Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "pickerTitle"
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        // Title, at least 8 of free space and the chevron, 10 apart.
        width: Math.max(0, Math.min(implicitWidth, picker.width - 28 - chevron.width - 28))
        text: picker.title
        color: picker.chrome(picker.isDisabled ? 0.32 : 0.92)
        font.pixelSize: 14
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    SymbolImage {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.up.chevron.down"
        size: 12
        color: picker.chrome(picker.isDisabled ? 0.28 : 0.76)
    }

    HoverHandler {
        id: hover
    }

    MouseArea {
        objectName: "pickerArea"
        anchors.fill: parent
        enabled: !picker.isDisabled
        onClicked: {
            optionMenu.active = true
            optionMenu.item.popup(picker, 0, picker.height)
        }
    }

    // Made when first opened and kept from then on: a sidebar of many pickers makes no menu
    // until one is used.
    Loader {
        id: optionMenu
        active: false
        sourceComponent: OptionListMenu {
            objectName: "pickerMenu"
            parent: picker
            options: picker.options
            selection: picker.selection
            minimumWidth: Math.max(200, picker.width)
            isDark: picker.panelIsDark
            foreground: picker.panelForeground
            onChosen: value => picker.picked(value)
        }
    }
}
