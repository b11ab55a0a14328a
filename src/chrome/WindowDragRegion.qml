import QtQuick
import Sarn.Chrome

// Pressing anywhere in this area moves the window, except inside the excluded top-leading
// rectangle (edges included), whose presses go to whatever lies beneath.
Item {
    id: root

    property size excludedTopLeadingSize: Qt.size(0, 0)

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton

        onPressed: mouse => {
            const window = root.Window.window;
            if (!window || !WindowControls.dragRegionTakesPress(
                        Qt.point(mouse.x, mouse.y), Qt.size(width, height),
                        root.excludedTopLeadingSize)) {
                mouse.accepted = false;
                return;
            }
            window.startSystemMove();
        }
    }
}
