import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Home

// The Build a Tool page: the word mark, the open button (it reads "Drop to open" while a
// document is dragged over the window), the three ways to create a tool (offered, but off until
// their flows exist, saying why), and the footer with the creator links.
Item {
    id: root

    required property HomeScreen home
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property bool isDropTargeted: false

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: root.isDarkInterface ? Qt.rgba(0.06, 0.055, 0.065, 1) : Qt.rgba(0.93, 0.93, 0.93, 1)
        border.width: 1
        border.color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.11 : 0.08)
    }

    // A click on the page outside its controls closes the creator menu.
    MouseArea {
        anchors.fill: parent
        enabled: root.home.navigation.isCreatorMenuPresented
        onClicked: root.home.dismissMenus()
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -40
        spacing: 28

        HomeLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            pageWidth: root.width
            isDarkInterface: root.isDarkInterface
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            HomeOpenButton {
                objectName: "homeOpenButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 260
                height: 54
                isDark: root.isDarkInterface
                isDropTargeted: root.isDropTargeted
                onClicked: root.home.openFile()
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: "or drop a .sarn file anywhere in this window"
                font.pixelSize: 12
                color: Qt.alpha(root.primaryChromeColor, 0.46)
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14
            Repeater {
                model: [
                    { title: "Create with Sarn.Kelm Credits", resource: "HomeSarnToolIcon", symbol: "eye.fill", fill: "#ff2304" },
                    { title: "Create with Claude MCP", resource: "HomeClaudeToolIcon", symbol: "sparkles", fill: "#d97757" },
                    { title: "Create using .Skill", resource: "HomeSkillToolIcon", symbol: "brain.head.profile", fill: "#3f6bff" }
                ]
                delegate: TactileGlassButton {
                    required property var modelData
                    objectName: "homeCreateMethod-" + modelData.resource
                    width: 180
                    height: 58
                    // The flow that asks the service for a tool is not built: off, not silent.
                    enabled: false
                    hoverEnabled: true
                    Accessible.name: modelData.title
                    Accessible.description: root.home.createUnavailableReason
                    ToolTip.visible: hoverArea.containsMouse
                    ToolTip.delay: 400
                    ToolTip.text: root.home.createUnavailableReason
                    Rectangle {
                        width: 180
                        height: 58
                        radius: 14
                        color: Qt.alpha(root.primaryChromeColor, 0.05)
                        border.width: 1
                        border.color: Qt.alpha(root.primaryChromeColor, 0.1)
                        opacity: 0.55
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 12
                            spacing: 10
                            HomeCreateToolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 30
                                height: 30
                                resourceName: modelData.resource
                                fallbackSystemName: modelData.symbol
                                fallbackFill: modelData.fill
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 124
                                textFormat: Text.PlainText
                                text: modelData.title
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: Qt.alpha(root.primaryChromeColor, 0.8)
                            }
                        }
                    }
                    // Disabled buttons take no hover: the reason's tooltip needs its own.
                    MouseArea {
                        id: hoverArea
                        width: 180
                        height: 58
                        hoverEnabled: true
                        acceptedButtons: Qt.NoButton
                    }
                }
            }
        }
    }

    // The footer: a divider, then "Follow us" and the creator pill with its menu above it.
    Item {
        objectName: "homeFooter"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 34
        anchors.rightMargin: 34
        anchors.bottomMargin: 24
        height: 47
        z: 3
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.alpha(root.primaryChromeColor, 0.12)
        }
        HomeFooterPillButton {
            objectName: "homeFollowUs"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            title: "Follow us"
            enabled: root.home.hasLink("followUs")
            disabledReason: "This build has no address for this link."
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            onClicked: root.home.openLink("followUs")
        }
        HomeFooterPillButton {
            id: creatorPill
            objectName: "homeCreatorPill"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            title: "Created by Dara Fenn"
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            onClicked: root.home.toggleCreatorMenu()
        }
        HomeCreatorLinksMenu {
            objectName: "homeCreatorMenu"
            home: root.home
            anchors.horizontalCenter: creatorPill.horizontalCenter
            anchors.bottom: creatorPill.top
            anchors.bottomMargin: 2
            visible: opacity > 0
            opacity: root.home.navigation.isCreatorMenuPresented ? 1 : 0
            scale: root.home.navigation.isCreatorMenuPresented ? 1 : 0.94
            transformOrigin: Item.BottomRight
            Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
            Behavior on scale { NumberAnimation { duration: 220; easing.type: Easing.OutBack } }
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
        }
    }
}
