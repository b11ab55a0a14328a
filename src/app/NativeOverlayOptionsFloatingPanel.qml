import QtQuick
import Sarn.Chrome
import Sarn.Viewer

// The floating overlay options panel over the whole window: the options of the selected overlay
// hung from its anchor, with their shadow in the margin around them. It shows while its model
// says so; the model closes it on input outside it (see NativeOverlayOptionsPanelMonitor) and is
// told when the panel's own menus are open and when it holds the keyboard focus.
Item {
    id: floating

    required property NativeOverlayOptionsPanel panel
    property bool isDark: true
    // What lies beneath the panel, blurred into its material.
    property Item blurSource: null
    readonly property color panelForeground: isDark ? "white" : "black"

    visible: panel.isPresented

    Binding {
        target: floating.panel
        property: "hasOpenPopup"
        value: popover.openPopups > 0
    }
    Binding {
        target: floating.panel
        property: "hasKeyFocus"
        value: scope.activeFocus
    }

    FocusScope {
        id: scope
        objectName: "overlayOptionsPanel"
        x: floating.panel.contentFrame.x
        y: floating.panel.contentFrame.y
        width: floating.panel.contentFrame.width
        height: floating.panel.contentFrame.height

        SoftShadow {
            y: 10
            width: parent.width
            height: parent.height
            cornerRadius: 20
            blurRadius: 18
            color: Qt.rgba(0, 0, 0, floating.isDark ? 0.28 : 0.16)
        }

        NativeOverlayOptionsPopover {
            id: popover
            anchors.fill: parent
            panel: floating.panel
            panelForeground: floating.panelForeground
            panelIsDark: floating.isDark
            blurSource: floating.blurSource
        }

        // The outline of floating panels.
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: "transparent"
            border.width: 1
            border.color: ChromeMetrics.scaledOpacity(floating.panelForeground, 0.12)
        }

        // Clicks on the panel's empty parts stay in the panel.
        MouseArea {
            anchors.fill: parent
            z: -1
            onPressed: scope.forceActiveFocus()
            onWheel: wheel => wheel.accepted = true
        }
    }
}
