import QtQuick
import Sarn.Chrome
import QtQuick.Controls
import Sarn.Sidebar

// In place of the cards when every card is hidden: a way to the Manage Controls sheet.
Column {
    id: notice

    required property SidebarPanelModel panelModel

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(panelModel.primaryChromeColor, opacity)
    }

    spacing: 12
    topPadding: 2

    Text {
        textFormat: Text.PlainText
        text: "Controls"
        color: notice.chrome(1)
        font.pixelSize: 18
    }

    Text {
        textFormat: Text.PlainText
        text: "All controls are hidden."
        color: notice.chrome(0.42)
        font.pixelSize: 12
    }

    Button {
        objectName: "manageControlsButton"
        text: "Manage Controls"
        font.pixelSize: 12
        enabled: notice.panelModel.canManageControls
        onClicked: notice.panelModel.presentManageControls()
    }
}
