import QtQuick
import Sarn.Chrome
import Sarn.Sidebar

// The scrolling column of cards, padded 24 on the sides and top and 4 at the bottom, or the
// empty-list notice. Rows come from the diffing card model, so moves animate as moves.
ListView {
    id: list

    required property SidebarPanelModel panelModel

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(panelModel.primaryChromeColor, opacity)
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    topMargin: 24
    bottomMargin: 4
    leftMargin: 24
    rightMargin: 24
    model: panelModel.cards

    move: Transition {
        NumberAnimation { properties: "y"; duration: 220; easing.type: Easing.OutQuad }
    }
    moveDisplaced: Transition {
        NumberAnimation { properties: "y"; duration: 220; easing.type: Easing.OutQuad }
    }

    delegate: SidebarCardRow {
        width: list.width - list.leftMargin - list.rightMargin
        panelModel: list.panelModel
    }

    // The notice in place of an empty list, under the separator line.
    Column {
        objectName: "emptyNotice"
        visible: list.panelModel.emptyNotice !== "none"
        x: 24
        y: 24
        width: list.width - 48

        Rectangle {
            x: -24
            width: parent.width + 48
            height: 1
            color: list.chrome(0.12)
        }

        Item { width: 1; height: 18 }

        Text {
            textFormat: Text.PlainText
            visible: list.panelModel.emptyNotice === "noControlsText"
            topPadding: 4
            width: parent.width
            text: list.panelModel.noControlsText
            color: list.chrome(0.46)
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }

        HiddenControlsNotice {
            visible: list.panelModel.emptyNotice === "hiddenControlsNotice"
            width: parent.width
            panelModel: list.panelModel
        }
    }
}
