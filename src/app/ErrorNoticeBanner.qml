import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Viewer

// The window's notice: a symbol, an error's title (the kind of failure, "Something went wrong"
// when it has none), the name of the file it is about and the message, centred at the top of the lane it is given. An error stays until its
// close button (or the window's Escape) dismisses it or a newer notice takes its place; other
// notices go by themselves, but not while the pointer is over them. A file written for the user
// (a capture) comes with a button that shows it in its folder. Texts from files and pages are
// shown as plain text.
Rectangle {
    id: banner

    required property ErrorNotice notice
    // Where the banner may go, in its parent.
    required property rect lane
    // Hidden while set, and shown again unchanged when it clears.
    property bool suppressed: false
    readonly property bool shown: notice.message.length > 0 && !suppressed

    objectName: "errorNotice"
    opacity: shown ? 1 : 0
    visible: opacity > 0
    x: lane.x + Math.max(0, (lane.width - width) / 2)
    y: shown ? lane.y : lane.y - 24
    width: Math.min(360, lane.width)
    height: column.implicitHeight + 36
    radius: 12
    color: Qt.rgba(0.16, 0.16, 0.18, 0.94)
    border.color: Qt.rgba(1, 1, 1, 0.12)
    border.width: 1
    Accessible.role: Accessible.AlertMessage
    Accessible.name: notice.message
    Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
    Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }

    // Clicks on the banner stay on it: nothing under it is meant.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }
    HoverHandler {
        onHoveredChanged: banner.notice.setIsHovered(hovered)
    }

    Column {
        id: column
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 8
        SymbolImage {
            name: banner.notice.isError ? "exclamationmark.triangle" : "info.circle"
            color: banner.notice.isError ? "#ffcc00" : "white"
            size: 22
        }
        Text {
            objectName: "errorNoticeTitle"
            textFormat: Text.PlainText
            visible: banner.notice.isError
            width: parent.width
            text: banner.notice.title
            color: "white"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Text {
            objectName: "errorNoticeFile"
            visible: text.length > 0
            width: parent.width
            text: banner.notice.fileName
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            color: "white"
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        Text {
            objectName: "errorNoticeMessage"
            width: parent.width
            text: banner.notice.message
            textFormat: Text.PlainText
            color: "white"
            opacity: 0.8
            wrapMode: Text.Wrap
            font.pixelSize: 14
        }
        TactileGlassButton {
            id: actionButton
            objectName: "errorNoticeAction"
            visible: banner.notice.actionTitle.length > 0
            hoverEnabled: true
            Accessible.name: banner.notice.actionTitle
            onClicked: banner.notice.performAction()
            Rectangle {
                width: actionLabel.implicitWidth + 24
                height: 28
                radius: height / 2
                color: Qt.rgba(1, 1, 1, actionButton.hovered ? 0.24 : 0.16)
                Text {
                    id: actionLabel
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: banner.notice.actionTitle
                    color: "white"
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
        }
    }

    TactileGlassButton {
        id: closeButton
        objectName: "errorNoticeClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 10
        width: 26
        height: 26
        hoverEnabled: true
        Accessible.name: "Dismiss"
        ToolTip.visible: hovered
        ToolTip.text: "Dismiss (Esc)"
        onClicked: banner.notice.clearErrorNotice()
        SymbolImage {
            anchors.centerIn: parent
            name: "xmark"
            color: "white"
            opacity: closeButton.hovered ? 1 : 0.7
            size: 14
        }
    }
}
