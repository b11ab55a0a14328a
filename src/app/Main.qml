import QtQuick
import QtQuick.Window

// A first window: the home screen and the editor take its place as they are built.
Window {
    id: window
    width: 1450
    height: 950
    minimumWidth: 520
    minimumHeight: 420
    visible: true
    title: "Sarn Viewer"
    color: "#141416"

    Text {
        anchors.centerIn: parent
        text: "Sarn Viewer"
        color: "#ffffff"
        opacity: 0.62
        font.pixelSize: 28
        font.weight: Font.DemiBold
    }
}
