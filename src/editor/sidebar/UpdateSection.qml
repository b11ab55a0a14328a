import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// The tool update card: the instruction, the send button with the cost of one update on hover,
// and the last request's error. It holds no request state: the card's model shows the session's.
Column {
    id: section

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property bool isExpanded

    readonly property UpdateCardModel update: panelModel.update
    readonly property color ink: panelModel.primaryChromeColor
    readonly property bool isDark: panelModel.isDarkInterface
    property bool isSubmitHovering: false

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(ink, opacity)
    }

    spacing: 16
    topPadding: 2

    SidebarCardHeader {
        width: section.width
        panelModel: section.panelModel
        cardID: section.cardID
        title: section.title
        isExpanded: section.isExpanded
        showsProgress: section.update.isUpdating
    }

    SidebarCardBody {
        isExpanded: section.isExpanded

        Column {
            width: parent.width
            spacing: 12

            Rectangle {
                width: parent.width
                height: Math.max(104, editor.implicitHeight + 12)
                radius: 12
                color: Qt.rgba(0, 0, 0, section.isDark ? 0.24 : 0.07)
                border.width: 1
                border.color: section.chrome(0.08)

                TextArea {
                    id: editor
                    objectName: "updatePrompt"
                    anchors.fill: parent
                    anchors.margins: 4
                    padding: 4
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 13
                    color: section.chrome(0.86)
                    background: null
                    text: section.update.prompt
                    onTextChanged: section.update.prompt = text

                    // Emptied by the model after an update: the field follows, and a stored
                    // text equal to what was typed leaves the cursor where it is.
                    Connections {
                        target: section.update
                        function onStateChanged() {
                            if (editor.text !== section.update.prompt)
                                editor.text = section.update.prompt
                        }
                    }
                }

                Text {
                    visible: section.update.isBlank
                    x: 12
                    y: 8
                    width: parent.width - 24
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: "Describe what you want to update, add new controls, or change"
                    font.pixelSize: 13
                    color: section.chrome(0.34)
                }
            }

            Item {
                id: sendButton
                objectName: "updateSendButton"
                width: parent.width
                height: 36
                opacity: section.update.canSubmit ? 1 : 0.58
                enabled: section.update.canSubmit

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: section.chrome(section.isDark ? 0.09 : 0.08)
                    border.width: 1
                    border.color: section.chrome(section.isDark ? 0.08 : 0.07)
                }

                Row {
                    anchors.centerIn: parent
                    spacing: 8

                    BusyIndicator {
                        visible: section.update.isUpdating
                        running: visible
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        scale: 0.64
                    }
                    SymbolImage {
                        visible: !section.update.isUpdating
                        anchors.verticalCenter: parent.verticalCenter
                        name: "sparkles"
                        size: 12
                        color: section.chrome(0.82)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: section.update.isUpdating ? "Updating" : "Update"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: section.chrome(0.82)
                    }
                }

                SarnCreditCostPill {
                    anchors.right: parent.right
                    anchors.rightMargin: 7
                    anchors.verticalCenter: parent.verticalCenter
                    z: 1
                    visible: section.update.showsCreditCost
                    cost: section.update.showsCreditCost ? Number(section.update.creditCostText)
                                                         : undefined
                    pillHeight: 24
                    iconSize: 10
                    minWidth: 54
                    textSize: 12
                    textWeight: Font.DemiBold
                    isEmphasized: section.isSubmitHovering
                    foregroundColor: section.chrome(0.94)
                    backgroundColor: section.chrome(section.isDark ? 0.12 : 0.10)
                    opacity: section.isSubmitHovering ? 1 : 0
                    transform: Translate { x: section.isSubmitHovering ? 0 : 6 }
                    Accessible.ignored: !section.isSubmitHovering
                    Behavior on opacity { NumberAnimation { duration: 180 } }
                }

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onContainsMouseChanged: section.isSubmitHovering = containsMouse
                    onClicked: section.update.submit()
                }
            }

            Text {
                objectName: "updateError"
                visible: section.update.errorMessage.length > 0
                width: parent.width
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: section.update.errorMessage
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 0.23, 0.19, 0.78)
            }
        }
    }
}
