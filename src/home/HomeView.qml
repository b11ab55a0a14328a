import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Gallery
import Sarn.Learn
import Sarn.Home

// The window's content while no document is open: the sidebar (navigation, window controls,
// the account and settings buttons) and beside it the page the navigation shows. Every change
// goes through the home screen; nothing here keeps state of the window's.
Item {
    id: root

    required property HomeScreen home
    property bool isDarkInterface: true
    property bool isDropTargeted: false
    // The window's bar over the home's top edge: the pages begin below it.
    property real topInset: 0
    readonly property color primaryChromeColor: isDarkInterface ? "white" : "black"
    readonly property int page: home.navigation.page
    readonly property real outerInset: 8
    readonly property real sidebarWidth: 194

    Component.onCompleted: home.appear()

    // Dragging an empty part of the home moves the window.
    WindowDragRegion {
        anchors.fill: parent
        excludedTopLeadingSize: Qt.size(96, 88)
    }

    // While the creator menu is open a click on an empty part of the window only closes it
    // (the sidebar and the page have catchers of their own, under the menu).
    MouseArea {
        anchors.fill: parent
        visible: root.home.navigation.isCreatorMenuPresented
        onClicked: root.home.dismissMenus()
    }
    // Escape closes it too, wherever the keyboard's focus is.
    Shortcut {
        sequence: "Escape"
        enabled: root.visible && root.home.navigation.isCreatorMenuPresented
        onActivated: root.home.dismissMenus()
    }

    Item {
        id: sidebar
        x: root.outerInset
        y: root.outerInset
        width: root.sidebarWidth
        height: root.height - 2 * root.outerInset
        z: 1

        HomeSidebar {
            anchors.fill: parent
            home: root.home
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
        }

        Row {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.leftMargin: 14
            anchors.bottomMargin: 14
            spacing: 16

            Item {
                width: 50
                height: 50
                // The row's columns stand on its bottom edge.
                y: parent.height - height
                LiquidGlassIconButton {
                    objectName: "homeAccountButton"
                    anchors.fill: parent
                    systemName: "person.fill"
                    size: 50
                    isDark: root.isDarkInterface
                    enabled: root.home.hasAccountService
                    opacity: enabled ? 1 : 0.45
                    helpText: "Account"
                    onClicked: root.home.presentAccount()
                }
                // Connected or not, and the short confirmation after a sign-in.
                Rectangle {
                    objectName: "homeAccountDot"
                    visible: root.home.hasAccountService
                    width: 11
                    height: 11
                    radius: 5.5
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 3
                    color: root.home.accountStatus.isSignedIn ? Qt.rgba(0.26, 0.86, 0.38, 1)
                                                              : Qt.rgba(1.0, 0.26, 0.24, 1)
                    border.width: 1.5
                    border.color: Qt.rgba(0, 0, 0, 0.35)
                    Accessible.name: root.home.accountStatus.isSignedIn ? "Account connected"
                                                                        : "Account disconnected"
                }
                Rectangle {
                    objectName: "homeAccountConfirmation"
                    visible: root.home.accountStatus.showsLoginConfirmation
                    width: 20
                    height: 20
                    radius: 10
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: -2
                    color: Qt.rgba(0.26, 0.86, 0.38, 1)
                    SymbolImage {
                        anchors.centerIn: parent
                        name: "checkmark"
                        size: 11
                        color: "white"
                    }
                }
                // A disabled button takes no hover: its reason needs a hover of its own.
                HoverHandler {
                    id: accountHover
                    enabled: !root.home.hasAccountService
                }
                ToolTip.visible: accountHover.hovered
                ToolTip.text: root.home.accountUnavailableReason
                Accessible.description: root.home.accountUnavailableReason
            }
            // The update pill while a newer build is known, then the settings button.
            Column {
                objectName: "homeSettingsColumn"
                width: 50
                spacing: 7
                HomeUpdatePill {
                    objectName: "homeUpdateButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width + 14)
                    visible: root.home.availableUpdateVersion !== ""
                    helpText: root.home.updateHelpText
                    isDarkInterface: root.isDarkInterface
                    onClicked: root.home.installUpdate()
                }
                LiquidGlassIconButton {
                    objectName: "homeSettingsButton"
                    width: 50
                    height: 50
                    systemName: "gearshape.fill"
                    size: 50
                    isDark: root.isDarkInterface
                    helpText: "Settings"
                    onClicked: root.home.openSettings()
                }
            }
        }

        // While the creator menu is open a click on the sidebar only closes the menu.
        MouseArea {
            anchors.fill: parent
            z: 10
            visible: root.home.navigation.isCreatorMenuPresented
            onClicked: root.home.dismissMenus()
        }
    }

    Item {
        id: pageArea
        objectName: "homePageArea"
        x: root.outerInset + root.sidebarWidth
        y: Math.max(root.outerInset, root.topInset)
        width: root.width - x - root.outerInset
        height: root.height - y - root.outerInset
        z: 2

        HomeCreatePage {
            objectName: "homeCreatePage"
            anchors.fill: parent
            visible: root.page === HomeNavigationModel.OpenCreate
            home: root.home
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            isDropTargeted: root.isDropTargeted
        }
        HomeGalleryPanel {
            objectName: "homeGalleryPanel"
            anchors.fill: parent
            visible: root.home.navigation.page !== HomeNavigationModel.OpenCreate
                     && root.page !== HomeNavigationModel.MySarns
                     && root.page !== HomeNavigationModel.Learn
            store: root.home.gallery
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            onOpenItem: (itemID) => root.home.openGalleryItem(itemID)
        }
        HomeServicePage {
            objectName: "homeMySarnsPage"
            anchors.fill: parent
            visible: root.page === HomeNavigationModel.MySarns && !root.home.hasAccountService
            title: "My Sarns"
            message: root.home.mySarnsEmptyReason
            systemName: "icloud"
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
        }
        HomeGalleryPanel {
            objectName: "homeMySarnsPanel"
            anchors.fill: parent
            visible: root.page === HomeNavigationModel.MySarns && root.home.hasAccountService
            store: root.home.library
            itemActions: root.home.libraryItemActions
            errorTitle: "My Sarns unavailable"
            // Nobody signed in: no loading and no error of the store, the way to sign in.
            showsStoreState: root.home.accountStatus.isSignedIn
            emptyTitle: root.home.accountStatus.isSignedIn ? "No My Sarns yet"
                                                           : "Sign in to see My Sarns"
            emptyMessage: root.home.accountStatus.isSignedIn
                          ? "Saved Sarns from your account will appear here."
                          : "Use the account button to connect this computer to your Sarn.Kelm account."
            handlesRetry: true
            onRetry: root.home.retryLibrary()
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            onOpenItem: (itemID) => root.home.libraryItemAction(itemID, "open")
            onItemAction: (itemID, action) => {
                if (action === "rename")
                    libraryDialogs.askForName(itemID, root.home.libraryItemTitle(itemID))
                else if (action === "delete")
                    libraryDialogs.confirmDeletion(itemID, root.home.libraryItemTitle(itemID))
                else
                    root.home.libraryItemAction(itemID, action)
            }
            onDismissJob: (jobID) => root.home.dismissGenerationJob(jobID)
        }
        HomeLibraryItemDialogs {
            id: libraryDialogs
            anchors.fill: parent
            onRenameChosen: (itemID, title) => root.home.libraryItemAction(itemID, "rename", title)
            onDeletionConfirmed: (itemID) => root.home.libraryItemAction(itemID, "delete")
        }
        HomeLearnPanel {
            objectName: "homeLearnPanel"
            anchors.fill: parent
            visible: root.page === HomeNavigationModel.Learn && store.isAvailable
            store: root.home.learn
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
            onOpenLink: url => root.home.openLearnLink(url)
        }
        HomeServicePage {
            objectName: "homeLearnPage"
            anchors.fill: parent
            visible: root.page === HomeNavigationModel.Learn && !root.home.learn.isAvailable
            title: "Learn"
            message: root.home.learnEmptyReason
            systemName: "book.closed"
            primaryChromeColor: root.primaryChromeColor
            isDarkInterface: root.isDarkInterface
        }
    }
}
