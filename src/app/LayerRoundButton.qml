import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// A 26-point round button of a layer row: a symbol on a faint disc, dimmer while disabled.
AbstractButton {
    id: button

    property string systemName
    property string helpText
    property color foreground: "white"
    property real fillOpacity: 0.07
    property real symbolOpacity: 0.66

    width: 26
    height: 26
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: helpText
    ToolTip.visible: hovered && helpText.length > 0
    ToolTip.delay: 800
    ToolTip.text: helpText

    background: Rectangle {
        radius: 13
        color: ChromeMetrics.scaledOpacity(button.foreground,
                                           button.enabled ? button.fillOpacity : 0.03)
    }
    contentItem: Item {
        SymbolImage {
            anchors.centerIn: parent
            name: button.systemName
            size: 12
            color: ChromeMetrics.scaledOpacity(button.foreground,
                                               button.enabled ? button.symbolOpacity : 0.24)
        }
    }
}
