import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// Segments in one capsule, one per option {value, label, symbol}; a symbol stands in for the
// label where an option has one. The chosen segment is the selection; a click reports its value.
Rectangle {
    id: picker

    property var options: []
    property string selection
    property string accessibleName
    property color panelForeground: "white"
    property bool panelIsDark: true

    signal picked(string value)

    function fg(opacity) {
        return ChromeMetrics.scaledOpacity(panelForeground, opacity)
    }

    implicitWidth: 300
    implicitHeight: 32
    radius: height / 2
    color: Qt.rgba(0, 0, 0, panelIsDark ? 0.2 : 0.06)
    Accessible.role: Accessible.PageTabList
    Accessible.name: accessibleName

    Row {
        anchors.fill: parent
        anchors.margins: 3

        Repeater {
            model: picker.options
            delegate: AbstractButton {
                id: segment
                required property var modelData
                readonly property bool selected: modelData.value === picker.selection

                objectName: "segment:" + modelData.value
                width: parent.width / Math.max(1, picker.options.length)
                height: parent.height
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                Accessible.checked: selected
                onClicked: picker.picked(modelData.value)

                background: Rectangle {
                    radius: height / 2
                    color: segment.selected ? picker.fg(0.16) : "transparent"
                }
                contentItem: Item {
                    SymbolImage {
                        anchors.centerIn: parent
                        visible: (segment.modelData.symbol || "").length > 0
                        name: segment.modelData.symbol || ""
                        size: 14
                        color: picker.fg(segment.selected ? 0.9 : 0.6)
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: (segment.modelData.symbol || "").length === 0
                        textFormat: Text.PlainText
                        text: segment.modelData.label
                        color: picker.fg(segment.selected ? 0.9 : 0.6)
                        font.pixelSize: 12
                        font.weight: segment.selected ? Font.DemiBold : Font.Medium
                    }
                }
            }
        }
    }
}
