import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// One navigation row of the home sidebar: icon, title, optional count. The selection
// highlight is the sidebar's one travelling highlight, not drawn here.
TactileGlassButton {
    id: root

    property string title
    property string count
    property bool hasCount: false
    property bool isSelected: false
    property bool isIndented: false
    property string systemImage
    // A template picture among the brand's shown in place of the symbol when it loads (the
    // gallery row's all-tools icon).
    property string iconResourceName
    property color primaryChromeColor: "white"

    implicitWidth: 166
    implicitHeight: 40
    pressedScale: isIndented ? 0.984 : 0.976
    Accessible.name: title
    ToolTip.visible: hovered
    ToolTip.delay: 700
    ToolTip.text: title

    Item {
        width: root.width
        height: 40
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Item {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.systemImage !== "" && !root.isIndented
                width: 14
                height: 14
                BrandPicture {
                    id: iconPicture
                    objectName: root.objectName + "IconPicture"
                    anchors.centerIn: parent
                    width: 16
                    height: 10
                    visible: isLoaded
                    resourceName: root.iconResourceName
                    extension: "svg"
                    isTemplate: true
                    color: Qt.alpha(root.primaryChromeColor, root.isSelected ? 0.88 : 0.56)
                }
                SymbolImage {
                    anchors.centerIn: parent
                    visible: !iconPicture.isLoaded
                    name: root.systemImage
                    size: 14
                    color: Qt.alpha(root.primaryChromeColor, root.isSelected ? 0.88 : 0.56)
                }
            }
            Text {
                objectName: root.objectName + "Title"
                anchors.verticalCenter: parent.verticalCenter
                width: root.width - 20 - 8 - 28 - 6 - (root.systemImage !== "" && !root.isIndented ? 22 : 0)
                textFormat: Text.PlainText
                text: root.title
                font.pixelSize: 14
                font.weight: root.isSelected ? Font.DemiBold : Font.Medium
                color: Qt.alpha(root.primaryChromeColor, root.isSelected ? 0.94 : 0.64)
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
            }
        }
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            visible: root.hasCount
            horizontalAlignment: Text.AlignRight
            textFormat: Text.PlainText
            text: root.count
            font.pixelSize: 14
            font.weight: root.isSelected ? Font.DemiBold : Font.Medium
            color: Qt.alpha(root.primaryChromeColor, root.isSelected ? 0.62 : 0.42)
        }
    }
}
