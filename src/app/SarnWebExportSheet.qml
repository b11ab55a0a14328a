import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Viewer

// The web export sheet: the format's title, the two option switches, the size estimate and
// the Cancel and Export File buttons. It only edits the model's draft; the window's flow
// decides what the buttons do. While an export runs both buttons are off (Return and Escape
// too) and the switches still change the draft for the next export.
Popup {
    id: sheet

    required property WebExportSheet sheetModel
    property bool isDark: false

    readonly property color primaryColor: isDark ? "white" : "black"
    readonly property color secondaryColor: isDark ? Qt.rgba(1, 1, 1, 0.56) : Qt.rgba(0, 0, 0, 0.54)
    readonly property color symbolColor: isDark ? Qt.rgba(1, 1, 1, 0.88) : Qt.rgba(0, 0, 0, 0.88)
    readonly property color cardBorderColor: isDark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.08)
    readonly property color surfaceColor: isDark ? "#1e1e20" : "#f5f5f7"
    readonly property color materialColor: isDark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(1, 1, 1, 0.72)

    objectName: "webExportSheet"
    width: 640
    height: 380
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.NoAutoClose
    visible: sheetModel.isPresented

    background: Rectangle {
        radius: 12
        color: sheet.surfaceColor
        border.width: 1
        border.color: sheet.isDark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.18)
    }

    contentItem: FocusScope {
        focus: true
        clip: true
        Keys.onReturnPressed: sheet.sheetModel.exportFile()
        Keys.onEnterPressed: sheet.sheetModel.exportFile()
        Keys.onEscapePressed: sheet.sheetModel.cancel()

        Flickable {
            id: scroll
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: divider.top
            contentHeight: column.implicitHeight + 40 + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column
                x: 24
                y: 40
                width: scroll.width - 48
                spacing: 24

                Text {
                    text: sheet.sheetModel.title
                    textFormat: Text.PlainText
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                    color: sheet.primaryColor
                }

                Column {
                    width: parent.width
                    spacing: 10

                    Text {
                        text: "Options"
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: sheet.secondaryColor
                    }

                    Rectangle {
                        width: parent.width
                        height: 68 * 2 + 1
                        radius: 14
                        color: sheet.materialColor
                        border.width: 1
                        border.color: sheet.cardBorderColor

                        Column {
                            anchors.fill: parent

                            WebExportSwitchRow {
                                objectName: "advancedModeRow"
                                symbol: "slider.horizontal.3"
                                title: "Advanced Mode"
                                subtitle: "Include overlays and post effects."
                                checked: sheet.sheetModel.isAdvancedMode
                                onToggled: (on) => sheet.sheetModel.isAdvancedMode = on
                            }

                            Rectangle {
                                x: 58
                                width: parent.width - 58
                                height: 1
                                color: sheet.cardBorderColor
                                opacity: sheet.isDark ? 0.52 : 0.72
                            }

                            WebExportSwitchRow {
                                objectName: "locksRatioRow"
                                symbol: "aspectratio"
                                title: "Lock Current Ratio"
                                subtitle: "Preserve the current aspect ratio."
                                checked: sheet.sheetModel.locksRatio
                                onToggled: (on) => sheet.sheetModel.locksRatio = on
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            id: divider
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: footer.top
            height: 1
            color: sheet.cardBorderColor
        }

        Rectangle {
            id: footer
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 32 + Math.max(cancelButton.implicitHeight, exportButton.implicitHeight)
            color: sheet.materialColor

            Text {
                objectName: "webExportEstimate"
                anchors.left: parent.left
                anchors.leftMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.sheetModel.estimateText
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: sheet.secondaryColor
            }

            Row {
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                Button {
                    id: cancelButton
                    objectName: "webExportCancelButton"
                    text: "Cancel"
                    enabled: !sheet.sheetModel.isExporting
                    onClicked: sheet.sheetModel.cancel()
                }

                Button {
                    id: exportButton
                    objectName: "webExportExportButton"
                    text: sheet.sheetModel.isExporting ? "" : "Export File"
                    highlighted: true
                    enabled: !sheet.sheetModel.isExporting
                    onClicked: sheet.sheetModel.exportFile()

                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        running: sheet.sheetModel.isExporting
                        visible: running
                    }
                }
            }
        }
    }

    component WebExportSwitchRow: Item {
        id: row

        property string symbol
        property string title
        property string subtitle
        property bool checked
        signal toggled(bool on)

        width: parent ? parent.width : 0
        height: 68

        Item {
            id: symbolFrame
            x: 16
            width: 28
            height: parent.height

            SymbolImage {
                anchors.centerIn: parent
                name: row.symbol
                size: 18
                color: sheet.symbolColor
            }
        }

        Column {
            anchors.left: symbolFrame.right
            anchors.leftMargin: 14
            anchors.right: toggle.left
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            Text {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: sheet.primaryColor
            }

            Text {
                width: parent.width
                text: row.subtitle
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: sheet.secondaryColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Switch {
            id: toggle
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            checked: row.checked
            Accessible.name: row.title
            onToggled: row.toggled(checked)
        }

        Behavior on opacity {
            NumberAnimation { duration: 160; easing.type: Easing.InOutQuad }
        }
    }
}
