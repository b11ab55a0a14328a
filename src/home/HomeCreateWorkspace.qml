import QtQuick
import Sarn.Chrome
import Sarn.Create
import Sarn.Home

// The create page's workspace: the landing (the option cards and the open area, in a row or a
// column by width) or the open flow with its back button, switched with a fade and a slide.
Item {
    id: root

    required property HomeScreen home
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property bool isDropTargeted: false
    readonly property HomeCreateFlowModel flow: home.create
    readonly property string selectedFlow: flow.selectedFlow
    readonly property var landingSizes: HomeCreateMetrics.landing(width, height)

    // The landing.
    Item {
        id: landing
        objectName: "homeCreateLanding"
        anchors.fill: parent
        visible: opacity > 0
        opacity: root.selectedFlow === "" ? 1 : 0
        Behavior on opacity { ChromeSpringAnimation { spring: ({ response: 0.32, dampingFraction: 0.84 }) } }

        Flickable {
            anchors.fill: parent
            contentHeight: Math.max(height, stack.height)
            boundsBehavior: Flickable.StopAtBounds
            interactive: root.landingSizes.isColumn && contentHeight > height
            Column {
                id: stack
                width: parent.width
                spacing: 20
                topPadding: root.landingSizes.isColumn ? root.landingSizes.topSpace
                                                        : (root.height - 242) / 2 - 20
                bottomPadding: root.landingSizes.isColumn ? 92 : 0
                HomeCreateLanding {
                    anchors.horizontalCenter: parent.horizontalCenter
                    flow: root.flow
                    primaryChromeColor: root.primaryChromeColor
                    isDarkInterface: root.isDarkInterface
                    // Before the page has its size it is laid out as a row, with nothing to move.
                    isColumn: root.width > 0 && root.landingSizes.isColumn
                    cardWidth: root.landingSizes.cardWidth
                }
                Item {
                    width: 1
                    height: root.landingSizes.isColumn ? 18 : 0
                }
                Loader {
                    active: root.landingSizes.isColumn
                    visible: active
                    anchors.horizontalCenter: parent.horizontalCenter
                    sourceComponent: openArea
                }
            }
        }
        Loader {
            active: !root.landingSizes.isColumn
            visible: active
            x: (root.width - width) / 2
            y: root.landingSizes.openAreaCenterY - height / 2
            sourceComponent: openArea
        }
    }

    Component {
        id: openArea
        Column {
            spacing: 13
            transform: Translate { y: root.isDropTargeted ? -3 : 0 }
            HomeOpenButton {
                objectName: "homeOpenButton"
                width: root.landingSizes.openAreaWidth
                height: 58
                isDark: root.isDarkInterface
                isDropTargeted: root.isDropTargeted
                onClicked: root.home.openFile()
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: root.isDropTargeted ? "release to open" : "or drop a file"
                font.pixelSize: 14
                color: Qt.alpha(root.primaryChromeColor, root.isDropTargeted ? 0.62 : 0.38)
            }
        }
    }

    // The open flow, made anew each time one opens so its entrance plays again.
    Loader {
        id: flowScreen
        objectName: "homeCreateFlowScreen"
        anchors.fill: parent
        active: root.selectedFlow !== ""
        sourceComponent: Item {
            id: screen
            readonly property var definition: root.flow.definition(root.selectedFlow)
            readonly property var sizes: HomeCreateMetrics.flowScreen(root.width,
                                                                      definition.isPrompt)
            opacity: 0
            Component.onCompleted: opacity = 1
            Behavior on opacity { ChromeSpringAnimation { spring: ({ response: 0.32, dampingFraction: 0.84 }) } }

            Flickable {
                anchors.fill: parent
                contentHeight: Math.max(height, content.height + screen.sizes.topSpace
                                                + screen.sizes.bottomSpace)
                boundsBehavior: Flickable.StopAtBounds
                // Only a flow taller than the page scrolls; else a click beside it reaches the
                // page (the menu's dismissal, the window's drag).
                interactive: contentHeight > height
                Grid {
                    id: content
                    x: Math.max((parent.width - width) / 2, screen.sizes.padding)
                    y: Math.max((root.height - height) / 2, screen.sizes.topSpace)
                    columns: screen.sizes.isCompact ? 1 : 2
                    spacing: screen.sizes.isCompact ? 16 : 24
                    HomeCreateBackButton {
                        objectName: "homeCreateBack"
                        primaryChromeColor: root.primaryChromeColor
                        isDarkInterface: root.isDarkInterface
                        onClicked: root.flow.closeFlow()
                    }
                    Loader {
                        sourceComponent: screen.definition.isPrompt ? promptFlow : instructionFlow
                    }
                }
            }
            Component {
                id: promptFlow
                HomeCreatePromptFlow {
                    objectName: "homeCreatePromptFlow"
                    flow: root.flow
                    definition: screen.definition
                    primaryChromeColor: root.primaryChromeColor
                    isDarkInterface: root.isDarkInterface
                    availableWidth: screen.sizes.availableWidth
                    height: implicitHeight
                }
            }
            Component {
                id: instructionFlow
                HomeCreateInstructionFlow {
                    objectName: "homeCreateInstructionFlow"
                    flow: root.flow
                    definition: screen.definition
                    primaryChromeColor: root.primaryChromeColor
                    isDarkInterface: root.isDarkInterface
                    availableWidth: screen.sizes.availableWidth
                }
            }
        }
    }

    // Escape closes the flow unless something above it takes Escape first (the creator menu;
    // a sheet or popover keeps the window's keys from reaching here while it is up).
    Shortcut {
        sequence: "Escape"
        enabled: root.visible && root.selectedFlow !== ""
                 && !root.home.navigation.isCreatorMenuPresented
        onActivated: root.flow.closeFlow()
    }
}
