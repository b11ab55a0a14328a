import QtQuick
import Sarn.Sidebar

// The row of an asset-type control.
Item {
    required property SidebarPanelModel panelModel
    required property var control
}
