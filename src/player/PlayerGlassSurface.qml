import QtQuick

// The launcher's backdrop: a light grey glass under a faint white veil. The desktop does not show
// through (no compositor here blurs behind a window), so the grey stands alone.
Item {
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0.62, 0.64, 0.65, 1)
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(1, 1, 1, 0.025)
    }
}
