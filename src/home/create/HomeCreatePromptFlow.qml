import QtQuick
import QtQuick.Dialogs
import Sarn.Chrome
import Sarn.Create

// The credits flow: the prompt box and the reference tile, the variant count and the red
// button that sends the draft, and the line that says what went wrong.
Item {
    id: root

    required property HomeCreateFlowModel flow
    required property var definition
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property real availableWidth: 780
    readonly property var sizes: HomeCreateMetrics.promptFlow(availableWidth)
    readonly property bool canPress: flow.canSubmit && !flow.isSubmitting && flow.hasContent

    // False when the flow opens, true a turn later: the fields fade and rise in.
    property bool detailsVisible: false
    property real reveal: detailsVisible ? 1 : 0
    Behavior on reveal {
        ChromeSpringAnimation {
            spring: ({ response: 0.2, dampingFraction: 0.84 })
        }
    }
    Component.onCompleted: Qt.callLater(() => root.detailsVisible = true)

    width: sizes.width
    implicitHeight: column.implicitHeight

    FileDialog {
        id: chooser
        title: "Choose a reference image"
        acceptLabel: "Add"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.png *.jpg *.jpeg *.webp *.gif)"]
        onAccepted: root.flow.chooseReferenceFile(selectedFile)
    }

    Column {
        id: column
        width: root.sizes.width
        spacing: 18

        Grid {
            columns: root.sizes.isCompact ? 1 : 2
            spacing: 18
            opacity: root.reveal
            transform: Translate { y: 8 * (1 - root.reveal) }
            HomeCreatePromptBox {
                objectName: "homeCreatePromptBox"
                flow: root.flow
                width: root.sizes.promptWidth
                height: root.sizes.fieldHeight
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
            }
            HomeCreateReferenceTile {
                objectName: "homeCreateReferenceTile"
                flow: root.flow
                width: root.sizes.tileWidth
                height: root.sizes.fieldHeight
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
                onSelectImage: chooser.open()
            }
        }

        Grid {
            columns: root.sizes.isCompact ? 1 : 2
            spacing: 18
            opacity: root.reveal
            transform: Translate { y: 8 * (1 - root.reveal) }
            HomeCreateStepSelector {
                objectName: "homeCreateStepSelector"
                flow: root.flow
                width: root.sizes.selectorWidth
                height: root.sizes.controlHeight
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
            }
            HomeCreateRedActionButton {
                objectName: "homeCreateSubmit"
                width: root.sizes.actionWidth
                height: root.sizes.controlHeight
                title: root.flow.isSubmitting ? "Creating..." : root.definition.primaryActionTitle
                primaryChromeColor: root.primaryChromeColor
                isDarkInterface: root.isDarkInterface
                creditCost: root.flow.creditCost
                enabled: root.canPress
                disabledReason: root.flow.canSubmit ? "" : root.flow.submitUnavailableReason
                opacity: root.flow.isSubmitting || (root.flow.hasContent && root.flow.canSubmit)
                         ? 1 : 0.58
                onClicked: root.flow.performPrimaryAction(root.definition.id)
            }
        }

        Text {
            objectName: "homeCreateErrorLine"
            width: root.sizes.width
            visible: root.flow.errorLine !== ""
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.flow.errorLine
            font.pixelSize: 12
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Qt.rgba(1, 0.23, 0.19, 0.82)
        }
    }
}
