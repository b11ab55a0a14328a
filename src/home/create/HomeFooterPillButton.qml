import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// A capsule text button of the create page's footer. At rest only its muted title shows; under
// the pointer a tinted capsule with a hairline border and a soft shadow grows in behind it, the
// title brightens and the pill grows a little and lifts by 1.5 points, all on one spring. A
// pill whose link this build does not have shows disabled, with the reason as its tooltip.
Item {
    id: root

    property string title
    // False: shown disabled, saying why (disabledReason) when the pointer rests on it.
    property bool isAvailable: true
    property string disabledReason
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    // A long title shrinks to 0.72 of its size within this width before it is cut.
    property real maximumLabelWidth: 1e6
    readonly property bool hovered: button.hovered
    signal clicked()

    // 0 at rest, 1 under the pointer.
    property real hoverProgress: button.hovered && isAvailable ? 1 : 0
    Behavior on hoverProgress {
        ChromeSpringAnimation {
            spring: ({ response: 0.22, dampingFraction: 0.76 })
        }
    }

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    width: implicitWidth
    height: implicitHeight
    opacity: isAvailable ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: isAvailable ? "" : disabledReason

    // A disabled button takes no hover: its reason needs a hover of its own.
    HoverHandler {
        id: reasonHover
        enabled: !root.isAvailable
    }
    ToolTip.visible: button.hovered || reasonHover.hovered
    ToolTip.delay: 600
    ToolTip.text: isAvailable ? title : disabledReason

    TactileGlassButton {
        id: button
        objectName: root.objectName + "Button"
        anchors.fill: parent
        implicitWidth: label.width + 20
        implicitHeight: label.height + 10
        enabled: root.isAvailable
        pressedScale: 0.965
        hoverEnabled: true
        onClicked: root.clicked()

        Item {
            width: button.implicitWidth
            height: button.implicitHeight
            scale: 1 + 0.035 * root.hoverProgress
            transform: Translate { y: -1.5 * root.hoverProgress }

            Item {
                objectName: "footerPillCapsule"
                anchors.fill: parent
                scale: 0.82 + 0.18 * root.hoverProgress
                SoftShadow {
                    visible: root.hoverProgress > 0
                    y: 7 * root.hoverProgress
                    width: parent.width
                    height: parent.height
                    cornerRadius: height / 2
                    blurRadius: 12
                    color: Qt.rgba(0, 0, 0, (root.isDarkInterface ? 0.26 : 0.1) * root.hoverProgress)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.alpha(root.primaryChromeColor,
                                    (root.isDarkInterface ? 0.12 : 0.075) * root.hoverProgress)
                    border.width: 1
                    border.color: Qt.alpha(root.primaryChromeColor,
                                           (root.isDarkInterface ? 0.22 : 0.16) * root.hoverProgress)
                }
            }
            Text {
                id: label
                objectName: "footerPillTitle"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, root.maximumLabelWidth)
                textFormat: Text.PlainText
                text: root.title
                font.pixelSize: 14
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Qt.alpha(root.primaryChromeColor, 0.44 + 0.28 * root.hoverProgress)
            }
        }
    }
}
