import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sarn.Chrome
import Sarn.Viewer

// The render resolution: Auto (the canvas renders at the size of its view) or a custom output
// size of up to 4000 pixels a side, with an optional aspect lock. The fields edit drafts; Auto
// applies at once, a custom size with "Apply" or Return.
BadgePopover {
    id: popover
    objectName: "resolutionPopover"
    required property ResolutionBadge badge
    readonly property ResolutionDrafts drafts: badge.drafts

    isPresented: badge.isPresented
    onDismissed: badge.dismiss()

    readonly property color secondaryColor: ChromeMetrics.scaledOpacity(schemeColor, 0.6)

    // A side of the size: its name, the field, the unit.
    component SideRow: RowLayout {
        id: row
        property string title
        property string draft
        property alias field: field
        signal edited(string text)
        Layout.fillWidth: true
        spacing: 8

        Text {
            Layout.preferredWidth: 44
            textFormat: Text.PlainText
            text: row.title
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: popover.secondaryColor
        }
        TextField {
            id: field
            objectName: row.objectName + "Field"
            Layout.fillWidth: true
            // The row gives the field what the label and the unit leave.
            Layout.preferredWidth: 60
            placeholderText: row.title
            font.pixelSize: 13
            text: row.draft
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: row.title
            // The drafts write the cleaned value back; an edit that cleans to the same value
            // would leave the typed text in place, so the field takes the draft afresh.
            onTextEdited: {
                row.edited(text)
                text = Qt.binding(() => row.draft)
            }
            onAccepted: popover.drafts.apply()
        }
        Text {
            Layout.preferredWidth: 18
            horizontalAlignment: Text.AlignRight
            textFormat: Text.PlainText
            text: "px"
            font.pixelSize: 12
            color: popover.secondaryColor
        }
    }

    contentItem: ColumnLayout {
        spacing: 12
        Keys.onReturnPressed: popover.drafts.apply()
        Keys.onEnterPressed: popover.drafts.apply()

        // The mode picker: two segments in one capsule.
        Rectangle {
            objectName: "resolutionMode"
            Layout.fillWidth: true
            implicitHeight: 26
            radius: 7
            color: ChromeMetrics.scaledOpacity(popover.schemeColor, 0.1)
            Accessible.role: Accessible.PageTabList
            Accessible.name: "Mode"

            Row {
                anchors.fill: parent
                anchors.margins: 2
                Repeater {
                    model: [{ custom: false, title: "Auto", name: "resolutionModeAuto" },
                            { custom: true, title: "Custom", name: "resolutionModeCustom" }]
                    delegate: AbstractButton {
                        id: segment
                        required property var modelData
                        readonly property bool selected: popover.drafts.isCustom === modelData.custom
                        objectName: modelData.name
                        width: parent.width / 2
                        height: parent.height
                        focusPolicy: Qt.NoFocus
                        checkable: false
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.title
                        Accessible.checked: selected
                        onClicked: popover.drafts.setCustom(modelData.custom)
                        background: Rectangle {
                            radius: 5
                            color: segment.selected
                                   ? ChromeMetrics.scaledOpacity(popover.schemeColor, 0.24)
                                   : "transparent"
                        }
                        contentItem: Text {
                            textFormat: Text.PlainText
                            text: segment.modelData.title
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: 12
                            font.weight: segment.selected ? Font.DemiBold : Font.Normal
                            color: popover.schemeColor
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: ChromeMetrics.scaledOpacity(popover.schemeColor, 0.12)
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            SideRow {
                objectName: "resolutionWidth"
                title: "Width"
                draft: popover.drafts.widthText
                onEdited: text => popover.drafts.setWidthText(text)
            }
            SideRow {
                objectName: "resolutionHeight"
                title: "Height"
                draft: popover.drafts.heightText
                onEdited: text => popover.drafts.setHeightText(text)
            }
        }

        CheckBox {
            objectName: "resolutionLock"
            text: "Lock aspect ratio"
            font.pixelSize: 12
            focusPolicy: Qt.NoFocus
            onToggled: popover.drafts.setLocked(checked)
            Binding on checked { value: popover.drafts.isLocked }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.minimumHeight: 28
            spacing: 0
            Text {
                objectName: "resolutionLimitNotice"
                visible: popover.drafts.showsLimitNotice
                textFormat: Text.PlainText
                text: popover.drafts.limitNoticeText
                font.pixelSize: 12
                color: popover.secondaryColor
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 12
            }
            Button {
                objectName: "resolutionApply"
                text: "Apply"
                highlighted: true
                enabled: popover.drafts.canApply
                focusPolicy: Qt.NoFocus
                onClicked: popover.drafts.apply()
            }
        }
    }
}
