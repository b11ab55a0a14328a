import QtQuick
import QtQuick.Controls
import Sarn.Chrome

// The popover of a badge under the canvas: 236 points wide, 14 points inside, over the badge it
// belongs to (its parent) with the arrow pointing down at it, kept inside the window. It opens
// and closes with its model's flag; Escape or a press outside the badge closes it, and the
// model hears of it through closed().
Popup {
    id: popover
    property bool isDark: true
    property color schemeColor: "white"
    // The badge's open flag.
    property bool isPresented: false
    // The model's flag has to follow a close the popup made itself.
    signal dismissed

    readonly property real arrowSize: 9
    readonly property color surfaceColor:
        ChromeMetrics.scaledOpacity(ChromeMetrics.surfaceColor(isDark), 0.97)
    // Where along the bottom edge the badge's centre is, once placed.
    property real arrowX: width / 2

    function placeArrow() {
        if (!parent)
            return
        const centre = parent.mapToItem(popover.contentItem, parent.width / 2, 0).x
        arrowX = Math.max(18, Math.min(width - 18, centre + leftPadding))
    }

    visible: isPresented
    // Labels of the controls in the scheme's colour; fields keep their own.
    palette.windowText: schemeColor
    width: 236
    padding: 14
    margins: 8
    x: (parent ? parent.width : 0) / 2 - width / 2
    y: -height - arrowSize - 4
    modal: false
    focus: true
    // A press on the badge itself is the badge's own click, which closes the popover.
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    onOpened: Qt.callLater(placeArrow)
    onWidthChanged: placeArrow()
    onClosed: if (isPresented) dismissed()

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 }
    }

    background: Item {
        // The regular material: the scheme's surface, nearly opaque, with a fine outline.
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: popover.surfaceColor
            border.width: 1
            border.color: ChromeMetrics.scaledOpacity(popover.schemeColor, 0.14)
        }
        // The arrow, pointing down at the badge.
        Rectangle {
            width: popover.arrowSize * 1.5
            height: width
            rotation: 45
            x: popover.arrowX - width / 2
            y: parent.height - height / 2 - 1
            color: popover.surfaceColor
            border.width: 1
            border.color: ChromeMetrics.scaledOpacity(popover.schemeColor, 0.14)
            z: -1
        }
    }
}
