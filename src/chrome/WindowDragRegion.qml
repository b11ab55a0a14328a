import QtQuick
import Sarn.Chrome

// Pressing anywhere in this area and moving moves the window, except inside the excluded
// top-leading rectangle (edges included) and the excluded rectangle, whose presses go to
// whatever lies beneath. Where the area stands for the window's title bar (`zoomsOnDoubleClick`),
// a double click maximises the window or gives it back its size, as the zoom button does. The
// window's move starts once the pointer has moved a little, so that a click or a double click
// stays the window's own.
Item {
    id: root

    property size excludedTopLeadingSize: Qt.size(0, 0)
    // In this item's coordinates.
    property rect excludedRect: Qt.rect(0, 0, 0, 0)
    property bool zoomsOnDoubleClick: false

    MouseArea {
        id: area

        property point pressedAt
        property bool moving: false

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
            pressedAt = Qt.point(mouse.x, mouse.y);
            moving = false;
        }
        onPositionChanged: mouse => {
            if (!pressed || moving)
                return;
            const distance = Math.max(Math.abs(mouse.x - pressedAt.x),
                                      Math.abs(mouse.y - pressedAt.y));
            if (distance < Qt.styleHints.startDragDistance)
                return;
            moving = true;
            root.Window.window.startSystemMove();
        }
        onDoubleClicked: {
            if (root.zoomsOnDoubleClick)
                WindowControls.perform(WindowControls.zoomButton, root.Window.window);
        }
    }
}
