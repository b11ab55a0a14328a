import QtQuick
import Sarn.Chrome
import Sarn.Sidebar

// The save state beside the title: a dot, red while unsaved and green once saved; on the
// cloud glyph for a document of the cloud library. Its text is for assistive technology only.
Item {
    id: mark
    objectName: "saveStateMark"

    required property SidebarPanelModel panelModel

    implicitWidth: panelModel.isCloudDocument ? 22 : 7
    implicitHeight: panelModel.isCloudDocument ? 17 : 7
    Accessible.role: Accessible.StaticText
    Accessible.name: panelModel.saveStateLabel

    Item {
        visible: mark.panelModel.isCloudDocument
        anchors.fill: parent

        SymbolImage {
            y: 1
            width: 19
            height: 16
            name: "cloud.fill"
            size: 13
            color: {
                const c = mark.panelModel.primaryChromeColor
                return Qt.rgba(c.r, c.g, c.b, c.a * 0.58)
            }
        }

        Rectangle {
            // Top-trailing, moved 1.5 right and 1 up.
            x: parent.width - width + 1.5
            y: -1
            width: 6.5
            height: 6.5
            radius: 3.25
            color: mark.panelModel.saveStateColor
            border.width: 1.4
            border.color: {
                const c = mark.panelModel.toolbarOverlayColor
                return Qt.rgba(c.r, c.g, c.b, c.a * 0.92)
            }
        }
    }

    Rectangle {
        visible: !mark.panelModel.isCloudDocument
        anchors.fill: parent
        radius: width / 2
        color: mark.panelModel.saveStateColor
    }
}
