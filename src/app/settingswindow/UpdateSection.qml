import QtQuick
import Sarn.Settings
import QtQuick.Controls
import QtQuick.Layouts
import Sarn.Chrome

// Software Update: the state of the last check, the check or install button, and the chips for
// the installed version, the last check and the automatic check.
Column {
    id: section

    required property SettingsColors colors
    required property SarnUpdateSettings model

    readonly property color tint: model.state === "upToDate" ? colors.green
                                  : model.state === "failed" ? colors.orange
                                  : model.state === "noFeed" ? colors.secondary : colors.accent

    width: parent ? parent.width : implicitWidth
    spacing: 10

    Component.onCompleted: model.sectionAppeared()

    Rectangle {
        width: parent.width
        implicitHeight: content.implicitHeight + 36
        radius: 14
        color: section.colors.cardFill
        border.width: 1
        border.color: section.colors.cardStroke

        Column {
            id: content
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 16

            RowLayout {
                width: parent.width
                spacing: 16
                Rectangle {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    radius: 22
                    color: Qt.rgba(section.tint.r, section.tint.g, section.tint.b,
                                   section.colors.isDark ? 0.16 : 0.12)
                    SymbolImage {
                        anchors.centerIn: parent
                        size: 20
                        name: section.model.symbol
                        color: section.tint
                    }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        objectName: "updateStateTitle"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: section.model.title
                        color: section.colors.primary
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "updateStateDetail"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: section.model.detail
                        color: section.colors.secondary
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                SettingsButton {
                    objectName: "updateActionButton"
                    text: section.model.actionTitle
                    highlighted: section.model.hasUpdate
                    enabled: section.model.isActionEnabled
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: section.model.actionToolTip
                    onClicked: section.model.performAction()
                }
            }

            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: section.model.chips
                    delegate: Rectangle {
                        required property var modelData
                        readonly property color tint: modelData.tone === "green"
                                                      ? section.colors.green
                                                      : section.colors.secondary
                        objectName: modelData.name
                        property string text: modelData.title
                        implicitWidth: chip.implicitWidth + 20
                        implicitHeight: 26
                        radius: 13
                        color: Qt.rgba(tint.r, tint.g, tint.b, 0.1)
                        border.width: 1
                        border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.16)
                        Row {
                            id: chip
                            anchors.centerIn: parent
                            spacing: 6
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                size: 12
                                name: parent.parent.modelData.symbol
                                color: parent.parent.tint
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: parent.parent.modelData.title
                                color: parent.parent.tint
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }
        }
    }
}
