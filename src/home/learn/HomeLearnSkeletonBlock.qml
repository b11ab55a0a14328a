import QtQuick

// A shimmering placeholder: a soft base gradient with a lighter band that sweeps across from the
// top-leading side as progress goes from 0 to 1.
Item {
    id: root

    property real progress: 0
    property color primaryChromeColor: "white"
    property bool isDarkInterface: true
    property real cornerRadius: 12

    clip: true

    Rectangle {
        id: base
        anchors.fill: parent
        radius: root.cornerRadius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop {
                position: 0
                color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.075 : 0.06)
            }
            GradientStop {
                position: 1
                color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.045 : 0.035)
            }
        }
    }
    // The band stays inside the corners' square: a rounded clip would cost a layer per block.
    Rectangle {
        visible: root.width > 2 * root.cornerRadius
        width: Math.max(root.width, root.height) * 0.7
        height: width * 3
        rotation: 20
        x: -width + (root.width + width * 2) * root.progress
        y: (root.height - height) / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.alpha(root.primaryChromeColor, 0) }
            GradientStop {
                position: 0.5
                color: Qt.alpha(root.primaryChromeColor, root.isDarkInterface ? 0.09 : 0.12)
            }
            GradientStop { position: 1; color: Qt.alpha(root.primaryChromeColor, 0) }
        }
    }
}
