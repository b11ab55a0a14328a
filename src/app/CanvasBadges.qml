import QtQuick
import Sarn.Chrome

// Stands in for the grid and resolution badges under the canvas until their popovers are
// built: the grid badge (tinted while the grid shows) and the render size with the frame rate.
Row {
    id: badges
    required property var contentView
    spacing: 6

    component Badge: TactileGlassButton {
        id: badge
        property alias content: row.data
        property bool highlighted: false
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
        }
    }

    Badge {
        objectName: "gridBadge"
        highlighted: badges.contentView.isGridOptionsPresented
        onClicked: badges.contentView.toggleGridOptions()
        content: SymbolImage {
            name: "grid"
            size: 14
            color: badges.contentView.isGridVisible ? "#0a84ff" : "white"
        }
    }

    Badge {
        objectName: "resolutionBadge"
        visible: badges.contentView.resolutionBadgeText.length > 0
        highlighted: badges.contentView.isResolutionPopoverPresented
        onClicked: badges.contentView.toggleResolutionOptions()
        content: Text {
            text: badges.contentView.resolutionBadgeText
            color: "white"
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
}
