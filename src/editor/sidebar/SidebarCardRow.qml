import QtQuick
import Sarn.Chrome
import QtQuick.Controls
import Sarn.Sidebar

// One entry of the list: the separator above (all but the first card), the card drawn by the
// view of its kind, its drop target, context menu and drag highlight, and the space below.
Item {
    id: row

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property string kind
    required property bool isBeingDragged
    required property bool isExpanded
    required property bool showsSeparator
    required property real spacingBelow
    required property bool showsSectionView
    required property bool hasContextMenu
    required property string groupName

    objectName: "card:" + cardID
    height: column.height + spacingBelow

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(panelModel.primaryChromeColor, opacity)
    }

    Column {
        id: column
        width: row.width

        Item {
            visible: row.showsSeparator
            width: row.width
            height: 19

            Rectangle {
                x: -24
                width: row.width + 48
                height: 1
                color: row.chrome(0.12)
            }
        }

        Item {
            id: card
            width: row.width
            height: sectionView.height
            opacity: row.panelModel.dragSourceOpacity(row.isBeingDragged)
            scale: row.panelModel.dragSourceScale(row.isBeingDragged)

            Behavior on opacity { PanelMotion { motion: card.dragMotion } }
            Behavior on scale { PanelMotion { motion: card.dragMotion } }
            readonly property var dragMotion: row.panelModel.reduceMotion
                ? ({isSpring: false, duration: 10})
                : ({isSpring: true, response: 0.22, dampingFraction: 0.82})

            // The whole card takes the pointer, empty parts included; right-click opens the menu.
            MouseArea {
                id: cardArea
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                // At the click, not wherever the desktop's pointer happens to be.
                onClicked: mouse => {
                    if (!row.hasContextMenu)
                        return
                    menuLoader.active = true
                    menuLoader.item.popup(cardArea, mouse.x, mouse.y)
                }
            }

            Loader {
                id: sectionView
                width: row.width
                sourceComponent: {
                    switch (row.kind) {
                    case "ratio":
                        return ratioSection
                    case "update":
                        return updateSection
                    case "typography":
                        return typographySection
                    case "webcam":
                        return webcamSection
                    case "assets":
                        return assetSection
                    case "group":
                        return row.showsSectionView ? groupSection : null
                    case "postEffects":
                        return postEffectsSection
                    case "projection":
                        return projectionSection
                    default:
                        return headerOnlySection
                    }
                }
            }

            SidebarDragSourceOutline {
                visible: row.isBeingDragged
                x: -8
                y: -7
                width: card.width + 16
                height: card.height + 14
                color: row.chrome(0.28)
            }

            DropArea {
                anchors.fill: parent
                onEntered: row.panelModel.cardDropEntered(row.cardID)
                onDropped: drop => {
                    drop.accept(Qt.MoveAction)
                    row.panelModel.dropOnCard(row.cardID)
                }
            }

            // Made at the first right-click: a document's cards are made each time it opens,
            // and few of them ever show their menu.
            Loader {
                id: menuLoader
                active: false
                sourceComponent: Menu {
                    objectName: "cardMenu"
                    SymbolMenuItem {
                        objectName: "hideCard"
                        text: "Hide"
                        symbolName: "eye.slash"
                        onTriggered: row.panelModel.hideCard(row.cardID)
                    }
                    MenuSeparator {}
                    SymbolMenuItem {
                        objectName: "renameCard"
                        text: "Rename"
                        symbolName: "pencil"
                        onTriggered: row.panelModel.renameCard(row.cardID)
                    }
                }
            }
        }
    }

    Component {
        id: ratioSection
        AspectRatioSection {
            panelModel: row.panelModel
            cardID: row.cardID
            title: row.title
            isExpanded: row.isExpanded
        }
    }

    Component {
        id: updateSection
        UpdateSection {
            panelModel: row.panelModel
            cardID: row.cardID
            title: row.title
            isExpanded: row.isExpanded
        }
    }

    Component {
        id: typographySection
        TypographySection {
            panelModel: row.panelModel
            cardID: row.cardID
            title: row.title
            isExpanded: row.isExpanded
        }
    }

    Component {
        id: projectionSection
        ProjectionModeSection {
            panelModel: row.panelModel
            cardID: row.cardID
            title: row.title
            isExpanded: row.isExpanded
        }
    }

    Component {
        id: webcamSection
        WebcamSection {
            panelModel: row.panelModel
            cardID: row.cardID
            title: row.title
            isExpanded: row.isExpanded
        }
    }

    Component {
        id: assetSection
        AssetSection {
            panelModel: row.panelModel
            cardID: row.cardID
            title: row.title
            isExpanded: row.isExpanded
        }
    }

    Component {
        id: groupSection
        ControlGroupSection {
            panelModel: row.panelModel
            cardID: row.cardID
            title: row.title
            isExpanded: row.isExpanded
            groupName: row.groupName
            viewport: row.ListView.view
            listEntry: row
        }
    }

    Component {
        id: postEffectsSection
        PostEffectsSection {
            panelModel: row.panelModel
            cardID: row.cardID
            title: row.title
            isExpanded: row.isExpanded
            groupName: row.groupName
        }
    }

    // The kinds whose insides are drawn elsewhere show their header only.
    Component {
        id: headerOnlySection
        SidebarCardHeader {
            panelModel: row.panelModel
            cardID: row.cardID
            title: row.title
            isExpanded: row.isExpanded
        }
    }
}
