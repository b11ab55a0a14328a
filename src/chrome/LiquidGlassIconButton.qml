import QtQuick
import QtQuick.Controls as Controls
import Qt5Compat.GraphicalEffects
import Sarn.Chrome

// A round glass button with a symbol, hover and press feedback, an optional status dot and an
// optional confirmation badge (which takes the dot's place). Clicks count only inside the circle.
TactileGlassButton {
    id: root

    property string systemName
    property string helpText
    property real size: 42
    // A colour, or undefined for no dot.
    property var statusColor: undefined
    // Replaces the help text as the spoken label when set.
    property var statusAccessibilityLabel: undefined
    property bool showsConfirmationBadge: false
    property bool isDark: true
    readonly property bool isHovering: hovered

    readonly property var rest: ChromeMetrics.glassIconButton(size, false, isDark)
    readonly property var hover: ChromeMetrics.glassIconButton(size, true, isDark)
    readonly property bool usesEffects: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
    readonly property bool hasStatusDot: statusColor !== undefined && statusColor !== null

    // 0 not hovered, 1 hovered; every hover difference of the disc follows it.
    property real hoverProgress: isHovering ? 1 : 0
    // 0 without badge, 1 with it.
    property real badgeProgress: showsConfirmationBadge ? 1 : 0

    Behavior on hoverProgress {
        NumberAnimation {
            duration: ChromeMetrics.glassButtonHoverDuration
            easing.type: Easing.OutQuad
        }
    }
    Behavior on badgeProgress { ChromeSpringAnimation { spring: ChromeMetrics.badgeSpring } }

    function mix(a, b) { return a + (b - a) * hoverProgress; }
    function base(opacity) { return ChromeMetrics.baseColor(isDark, opacity); }

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    hoverEnabled: true
    pressedScale: ChromeMetrics.glassButtonPressedScale
    containmentMask: GlassButtonHitMask { size: root.size }

    Controls.ToolTip.visible: isHovering && helpText.length > 0
    Controls.ToolTip.text: helpText
    Accessible.role: Accessible.Button
    Accessible.name: statusAccessibilityLabel !== undefined && statusAccessibilityLabel !== null
                     ? statusAccessibilityLabel : helpText

    // The action is the inherited clicked() signal, emitted on every click; haptic feedback has
    // no counterpart here.

    Item {
        width: root.size
        height: root.size

        Item {
            id: disc

            anchors.fill: parent
            layer.enabled: root.usesEffects
            layer.effect: DropShadow {
                transparentBorder: true
                radius: root.mix(root.rest.shadowRadius, root.hover.shadowRadius)
                samples: 2 * Math.ceil(radius) + 1
                verticalOffset: root.mix(root.rest.shadowOffsetY, root.hover.shadowOffsetY)
                color: Qt.rgba(0, 0, 0, root.mix(root.rest.shadowOpacity, root.hover.shadowOpacity))
            }

            GlassPanelBackground {
                anchors.fill: parent
                radius: width / 2
                isDark: root.isDark
                isHighlighted: root.isHovering
                highlightDuration: ChromeMetrics.glassButtonHoverDuration
                tint: root.base(root.mix(root.rest.tintOpacity, root.hover.tintOpacity))

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: root.base(root.mix(root.rest.fillOpacity, root.hover.fillOpacity))
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: root.base(root.mix(root.rest.strokeOpacity, root.hover.strokeOpacity))
            }
        }

        SymbolImage {
            anchors.centerIn: parent
            name: root.systemName
            size: root.rest.symbolSize
            color: root.base(root.rest.symbolOpacity)
        }

        Rectangle {
            id: statusDot

            visible: root.hasStatusDot && !root.showsConfirmationBadge
            width: root.rest.statusDotDiameter
            height: width
            radius: width / 2
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: root.rest.statusDotInset
            anchors.rightMargin: root.rest.statusDotInset
            color: root.hasStatusDot ? root.statusColor : "transparent"
            border.width: root.rest.markerRingWidth
            border.color: root.rest.markerRingColor
            Accessible.ignored: true
            layer.enabled: root.usesEffects && visible
            layer.effect: DropShadow {
                transparentBorder: true
                radius: root.rest.statusDotShadowRadius
                samples: 2 * Math.ceil(radius) + 1
                color: Qt.rgba(statusDot.color.r, statusDot.color.g, statusDot.color.b,
                               root.rest.statusDotShadowOpacity)
            }
        }

        Rectangle {
            id: badge

            visible: root.badgeProgress > 0
            opacity: root.badgeProgress
            scale: 0.62 + 0.38 * root.badgeProgress
            width: root.rest.badgeDiameter
            height: width
            radius: width / 2
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: root.rest.badgeInset
            anchors.rightMargin: root.rest.badgeInset
            color: ChromeMetrics.confirmationBadgeColor
            border.width: root.rest.markerRingWidth
            border.color: root.rest.markerRingColor
            Accessible.ignored: true
            layer.enabled: root.usesEffects && visible
            layer.effect: DropShadow {
                transparentBorder: true
                radius: root.rest.badgeShadowRadius
                samples: 2 * Math.ceil(radius) + 1
                color: Qt.rgba(badge.color.r, badge.color.g, badge.color.b,
                               root.rest.badgeShadowOpacity)
            }

            SymbolImage {
                anchors.centerIn: parent
                name: "checkmark"
                size: root.rest.checkmarkSize
                color: "white"
            }
        }
    }
}
