import QtQuick
import Sarn.Chrome

// The icon of one create method: its picture ("<resourceName>.svg" among the brand's) in its
// own colours, fitted to the frame; else the method's symbol on a tile of its colour.
Item {
    id: root

    property string resourceName
    property string fallbackSystemName
    property color fallbackFill: "#ff2304"

    BrandPicture {
        id: picture
        objectName: "createToolIconPicture"
        anchors.fill: parent
        resourceName: root.resourceName
        extension: "svg"
    }

    Rectangle {
        objectName: "createToolIconFallback"
        anchors.fill: parent
        visible: !picture.isLoaded
        radius: 8
        color: root.fallbackFill
        SymbolImage {
            anchors.centerIn: parent
            name: root.fallbackSystemName
            size: 14
            color: Qt.rgba(1, 1, 1, 0.94)
        }
    }
}
