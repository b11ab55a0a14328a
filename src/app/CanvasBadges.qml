import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Sarn.Chrome
import Sarn.Viewer

// The badges under the canvas, grid first: the round grid button that shows the grid and opens
// its options, and the resolution pills ("1920x1080px", a button that opens the resolution
// popover, and "60fps"). The resolution pills show only once a size is known. Both popovers hang
// over their badge; the models decide everything, this file draws.
Row {
    id: badges
    required property GridBadge grid
    required property ResolutionBadge resolution
    required property EditorChrome chrome

    // The badges follow the window's colour scheme: light marks on a dark window.
    readonly property bool isDark: chrome.chromeTextColor.hslLightness > 0.5
    readonly property color schemeColor: isDark ? "white" : "black"
    // The desktop's accent, as the grid badge wears it while the grid shows.
    readonly property color accentColor: "#0a84ff"

    spacing: 6

    // 0 at rest, 1 under the pointer, eased over 0.13 s.
    component HoverProgress: QtObject {
        property bool hovered: false
        property real value: hovered ? 1 : 0
        Behavior on value { NumberAnimation { duration: 130; easing.type: Easing.OutQuad } }
    }

    // The soft shadow under a badge: black, deeper and further down while hovered.
    component BadgeShadow: Loader {
        id: shadow
        property real radius: 0
        property real hover: 0
        anchors.fill: parent
        active: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
        sourceComponent: RectangularGlow {
            y: 6 + 2 * shadow.hover
            glowRadius: 10 + 4 * shadow.hover
            spread: 0
            cornerRadius: shadow.radius + glowRadius
            color: Qt.rgba(0, 0, 0, badges.isDark ? 0.22 : 0.1)
        }
    }

    // The badges' capsule: the thin material, a film of the tint, a fine outline of it.
    component BadgeCapsule: Item {
        id: capsule
        property color tint: badges.schemeColor
        property real fillOpacity: 0.055
        property real outlineOpacity: 0.14
        property real hover: 0
        anchors.fill: parent

        BadgeShadow {
            radius: capsule.height / 2
            hover: capsule.hover
        }
        // The thin material: the scheme's surface, half see-through.
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: ChromeMetrics.scaledOpacity(ChromeMetrics.surfaceColor(badges.isDark), 0.62)
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: ChromeMetrics.scaledOpacity(capsule.tint, capsule.fillOpacity)
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: ChromeMetrics.scaledOpacity(capsule.tint, capsule.outlineOpacity)
        }
    }

    // The pill's text: 12 points semibold in the scheme's colour, dimmer when not emphasized.
    component PillText: Text {
        property bool emphasized: true
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: badges.schemeColor
        opacity: emphasized ? 0.9 : 0.54
        anchors.centerIn: parent
    }

    TactileGlassButton {
        id: gridButton
        objectName: "gridBadge"
        width: 24
        height: 24
        pressedScale: 0.92
        hoverEnabled: true
        // No tooltip over the badge's own open popover.
        ToolTip.visible: hovered && !badges.grid.isPresented
        ToolTip.delay: 600
        ToolTip.text: badges.grid.toolTip
        Accessible.name: badges.grid.accessibleName
        // Only the circle takes the pointer.
        containmentMask: QtObject {
            function contains(point: point): bool {
                const dx = point.x - gridButton.width / 2
                const dy = point.y - gridButton.height / 2
                return dx * dx + dy * dy <= gridButton.width * gridButton.width / 4
            }
        }
        onClicked: badges.grid.tap()

        readonly property color tint: badges.grid.isVisible ? badges.accentColor
                                                             : badges.schemeColor
        HoverProgress {
            id: gridHover
            hovered: gridButton.hovered
        }

        Item {
            width: 24
            height: 24
            BadgeCapsule {
                tint: gridButton.tint
                hover: gridHover.value
                fillOpacity: badges.grid.isVisible ? 0.18 + 0.06 * gridHover.value
                                                   : 0.055 + 0.04 * gridHover.value
                outlineOpacity: badges.grid.isVisible ? 0.34 : 0.14 + 0.1 * gridHover.value
            }
            SymbolImage {
                anchors.centerIn: parent
                name: "grid"
                size: 11
                color: gridButton.tint
                opacity: badges.grid.isVisible ? 0.96 : 0.58
            }
        }

        // Made when first presented, then kept; over the badge, not over its loader.
        MadeWhenShown {
            shows: badges.grid.isPresented
            sourceComponent: GridOptionsPopover {
                parent: gridButton
                grid: badges.grid
                isDark: badges.isDark
                schemeColor: badges.schemeColor
            }
        }
    }

    TactileGlassButton {
        id: resolutionButton
        objectName: "resolutionBadge"
        visible: badges.resolution.hasSize
        height: 24
        width: sizeText.implicitWidth + 22
        pressedScale: 0.972
        hoverEnabled: true
        ToolTip.visible: hovered && !badges.resolution.isPresented
        ToolTip.delay: 600
        ToolTip.text: badges.resolution.toolTip
        Accessible.name: badges.resolution.sizeAccessibleName
        onClicked: badges.resolution.tap()

        HoverProgress {
            id: resolutionHover
            hovered: resolutionButton.hovered
        }

        Item {
            width: resolutionButton.width
            height: 24
            BadgeCapsule {
                hover: resolutionHover.value
                fillOpacity: 0.055 + 0.04 * resolutionHover.value
                outlineOpacity: 0.14 + 0.1 * resolutionHover.value
            }
            PillText {
                id: sizeText
                objectName: "resolutionBadgeSize"
                text: badges.resolution.sizeText
            }
        }

        MadeWhenShown {
            shows: badges.resolution.isPresented
            sourceComponent: ResolutionPopover {
                parent: resolutionButton
                badge: badges.resolution
                isDark: badges.isDark
                schemeColor: badges.schemeColor
            }
        }
    }

    Item {
        objectName: "frameRateBadge"
        visible: badges.resolution.hasSize
        height: 24
        width: rateText.implicitWidth + 18
        Accessible.role: Accessible.StaticText
        Accessible.name: badges.resolution.framesPerSecondAccessibleName

        BadgeCapsule {}
        PillText {
            id: rateText
            emphasized: false
            text: badges.resolution.framesPerSecondText
        }
    }
}
