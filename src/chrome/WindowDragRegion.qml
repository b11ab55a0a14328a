import QtQuick
import Sarn.Chrome

// Pressing anywhere in this area moves the window, except inside the excluded top-leading
// rectangle (edges included) and the excluded rectangle, whose presses go to whatever lies
// beneath.
Item {
    id: root

    property size excludedTopLeadingSize: Qt.size(0, 0)
    // In this item's coordinates.
    property rect excludedRect: Qt.rect(0, 0, 0, 0)

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton

        onPressed: mouse => {
            const window = root.Window.window;
            if (!window || !WindowControls.dragRegionTakesPress(
                        Qt.point(mouse.x, mouse.y), Qt.size(width, height),
                        root.excludedTopLeadingSize, root.excludedRect)) {
                mouse.accepted = false;
                return;
            }
            window.startSystemMove();
        }
    }
}
