import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Settings

// What to do with the phone while the server runs, with the link to the pairing QR code; the
// server's status alone while it does not. The pairing line breaks after its first clause when
// the whole of it does not fit.
Item {
    id: instructions

    required property SettingsColors colors
    required property bool isRunning
    required property string fallbackText
    required property string payload
    property bool isQRCodePresented: false

    readonly property string pairingLead: "If this computer does not appear in the app,"

    implicitHeight: isRunning ? running.implicitHeight : status.implicitHeight
    onIsRunningChanged: if (!isRunning) isQRCodePresented = false
    onIsQRCodePresentedChanged: isQRCodePresented ? popover.open() : popover.close()

    Text {
        id: status
        objectName: "mobileRemoteStatusText"
        visible: !instructions.isRunning
        width: parent.width
        textFormat: Text.PlainText
        text: instructions.fallbackText
        color: instructions.colors.secondary
        font.pixelSize: 12
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }

    TextMetrics {
        id: wholeLine
        font.pixelSize: 12
        text: instructions.pairingLead + " scan the QR Code."
    }

    Column {
        id: running
        visible: instructions.isRunning
        width: parent.width
        spacing: 2
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: "Download the Sarn.Kelm phone app to mirror Sarns or create custom control "
                  + "boards. Keep both devices on the same Wi-Fi."
            color: instructions.colors.secondary
            font.pixelSize: 12
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Flow {
            id: pairingLine
            readonly property bool fitsOneLine: wholeLine.advanceWidth <= running.width
            width: parent.width
            Text {
                textFormat: Text.PlainText
                text: instructions.pairingLead + (pairingLine.fitsOneLine ? " " : "")
                color: instructions.colors.secondary
                font.pixelSize: 12
                width: pairingLine.fitsOneLine ? implicitWidth : pairingLine.width
            }
            Text {
                textFormat: Text.PlainText
                text: "scan the "
                color: instructions.colors.secondary
                font.pixelSize: 12
            }
            Text {
                id: link
                objectName: "mobileRemoteQRLink"
                textFormat: Text.PlainText
                text: "QR Code"
                color: instructions.colors.accent
                font.pixelSize: 12
                font.underline: true
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: instructions.isQRCodePresented = true
                    onEntered: instructions.isQRCodePresented = true
                    onExited: instructions.isQRCodePresented = false
                }

                Popup {
                    id: popover
                    objectName: "mobileRemoteQRPopover"
                    x: link.width + 10
                    y: (link.height - height) / 2
                    padding: 14
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                    onClosed: instructions.isQRCodePresented = false
                    background: Rectangle {
                        radius: 12
                        color: instructions.colors.surface
                        border.width: 1
                        border.color: instructions.colors.cardStroke
                    }
                    contentItem: Column {
                        spacing: 10
                        Rectangle {
                            objectName: "mobileRemoteQRFrame"
                            width: 164
                            height: 164
                            radius: 10
                            color: "white"
                            border.width: 1
                            border.color: Qt.rgba(0, 0, 0, 0.08)
                            MobileRemoteQRCode {
                                id: code
                                objectName: "mobileRemoteQRCode"
                                anchors.fill: parent
                                anchors.margins: 7
                                payload: instructions.payload
                                visible: hasCode
                            }
                            SymbolImage {
                                anchors.centerIn: parent
                                visible: !code.hasCode
                                size: 38
                                name: "qrcode"
                                color: instructions.colors.secondary
                            }
                            HoverHandler { id: codeHover }
                            ToolTip.visible: codeHover.hovered
                            ToolTip.delay: 600
                            ToolTip.text: "Scan this QR code with Sarn.Kelm Remote"
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            textFormat: Text.PlainText
                            text: "Scan with Sarn.Kelm Remote"
                            color: instructions.colors.secondary
                            font.pixelSize: 12
                            font.weight: Font.Medium
                        }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                text: "."
                color: instructions.colors.secondary
                font.pixelSize: 12
            }
        }
    }
}
