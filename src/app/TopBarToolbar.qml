import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Viewer

// The share and display toolbar: a capsule of the share button (not in an exported package)
// and the display button, each opening its menu below it. Opening one menu closes the other.
// The rows hand over to the bar; the share link, the exports and casting are offered disabled
// while their flows do not exist.
TopBarCapsule {
    id: toolbar

    required property EditorTopBarModel topBarModel
    property color chromeColor: "white"
    readonly property bool isShareExportMenuPresented: shareMenu.visible
    readonly property bool isDisplayMenuPresented: displayMenu.visible
    readonly property string unavailableHelpText: "Not available yet"
    readonly property string stopCastingHelpText: "Choose again, or press Escape on the display, to stop casting"

    // A cast row while the mirror is on its display: the display by name and size.
    function castingTitle(option) {
        return "Casting to " + option.title + " (" + option.detail + ")"
    }

    width: buttons.implicitWidth + 14
    height: topBarModel.toolbarHeight
    overlayColor: topBarModel.toolbarOverlayColor
    strokeColor: topBarModel.toolbarStrokeColor
    shadowColor: topBarModel.toolbarShadowColor
    isDark: topBarModel.isDarkInterface

    // A press on a button while its menu is open closes the menu through the popup's own
    // outside-press rule; the click must not open it again.
    function toggle(menu, other, wasOpen) {
        other.close()
        if (wasOpen)
            menu.close()
        else
            menu.open()
    }

    Row {
        id: buttons
        x: 7
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        TopBarButton {
            id: shareButton
            objectName: "shareExportButton"
            visible: toolbar.topBarModel.showsShareExportMenu
            systemName: "link"
            helpText: "Share / Export"
            chromeColor: toolbar.chromeColor
            isActive: shareMenu.visible
            enabled: !toolbar.topBarModel.isShareExportDisabled
            property bool wasOpen: false
            onPressed: wasOpen = shareMenu.visible
            onClicked: toolbar.toggle(shareMenu, displayMenu, wasOpen)

            TopBarPopup {
                id: shareMenu
                objectName: "shareExportMenu"
                x: shareButton.width - width + 8
                y: shareButton.height + 14
                width: 244
                topPadding: 10
                bottomPadding: 10
                isDark: toolbar.isDark
                contentItem: Column {
                    leftPadding: 8
                    TopBarMenuRow {
                        title: "Share Public Link"
                        systemName: "link"
                        chromeColor: toolbar.chromeColor
                        objectName: "sharePublicLinkRow"
                        available: toolbar.topBarModel.canSharePublicLink
                        unavailableHelpText: toolbar.topBarModel.sharePublicLinkUnavailableText
                                             || toolbar.unavailableHelpText
                        onCloseRequested: shareMenu.close()
                        onActivated: toolbar.topBarModel.sharePublicLink()
                    }
                    TopBarMenuRow {
                        title: "Export Standalone App"
                        systemName: "app.badge"
                        chromeColor: toolbar.chromeColor
                        available: toolbar.topBarModel.canExportStandaloneApp
                        unavailableHelpText: toolbar.unavailableHelpText
                        onCloseRequested: shareMenu.close()
                        onActivated: toolbar.topBarModel.exportStandaloneApp()
                    }
                    TopBarMenuRow {
                        title: "Export HTML"
                        systemName: "chevron.left.forwardslash.chevron.right"
                        chromeColor: toolbar.chromeColor
                        available: toolbar.topBarModel.canExportHTML
                        unavailableHelpText: toolbar.unavailableHelpText
                        onCloseRequested: shareMenu.close()
                        onActivated: toolbar.topBarModel.exportHTML()
                    }
                    TopBarMenuRow {
                        title: "Export React"
                        systemName: "atom"
                        chromeColor: toolbar.chromeColor
                        available: toolbar.topBarModel.canExportReact
                        unavailableHelpText: toolbar.unavailableHelpText
                        onCloseRequested: shareMenu.close()
                        onActivated: toolbar.topBarModel.exportReact()
                    }
                }
            }
        }

        TopBarButton {
            id: displayButton
            objectName: "displayButton"
            systemName: "tv"
            helpText: "Display"
            chromeColor: toolbar.chromeColor
            isActive: displayMenu.visible
            enabled: !toolbar.topBarModel.isDisplayMenuDisabled
            property bool wasOpen: false
            onPressed: wasOpen = displayMenu.visible
            onClicked: toolbar.toggle(displayMenu, shareMenu, wasOpen)

            TopBarPopup {
                id: displayMenu
                objectName: "displayMenu"
                x: displayButton.width - width + 8
                y: displayButton.height + 14
                width: 244
                topPadding: 10
                bottomPadding: 10
                isDark: toolbar.isDark
                contentItem: Column {
                    leftPadding: 8
                    TopBarMenuRow {
                        objectName: "fullscreenRow"
                        title: "Fullscreen"
                        systemName: "arrow.up.left.and.arrow.down.right"
                        chromeColor: toolbar.chromeColor
                        available: toolbar.topBarModel.canEnterFullscreen
                        onCloseRequested: displayMenu.close()
                        onActivated: toolbar.topBarModel.enterFullscreen()
                    }
                    // One display: one row that does not name it; several: a row for each;
                    // none: the row, off. Each is a toggle: while the mirror is cast to its
                    // display it is checked and names the display, and choosing it again ends
                    // the cast.
                    TopBarMenuRow {
                        objectName: "castToDisplayRow"
                        readonly property var option: toolbar.topBarModel.castDisplayOptions.length === 1
                                                      ? toolbar.topBarModel.castDisplayOptions[0] : null
                        visible: toolbar.topBarModel.castDisplayOptions.length < 2
                        checked: option !== null && option.isCasting
                        title: checked ? toolbar.castingTitle(option) : "Cast to Display"
                        systemName: "airplayvideo"
                        chromeColor: toolbar.chromeColor
                        available: toolbar.topBarModel.canCastToDisplay
                        helpText: checked ? toolbar.stopCastingHelpText
                                          : toolbar.topBarModel.castDisplayHelpText
                        unavailableHelpText: "No other display is connected"
                        onCloseRequested: displayMenu.close()
                        onActivated: {
                            if (option !== null)
                                toolbar.topBarModel.toggleCastToDisplay(option.id);
                        }
                    }
                    Repeater {
                        model: toolbar.topBarModel.castDisplayOptions.length >= 2
                               ? toolbar.topBarModel.castDisplayOptions : []
                        TopBarMenuRow {
                            required property var modelData
                            objectName: "castToDisplayRow-" + modelData.id
                            checked: modelData.isCasting
                            title: checked ? toolbar.castingTitle(modelData) : "Cast to " + modelData.title
                            systemName: "display"
                            chromeColor: toolbar.chromeColor
                            helpText: checked ? toolbar.stopCastingHelpText
                                      : toolbar.topBarModel.castDisplayHelpText.length > 0
                                      ? modelData.detail + ". " + toolbar.topBarModel.castDisplayHelpText
                                      : modelData.detail
                            onCloseRequested: displayMenu.close()
                            onActivated: toolbar.topBarModel.toggleCastToDisplay(modelData.id)
                        }
                    }
                    TopBarMenuRow {
                        title: "Projection Mode"
                        systemName: "rectangle.inset.filled"
                        chromeColor: toolbar.chromeColor
                        objectName: "projectionModeRow"
                        available: toolbar.topBarModel.canPresentProjectionMode
                        unavailableHelpText: toolbar.unavailableHelpText
                        onCloseRequested: displayMenu.close()
                        onActivated: toolbar.topBarModel.presentProjectionMode()
                    }
                }
            }
        }
    }
}
