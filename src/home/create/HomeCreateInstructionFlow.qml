import QtQuick
import Sarn.Chrome
import Sarn.Create

// The Claude MCP and skill flows: a card with the flow's icon, title and instructions, and one
// or two buttons.
Item {
    id: root

    required property HomeCreateFlowModel flow
    required property var definition
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property real availableWidth: 340
    readonly property var sizes: HomeCreateMetrics.instructionCard(availableWidth, definition.id)
    readonly property bool isAvailable: definition.id === "skill" ? flow.canDownloadSkill
                                                                   : flow.canOpenConnector
    readonly property string unavailableReason: definition.id === "skill"
                                                ? flow.skillUnavailableReason
                                                : flow.connectorUnavailableReason

    property bool detailsVisible: false
    property real reveal: detailsVisible ? 1 : 0
    Behavior on reveal {
        ChromeSpringAnimation {
            spring: ({ response: 0.2, dampingFraction: 0.84 })
        }
    }
    Component.onCompleted: Qt.callLater(() => root.detailsVisible = true)

    width: sizes.width
    // The height its text's length suggests, or what the desktop's font needs when that is more.
    height: Math.max(sizes.height, body.y + body.height + 18 + actions.height + 22)

    HomeCreatePanelSurface {
        anchors.fill: parent
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        cornerRadius: 12
    }

    Column {
        id: body
        x: 28
        y: 24
        width: root.width - 56
        Row {
            spacing: 14
            HomeCreateToolIcon {
                width: 42
                height: 42
                resourceName: root.definition.iconResourceName
                fallbackSystemName: root.definition.fallbackSystemName
                fallbackFill: root.definition.fallbackIconFill
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: root.width - 56 - 56
                textFormat: Text.PlainText
                text: root.definition.expandedTitle
                font.pixelSize: 18
                maximumLineCount: 2
                wrapMode: Text.Wrap
                color: Qt.alpha(root.primaryChromeColor, 0.96)
            }
        }
        Item { width: 1; height: 22 }
        Rectangle {
            width: parent.width * (0.72 + 0.28 * root.reveal)
            height: 1
            opacity: root.reveal
            color: Qt.alpha(root.primaryChromeColor, 0.14)
        }
        Item { width: 1; height: 16 }
        Text {
            objectName: "homeCreateInstructionText"
            width: parent.width
            opacity: root.reveal
            transform: Translate { y: 6 * (1 - root.reveal) }
            textFormat: Text.PlainText
            text: root.definition.instructionText
            font.pixelSize: 14
            lineHeight: 1.14
            wrapMode: Text.Wrap
            color: Qt.alpha(root.primaryChromeColor, 0.65)
        }
    }

    Column {
        id: actions
        x: 28
        width: root.width - 56
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22
        spacing: 10
        opacity: root.reveal
        transform: Translate { y: 8 * (1 - root.reveal) }
        HomeCreateGlassButton {
            objectName: "homeCreateInstructionPrimary"
            width: parent.width
            height: 48
            title: root.definition.primaryActionTitle
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            enabled: root.isAvailable
            disabledReason: root.unavailableReason
            onClicked: root.flow.performPrimaryAction(root.definition.id)
        }
        HomeFooterPillButton {
            objectName: "homeCreateInstructionSecondary"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.definition.secondaryActionTitle !== ""
            title: root.definition.secondaryActionTitle
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            onClicked: root.flow.performSecondaryAction(root.definition.id)
        }
    }
}
