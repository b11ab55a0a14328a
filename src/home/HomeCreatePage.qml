import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Create
import Sarn.Home

// The Build a Tool page: its panel with the moving contour backdrop, the word mark, the create
// workspace (the three ways to create a tool and the open button, which reads "Drop to open"
// while a document is dragged over the window; or the open flow), and the footer with the
// creator links.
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
    }

    // The moving contour backdrop, inside the panel's rounded corners. It takes no input (the
    // window's pointer reaches it passively), and shows nothing until its first picture, which
    // fades in a moment later.
    HomeTextureBackground {
        id: texture
        objectName: "homeTextureBackground"
        anchors.fill: parent
        cornerRadius: 16
        isDark: root.isDarkInterface
        Accessible.ignored: true
        opacity: 0
        SequentialAnimation on opacity {
            running: texture.hasFirstFrame
            PauseAnimation { duration: 80 }
            NumberAnimation {
                to: 1
                duration: 80
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: root.isDropTargeted ? 1.4 : 1
        border.color: Qt.alpha(root.primaryChromeColor, root.isDropTargeted
                               ? 0.26 : (root.isDarkInterface ? 0.11 : 0.08))
    }

    // A click on the page outside its controls closes the creator menu.
    MouseArea {
        anchors.fill: parent
        enabled: root.home.navigation.isCreatorMenuPresented
        onClicked: root.home.dismissMenus()
    }

    HomeLogo {
        x: 34
        y: 32
        pageWidth: root.width
        isDarkInterface: root.isDarkInterface
        opacity: root.isDropTargeted ? 0.72 : 1
        scale: root.isDropTargeted ? 0.97 : 1
        transformOrigin: Item.TopLeft
    }

    HomeCreateWorkspace {
        objectName: "homeCreateWorkspace"
        anchors.fill: parent
        anchors.bottomMargin: 72
        z: 4
        home: root.home
        primaryChromeColor: root.primaryChromeColor
        isDarkInterface: root.isDarkInterface
        isDropTargeted: root.isDropTargeted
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
            isAvailable: root.home.hasLink("followUs")
            disabledReason: root.home.linkUnavailableReason("followUs")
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
