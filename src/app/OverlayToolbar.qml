import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar
import Sarn.Viewer

// The overlay capsule of the top bar. Collapsed it shows only the "plus" button; expanded, four
// tools come in before it: add an image or video, add a text, the layers popover and the
// post-effects popover. In a bar without room for them (`hangsTools`) the four hang below the
// button in a shelf of their own instead, which Escape folds away. Collapsing closes both
// popovers. Its state and every action are the window's (`OverlayTools`); this file draws and
// animates.
TopBarCapsule {
    id: toolbar

    required property OverlayTools tools
    required property EditorTopBarModel topBarModel
    // The post-effects popover's rows.
    required property PostEffectsModel postEffects
    property color chromeColor: "white"
    property bool reduceMotion: false
    property bool hangsTools: false
    // The window's menu keys, given again in the shelf (see below).
    property var menuKeyItems: []
    property WindowCommandRegistry commands: null
    readonly property bool isExpanded: tools.isToolbarExpanded
    readonly property bool showsToolsInline: isExpanded && !hangsTools
    readonly property var spring: ({response: 0.26, dampingFraction: 0.86})

    width: buttons.implicitWidth + 14
    height: topBarModel.toolbarHeight
    overlayColor: topBarModel.toolbarOverlayColor
    strokeColor: topBarModel.toolbarStrokeColor
    shadowColor: topBarModel.toolbarShadowColor
    isDark: topBarModel.isDarkInterface
    Behavior on width { ChromeSpringAnimation { spring: toolbar.spring } }

    // The popovers follow the window's flags both ways: a press outside closes them through the
    // popup's own rule, which the flags then take over.
    function syncPopup(popup, presented) {
        if (presented && !popup.opened)
            popup.open()
        else if (!presented && (popup.opened || popup.visible))
            popup.close()
    }

    // The shelf the tools hang in while the bar has no room for them: made when first shown,
    // and kept.
    readonly property bool showsShelf: isExpanded && hangsTools
    readonly property Item shelfContent: shelfLoader.item ? shelfLoader.item.contentItem : null

    MadeWhenShown {
        id: shelfLoader
        shows: toolbar.showsShelf
        sourceComponent: TopBarPopup {
            id: shelf
            objectName: "overlayToolsShelf"
            parent: expandButton
            x: expandButton.width - width + 7
            y: expandButton.height + 14
            padding: 7
            isDark: toolbar.isDark
            // It stays as the expanded toolbar does, until its button or Escape folds it.
            closePolicy: Popup.CloseOnEscape
            onClosed: if (toolbar.showsShelf) toolbar.tools.toggleExpanded()
            contentItem: Item {
                implicitWidth: toolGroup.width
                implicitHeight: toolGroup.height

                // Escape folds the shelf, whatever has the keyboard, once no popover of its
                // tools is over it (the topmost popover takes Escape first): a key of the
                // shelf's content, so it reaches the shelf while the shelf is the window's
                // topmost popup.
                Shortcut {
                    sequence: "Escape"
                    enabled: shelf.opened && !toolbar.tools.isLayersPopoverPresented
                             && !toolbar.tools.isPostEffectsPopoverPresented
                    onActivated: shelf.close()
                }

                // Open, a popup that Escape closes holds back the window's keys beneath it. The
                // shelf stays open as long as the inline tools would, so the menus' keys work
                // from here meanwhile, as they do from the Manage Controls sheet.
                MenuShortcuts {
                    items: toolbar.commands ? toolbar.menuKeyItems : []
                    commands: toolbar.commands
                }
            }
            Component.onCompleted: toolbar.syncPopup(shelf, toolbar.showsShelf)
            Connections {
                target: toolbar
                function onShowsShelfChanged() {
                    toolbar.syncPopup(shelf, toolbar.showsShelf)
                }
            }
        }
    }

    Item {
        id: buttons
        x: 7
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: (toolbar.showsToolsInline ? toolGroup.width + 4 : 0) + expandButton.width
        implicitHeight: expandButton.height

        Row {
            id: toolGroup
            // In the capsule, before the button, or in the shelf below it.
            parent: toolbar.hangsTools && toolbar.shelfContent ? toolbar.shelfContent : buttons
            spacing: 4
            visible: toolbar.isExpanded
            opacity: toolbar.isExpanded ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }

            TopBarButton {
                id: addImageButton
                objectName: "addImageOverlayButton"
                systemName: ""
                helpText: "Add image or video overlay"
                chromeColor: toolbar.chromeColor
                enabled: !toolbar.tools.isImporting
                onClicked: toolbar.tools.addImageOverlay()

                CyclingMediaOverlayIcon {
                    anchors.centerIn: parent
                    visible: toolGroup.visible
                    reduceMotion: toolbar.reduceMotion
                    color: ChromeMetrics.scaledOpacity(toolbar.chromeColor,
                                                       addImageButton.enabled ? 0.92 : 0.38)
                }
            }

            TopBarButton {
                objectName: "addTextOverlayButton"
                systemName: "textformat"
                helpText: "Add text overlay"
                chromeColor: toolbar.chromeColor
                onClicked: toolbar.tools.addTextOverlay()
            }

            TopBarButton {
                id: layersButton
                objectName: "overlayLayersButton"
                systemName: "square.stack.3d.up"
                helpText: "Overlay layers"
                chromeColor: toolbar.chromeColor
                isActive: toolbar.tools.isLayersPopoverPresented
                property bool wasOpen: false
                onPressed: wasOpen = layersPopup.item !== null && layersPopup.item.visible
                onClicked: wasOpen ? toolbar.tools.dismissLayersPopover()
                                   : toolbar.tools.presentLayersPopover()

                // Made when first shown, and kept.
                MadeWhenShown {
                    id: layersPopup
                    shows: toolbar.tools.isLayersPopoverPresented
                    sourceComponent: TopBarPopup {
                        id: layersPopover
                        objectName: "overlayLayersPopup"
                        parent: layersButton
                        x: (layersButton.width - width) / 2
                        y: layersButton.height + 14
                        margins: 8
                        transformOrigin: Popup.Top
                        isDark: toolbar.isDark
                        background: null
                        onClosed: toolbar.tools.dismissLayersPopover()
                        contentItem: OverlayLayersPopover {
                            model: toolbar.tools.layers
                            panelForeground: toolbar.chromeColor
                            panelIsDark: toolbar.isDark

                            // The window's own is kept from the keys while the popover is open.
                            OverlayDeleteShortcut {
                                tools: toolbar.tools
                                active: layersPopover.visible
                            }
                        }
                        Component.onCompleted: toolbar.syncPopup(
                                                   layersPopover,
                                                   toolbar.tools.isLayersPopoverPresented)
                        Connections {
                            target: toolbar.tools
                            function onPresentationChanged() {
                                toolbar.syncPopup(layersPopover,
                                                  toolbar.tools.isLayersPopoverPresented)
                            }
                        }
                    }
                }
            }

            TopBarButton {
                id: effectsButton
                objectName: "postEffectsButton"
                systemName: "slider.horizontal.3"
                helpText: "Post effects"
                chromeColor: toolbar.chromeColor
                isActive: toolbar.tools.isPostEffectsPopoverPresented
                property bool wasOpen: false
                onPressed: wasOpen = effectsPopup.item !== null && effectsPopup.item.visible
                onClicked: wasOpen ? toolbar.tools.dismissPostEffectsPopover()
                                   : toolbar.tools.presentPostEffectsPopover()

                // Made when first shown, and kept: its rows cost the window's start otherwise.
                MadeWhenShown {
                    id: effectsPopup
                    shows: toolbar.tools.isPostEffectsPopoverPresented
                    sourceComponent: TopBarPopup {
                        id: effectsPopover
                        objectName: "postEffectsPopup"
                        parent: effectsButton
                        x: (effectsButton.width - width) / 2
                        y: effectsButton.height + 14
                        margins: 8
                        transformOrigin: Popup.Top
                        isDark: toolbar.isDark
                        background: null
                        onClosed: toolbar.tools.dismissPostEffectsPopover()
                        contentItem: PostEffectsPopover {
                            objectName: "postEffectsPopoverContent"
                            effects: toolbar.postEffects
                            panelForeground: toolbar.chromeColor
                            panelIsDark: toolbar.isDark
                        }
                        Component.onCompleted: toolbar.syncPopup(
                                                   effectsPopover,
                                                   toolbar.tools.isPostEffectsPopoverPresented)
                        Connections {
                            target: toolbar.tools
                            function onPresentationChanged() {
                                toolbar.syncPopup(effectsPopover,
                                                  toolbar.tools.isPostEffectsPopoverPresented)
                            }
                        }
                    }
                }
            }
        }

        TopBarButton {
            id: expandButton
            objectName: "overlayToolbarExpandButton"
            x: toolbar.showsToolsInline ? toolGroup.width + 4 : 0
            systemName: "plus"
            helpText: toolbar.isExpanded ? "Collapse overlay tools" : "Expand overlay tools"
            chromeColor: toolbar.chromeColor
            isActive: toolbar.isExpanded
            iconRotation: toolbar.isExpanded ? 45 : 0
            onClicked: toolbar.tools.toggleExpanded()
        }
    }
}
