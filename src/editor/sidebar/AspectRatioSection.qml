import QtQuick
import Sarn.Chrome
import Sarn.Sidebar

// The ratio card: a grid of capsule chips, three a row, the ratio in force marked.
Column {
    id: section

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property bool isExpanded

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(panelModel.primaryChromeColor, opacity)
    }

    spacing: 16

    SidebarCardHeader {
        width: section.width
        panelModel: section.panelModel
        cardID: section.cardID
        title: section.title
        isExpanded: section.isExpanded
    }

    SidebarCardBody {
        isExpanded: section.isExpanded

        Grid {
            id: grid
            width: parent.width
            columns: 3
            spacing: 10

            Repeater {
                model: section.panelModel.ratioChips

                delegate: Rectangle {
                    id: chip
                    required property var modelData

                    objectName: "ratioChip:" + modelData.value
                    width: (grid.width - 2 * grid.spacing) / 3
                    height: 34
                    radius: height / 2
                    color: section.chrome(modelData.selected ? 0.14 : 0.075)

                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 8)
                        text: chip.modelData.label
                        color: section.chrome(chip.modelData.selected ? 0.92 : 0.42)
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: section.panelModel.selectRatio(chip.modelData.value)
                    }
                }
            }
        }
    }
}
