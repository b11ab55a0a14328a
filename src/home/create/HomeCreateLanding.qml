import QtQuick
import Sarn.Chrome
import Sarn.Create

// The create page's first screen: one option card per flow, in a row or a column. The same
// cards move between the two.
Item {
    id: root

    required property HomeCreateFlowModel flow
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property bool isColumn: false
    property real cardWidth: 194
    readonly property var definitions: flow.definitions()

    implicitWidth: isColumn ? cardWidth : definitions.length * cardWidth
                                          + (definitions.length - 1) * 16
    implicitHeight: isColumn ? definitions.length * 242 + (definitions.length - 1) * 12 : 242

    Repeater {
        model: root.definitions
        delegate: HomeCreateOptionCard {
            required property var modelData
            required property int index
            objectName: "homeCreateCard-" + modelData.id
            x: root.isColumn ? 0 : index * (root.cardWidth + 16)
            y: root.isColumn ? index * (242 + 12) : 0
            Behavior on x { ChromeSpringAnimation { spring: ({ response: 0.3, dampingFraction: 0.84 }) } }
            Behavior on y { ChromeSpringAnimation { spring: ({ response: 0.3, dampingFraction: 0.84 }) } }
            definition: modelData
            creditsFooterText: root.flow.creditsFooterText
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            cardWidth: root.cardWidth
            onClicked: root.flow.selectFlow(modelData.id)
        }
    }
}
