import QtQuick
import Sarn.Chrome

// Close, minimise and zoom in the 54 x 18 place the window's buttons take. A left click on or
// near the cluster goes to one button (the enlarged areas and the pick are WindowControls');
// the cluster takes each click once and so never lets it start a window drag. Hidden, it fades
// out, its buttons are disabled and clicks pass through.
Item {
    id: root

    // The window to act on; unset means the window this item is in.
    property Window window: null
    property bool isVisible: true

    readonly property Window effectiveWindow: window ? window : Window.window
    readonly property bool isMaximized: effectiveWindow !== null
                                        && effectiveWindow.visibility === Window.Maximized
    property int pressedButton: -1

    implicitWidth: WindowControls.clusterSize.width
    implicitHeight: WindowControls.clusterSize.height
    width: implicitWidth
    height: implicitHeight

    Accessible.role: Accessible.Grouping
    Accessible.name: "Window controls"

    Item {
        id: buttons

        anchors.fill: parent
        enabled: root.isVisible
        opacity: root.isVisible ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: WindowControls.fadeDuration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }

        Repeater {
            model: WindowControls.buttonFrames

            Rectangle {
                required property rect modelData
                required property int index

                x: modelData.x
                y: modelData.y
                width: modelData.width
                height: modelData.height
                radius: width / 2
                color: WindowControls.buttonColor(index)
                border.width: 0.5
                border.color: Qt.rgba(0, 0, 0, 0.12)

                SymbolImage {
                    anchors.centerIn: parent
                    size: parent.width - 4
                    visible: hitArea.containsMouse
                    name: WindowControls.buttonSymbol(index, root.isMaximized)
                    color: Qt.rgba(0, 0, 0, 0.55)
                }
            }
        }
    }

    MouseArea {
        id: hitArea

        x: WindowControls.hitArea.x
        y: WindowControls.hitArea.y
        width: WindowControls.hitArea.width
        height: WindowControls.hitArea.height
        enabled: root.isVisible && root.effectiveWindow !== null
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton

        function pick(mouse) {
            const p = mapToItem(root, mouse.x, mouse.y);
            return WindowControls.forwardedButton(Qt.point(p.x, p.y));
        }

        onPressed: mouse => root.pressedButton = pick(mouse)
        onCanceled: root.pressedButton = -1
        onReleased: mouse => {
            const button = root.pressedButton;
            root.pressedButton = -1;
            if (button >= 0 && containsMouse && pick(mouse) === button)
                WindowControls.perform(button, root.effectiveWindow);
        }
    }
}
