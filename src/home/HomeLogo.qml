import QtQuick
import Sarn.Chrome

// The word mark of the create page in the chrome's ink: its picture drawn as a template (only
// its shape counts), else the two lines "Sarn" and "Kelm".
Item {
    id: root

    property bool isDarkInterface: true
    // The page's width picks the mark's size: 18 % of it, 96 … 132 wide.
    property real pageWidth: 600
    readonly property color ink: isDarkInterface ? "white" : Qt.rgba(1, 35 / 255, 4 / 255, 1)
    readonly property bool showsPicture: picture.isLoaded

    width: Math.max(96, Math.min(132, pageWidth * 0.18))
    height: width * 0.65

    BrandPicture {
        id: picture
        objectName: "homeLogoPicture"
        width: parent.width
        height: parent.height
        resourceName: "SarnKelmLogo"
        extension: "svg"
        isTemplate: true
        color: root.ink
    }

    Column {
        objectName: "homeLogoFallback"
        anchors.centerIn: parent
        visible: !picture.isLoaded
        spacing: -8
        Repeater {
            model: ["Sarn", "Kelm"]
            delegate: Text {
                required property string modelData
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: modelData
                font.pixelSize: 34
                font.weight: Font.ExtraBold
                color: root.ink
                opacity: 0.9
            }
        }
    }
}
