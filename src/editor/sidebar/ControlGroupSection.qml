import QtQuick
import Sarn.Sidebar

// A group card: its title and, while open, one basic row per control. Each row reads its own
// entry of the model's values map, so an edit re-evaluates that row only.
Column {
    id: section

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property bool isExpanded
    required property var controls

    spacing: 18
    topPadding: 2

    SidebarCardHeader {
        width: section.width
        panelModel: section.panelModel
        cardID: section.cardID
        title: section.title
        isExpanded: section.isExpanded
    }

    SidebarCardBody {
        isExpanded: section.isExpanded

        Column {
            width: parent.width
            spacing: 14

            Repeater {
                model: section.controls

                delegate: SidebarControlRow {
                    required property var modelData

                    width: parent.width
                    panelModel: section.panelModel
                    control: modelData
                    entry: section.panelModel.values["k:" + modelData.key] || ({})
                }
            }
        }
    }
}
