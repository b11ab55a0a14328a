import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Viewer

// A phone asks to control the app: its name and address (both from the network, so plain text)
// with Deny and Allow, at the foot of the lane it is given. Nothing is chosen for the user:
// neither button takes the focus by itself, so a stray Return or Space lets no phone in, and
// Escape denies.
Rectangle {
    id: banner

    required property RemoteApprovals approvals
    required property rect lane
    readonly property bool shown: approvals.hasRequest

    objectName: "phoneRequestBanner"
    opacity: shown ? 1 : 0
    visible: opacity > 0
    x: lane.x + Math.max(0, (lane.width - width) / 2)
    y: lane.y + Math.max(0, lane.height - height - 24)
    width: Math.min(380, lane.width)
    height: column.implicitHeight + 36
    radius: 12
    color: Qt.rgba(0.16, 0.16, 0.18, 0.94)
    border.color: Qt.rgba(1, 1, 1, 0.12)
    border.width: 1
    Accessible.role: Accessible.AlertMessage
    // The program the phone would control, as its window names itself.
    property string programName: "Sarn.Kelm"
    Accessible.name: "A phone asks to control " + programName
    Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
    // A click gives no button the focus and each request starts with none focused, so the
    // keyboard reaches them by Tab only.
    onShownChanged: {
        denyButton.focus = false
        allowButton.focus = false
    }

    // Clicks on the banner stay on it: nothing under it is meant.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    Shortcut {
        sequence: "Escape"
        enabled: banner.shown
        onActivated: banner.approvals.deny()
    }

    Column {
        id: column
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 8
        Row {
            spacing: 10
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "iphone.radiowaves.left.and.right"
                color: "white"
                size: 20
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: "A phone asks to control " + banner.programName
                color: "white"
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
        Text {
            objectName: "phoneRequestName"
            width: parent.width
            textFormat: Text.PlainText
            text: banner.approvals.requestName
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        Text {
            objectName: "phoneRequestAddress"
            width: parent.width
            textFormat: Text.PlainText
            text: banner.approvals.requestAddress
            elide: Text.ElideMiddle
            color: "white"
            opacity: 0.7
            font.pixelSize: 12
        }
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: "Allow it only if it is your phone. It will see the open document and can edit it."
            wrapMode: Text.Wrap
            color: "white"
            opacity: 0.8
            font.pixelSize: 12
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Button {
                id: denyButton
                objectName: "phoneRequestDeny"
                focusPolicy: Qt.TabFocus
                text: "Deny"
                enabled: banner.shown
                onClicked: banner.approvals.deny()
            }
            Button {
                id: allowButton
                objectName: "phoneRequestAllow"
                focusPolicy: Qt.TabFocus
                text: "Allow"
                enabled: banner.shown
                onClicked: banner.approvals.allow()
            }
        }
    }
}
