import QtQuick
import Sarn.Chrome
import Sarn.Viewer

// Stands in for the grid and resolution badges under the canvas until their popovers are
// built: the grid badge (tinted while the grid shows) and the render size with the frame rate.
// A badge whose popover cannot be presented is disabled and dimmed.
Row {
    id: badges
    required property EditorChrome chrome
    spacing: 6

    component Badge: TactileGlassButton {
        id: badge
        property alias content: row.data
        property bool highlighted: false
        // Whether the badge's popover can be presented.
        property bool available: true
        enabled: available
        height: 28
        width: row.implicitWidth + 20
        GlassPanelBackground {
            anchors.fill: parent
            radius: height / 2
            isHighlighted: badge.highlighted
        }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            opacity: badge.available ? 1 : 0.45
        }
    }

    Badge {
        objectName: "gridBadge"
        available: badges.chrome.canPresentGridOptions
        highlighted: badges.chrome.isGridOptionsPresented
        onClicked: badges.chrome.toggleGridOptions()
        content: SymbolImage {
            name: "grid"
            size: 14
            color: badges.chrome.isGridVisible ? "#0a84ff" : "white"
        }
    }

    Badge {
        objectName: "resolutionBadge"
        visible: badges.chrome.resolutionBadgeText.length > 0
        available: badges.chrome.canPresentResolutionOptions
        highlighted: badges.chrome.isResolutionPopoverPresented
        onClicked: badges.chrome.toggleResolutionOptions()
        content: Text {
            textFormat: Text.PlainText
            text: badges.chrome.resolutionBadgeText
            color: "white"
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
}
