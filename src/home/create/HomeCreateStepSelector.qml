import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Create

// How many variants a request asks for: minus, the count and plus on one panel, kept between
// 1 and the account's maximum by the flow.
Item {
    id: root

    required property HomeCreateFlowModel flow
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true

    width: 112
    height: 58

    component StepButton: TactileGlassButton {
        id: step
        property string symbol
        property int delta
        readonly property string title: symbol === "plus" ? "Increase" : "Decrease"
        width: (root.width - 44) / 2
        height: root.height
        pressedScale: 0.88
        hoverEnabled: true
        Accessible.name: title
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: title
        onClicked: root.flow.stepVariantCount(delta)
        Item {
            width: step.width
            height: step.height
            SymbolImage {
                anchors.centerIn: parent
                name: step.symbol
                size: 14
                color: Qt.alpha(root.primaryChromeColor, 0.54)
            }
        }
    }

    HomeCreatePanelSurface {
        anchors.fill: parent
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        cornerRadius: 11
    }

    Row {
        anchors.fill: parent
        StepButton {
            objectName: "homeCreateVariantDecrease"
            symbol: "minus"
            delta: -1
        }
        Text {
            objectName: "homeCreateVariantCount"
            width: 44
            height: root.height
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: HomeCreateMetrics.shownVariantCount(root.flow.variantCount,
                                                      root.flow.maxVariantCount).toString()
            font.pixelSize: 20
            color: Qt.alpha(root.primaryChromeColor, 0.92)
        }
        StepButton {
            objectName: "homeCreateVariantIncrease"
            symbol: "plus"
            delta: 1
        }
    }
}
