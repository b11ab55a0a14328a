import QtQuick
import Sarn.Chrome

// The product's square mark, 26 points square unless told: its picture in its own colours,
// else the drawn mark (a red-orange tile with a white capsule and a dark dot, the capsule and
// dot keeping their sizes whatever the tile's).
Item {
    id: mark

    implicitWidth: 26
    implicitHeight: 26

    BrandPicture {
        id: picture
        objectName: "sarnFileMarkPicture"
        anchors.fill: parent
        resourceName: "SarnLogoIcon"
        extension: "png"
    }

    Rectangle {
        objectName: "sarnFileMarkFallback"
        anchors.fill: parent
        visible: !picture.isLoaded
        radius: 10
        color: Qt.rgba(1, 0.13, 0.03, 1)
        Rectangle {
            anchors.centerIn: parent
            width: 30
            height: 16
            radius: 8
            color: "white"
        }
        Rectangle {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: -3
            width: 14
            height: 14
            radius: 7
            color: Qt.rgba(0.08, 0.09, 0.09, 1)
        }
    }
}
