import QtQuick
import Qt5Compat.GraphicalEffects
import Sarn.Chrome

// A capsule with the coin glyph and a number of credits. No cost, or one below 1, draws nothing
// and takes no space. Emphasis grows the pill, slides it 2 points left and deepens its shadow.
Item {
    id: root

    property var cost: undefined
    property real pillHeight: 40
    property real iconSize: 14
    property var minWidth: undefined
    property var textSize: undefined
    property int textWeight: Font.Medium
    property bool isEmphasized: false
    property color foregroundColor: "white"
    property color backgroundColor: Qt.rgba(0, 0, 0, 0.35)

    readonly property var metrics: ChromeMetrics.creditPill(cost, pillHeight, iconSize, minWidth,
                                                            textSize, isEmphasized)
    readonly property bool usesEffects: ChromeMetrics.glassUsesEffects(GraphicsInfo.api)

    // The emphasis values, animated together by one spring.
    property real strokeOpacity: metrics.strokeOpacity
    property real shadowOpacity: metrics.shadowOpacity
    property real shadowRadius: metrics.shadowRadius
    property real shadowOffsetY: metrics.shadowOffsetY
    property real emphasisScale: metrics.scale
    property real offsetX: metrics.offsetX
    // Entering: a fade with a scale from 0.96 at the trailing edge.
    property real appearance: metrics.isVisible ? 1 : 0

    Behavior on strokeOpacity { ChromeSpringAnimation { spring: ChromeMetrics.creditPillSpring } }
    Behavior on shadowOpacity { ChromeSpringAnimation { spring: ChromeMetrics.creditPillSpring } }
    Behavior on shadowRadius { ChromeSpringAnimation { spring: ChromeMetrics.creditPillSpring } }
    Behavior on shadowOffsetY { ChromeSpringAnimation { spring: ChromeMetrics.creditPillSpring } }
    Behavior on emphasisScale { ChromeSpringAnimation { spring: ChromeMetrics.creditPillSpring } }
    Behavior on offsetX { ChromeSpringAnimation { spring: ChromeMetrics.creditPillSpring } }
    Behavior on appearance {
        enabled: root.metrics.isVisible
        ChromeSpringAnimation { spring: ChromeMetrics.creditPillSpring }
    }

    visible: metrics.isVisible
    implicitWidth: metrics.isVisible
                   ? Math.max(row.implicitWidth + 2 * metrics.horizontalPadding, metrics.minimumWidth)
                   : 0
    implicitHeight: metrics.isVisible ? metrics.height : 0

    Accessible.role: Accessible.StaticText
    Accessible.name: metrics.accessibilityLabel

    Item {
        id: pill

        anchors.fill: parent
        opacity: root.appearance
        transform: [
            Scale {
                origin.x: pill.width
                origin.y: pill.height / 2
                xScale: 0.96 + 0.04 * root.appearance
                yScale: 0.96 + 0.04 * root.appearance
            },
            Scale {
                origin.x: pill.width / 2
                origin.y: pill.height / 2
                xScale: root.emphasisScale
                yScale: root.emphasisScale
            },
            Translate {
                x: root.offsetX
            }
        ]

        Rectangle {
            id: capsule

            anchors.fill: parent
            radius: height / 2
            color: root.backgroundColor
            border.width: 1
            border.color: Qt.rgba(root.foregroundColor.r, root.foregroundColor.g,
                                  root.foregroundColor.b, root.strokeOpacity)
            layer.enabled: root.usesEffects
            layer.effect: DropShadow {
                transparentBorder: true
                radius: root.shadowRadius
                samples: 2 * Math.ceil(root.shadowRadius) + 1
                verticalOffset: root.shadowOffsetY
                color: Qt.rgba(0, 0, 0, root.shadowOpacity)
            }
        }

        Row {
            id: row

            anchors.centerIn: parent
            spacing: root.metrics.spacing

            SarnCoinsGlyph {
                anchors.verticalCenter: parent.verticalCenter
                width: root.metrics.iconWidth
                height: root.metrics.iconHeight
                color: root.foregroundColor
            }

            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: root.metrics.text
                color: root.foregroundColor
                font.pixelSize: Math.max(1, root.metrics.textSize)
                font.weight: root.textWeight
                wrapMode: Text.NoWrap
                maximumLineCount: 1
            }
        }
    }
}
