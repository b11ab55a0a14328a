import QtQuick
import Qt5Compat.GraphicalEffects
import Sarn.Chrome
import Sarn.Sidebar

// The controls sidebar panel: a glass panel with a fixed header over the scrolling card list,
// the resize edge on its inner side, and the placement drag's offset and scale. Everything it
// shows and every request it makes goes through `model`.
Item {
    id: panel

    required property SidebarPanelModel model
    // What lies beneath the panel, blurred into its glass; null for none.
    property Item blurSource: null

    width: model.width
    height: parent ? parent.height : 0

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(panel.model.primaryChromeColor, opacity)
    }

    Component.onDestruction: panel.model.panelDisappeared()

    Item {
        id: body
        anchors.fill: parent

        transform: [
            Scale {
                origin.x: panel.model.isTrailing ? body.width : 0
                origin.y: 0
                xScale: panel.model.placementScale
                yScale: panel.model.placementScale
                Behavior on xScale { PanelMotion { motion: panel.model.panelMotion } }
                Behavior on yScale { PanelMotion { motion: panel.model.panelMotion } }
            },
            Translate {
                x: panel.model.placementOffsetX
                Behavior on x { PanelMotion { motion: panel.model.panelMotion } }
            }
        ]

        Loader {
            anchors.fill: parent
            active: panel.model.panelShadowColor.a > 0
                    && ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
            sourceComponent: RectangularGlow {
                y: 12
                glowRadius: 20
                spread: 0
                cornerRadius: panel.model.panelCornerRadius + glowRadius
                color: panel.model.panelShadowColor
            }
        }

        GlassPanelBackground {
            anchors.fill: parent
            radius: panel.model.panelCornerRadius
            tint: panel.model.panelTint
            isDark: panel.model.isDarkInterface
            blurSource: panel.blurSource
        }

        // The content stands on the tinted glass, not under its tint.
        Column {
            id: content
            anchors.fill: parent

            SidebarPanelHeader {
                width: content.width
                panelModel: panel.model
                container: panel.parent
            }

            Rectangle {
                width: content.width
                height: 1
                color: panel.chrome(0.12)
            }

            SidebarSectionList {
                objectName: "sectionList"
                width: content.width
                height: content.height - panel.model.headerHeight - 1
                panelModel: panel.model
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: panel.model.panelCornerRadius
            color: "transparent"
            border.width: 1
            border.color: panel.model.panelStrokeColor
        }

        SidebarResizeStrip {
            panelModel: panel.model
            height: body.height
            x: panel.model.isTrailing ? panel.model.resizeStripOffsetX
                                      : body.width - width + panel.model.resizeStripOffsetX
        }
    }
}
