import QtQuick
import QtQuick.Controls
import Sarn.Sidebar

// A labelled switch that shows `isOn` and reports each flip, keeping nothing itself: it
// changes position once the new state comes back.
Item {
    id: toggleRow

    property string title
    property bool isOn: false
    property bool isDisabled: false
    property color panelForeground: "white"
    property bool panelIsDark: true

    signal written(bool value)

    implicitHeight: Math.max(34, toggle.implicitHeight)

    Text {
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: toggleRow.title
        color: Qt.rgba(toggleRow.panelForeground.r, toggleRow.panelForeground.g,
                       toggleRow.panelForeground.b, toggleRow.isDisabled ? 0.28 : 0.5)
        font.pixelSize: 14
    }

    PanelSwitch {
        id: toggle
        objectName: "switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        panelForeground: toggleRow.panelForeground
        panelIsDark: toggleRow.panelIsDark
        checked: toggleRow.isOn
        enabled: !toggleRow.isDisabled
        onToggled: {
            const value = checked
            checked = Qt.binding(() => toggleRow.isOn)
            toggleRow.written(value)
        }
    }
}
