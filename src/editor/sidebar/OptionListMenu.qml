import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The menu of a picker's options {value, label}: every option whose value is the selection
// carries the check mark, it opens scrolled to the chosen one with the keys on it, and only the
// entries in view are made, so a list of any length (the installed fonts) opens at once. A
// choice closes the menu and is reported, not kept. The menu does the reporting itself: closing
// it takes its entries away, and the choice may change the options too.
Menu {
    id: optionMenu

    property var options: []
    property string selection
    property real minimumWidth: 200
    property real maximumHeight: Number.POSITIVE_INFINITY
    // The scheme of the panel the menu opens from: the menu is drawn on that panel's surface in
    // its ink, whatever the platform's palette is.
    property bool isDark: false
    property color foreground: isDark ? "white" : "black"

    signal chosen(string value)

    function choose(value) {
        close()
        chosen(value)
    }

    topPadding: 5
    bottomPadding: 5
    palette.windowText: foreground
    palette.text: foreground
    palette.highlightedText: "white"

    background: GlassPanelBackground {
        objectName: "optionMenuBackground"
        implicitWidth: optionMenu.minimumWidth
        implicitHeight: 40
        radius: 10
        material: ChromeMetrics.ultraThinMaterial
        glassOpacity: 1
        isDark: optionMenu.isDark
        tint: optionMenu.isDark ? Qt.rgba(0, 0, 0, 0.16) : Qt.rgba(1, 1, 1, 0.62)

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: ChromeMetrics.scaledOpacity(optionMenu.foreground, 0.12)
        }
    }

    onOpened: {
        const list = options
        const current = list.findIndex(option => option.value === selection)
        entries.currentIndex = current
        entries.positionViewAtIndex(Math.max(0, current), ListView.Contain)
        entries.forceActiveFocus()
    }

    contentItem: ListView {
        id: entries

        implicitWidth: optionMenu.minimumWidth
        implicitHeight: Math.min(contentHeight, optionMenu.maximumHeight)
        model: optionMenu.visible ? optionMenu.options : []
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        ScrollIndicator.vertical: ScrollIndicator {}

        Keys.onReturnPressed: {
            if (currentItem)
                optionMenu.choose(currentItem.value)
        }
        Keys.onEnterPressed: {
            if (currentItem)
                optionMenu.choose(currentItem.value)
        }

        delegate: SymbolMenuItem {
            required property var modelData
            required property int index
            readonly property string value: modelData.value

            objectName: "pickerOption:" + index
            width: ListView.view.width
            text: modelData.label
            symbolName: value === optionMenu.selection ? "checkmark" : ""
            highlighted: ListView.isCurrentItem
            hoverEnabled: true
            onHoveredChanged: {
                if (hovered)
                    entries.currentIndex = index
            }
            onClicked: optionMenu.choose(value)
        }
    }
}
