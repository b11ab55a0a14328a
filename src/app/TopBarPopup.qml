import QtQuick
import QtQuick.Controls

// A popover of the top bar: it hangs below its button, closes on Escape or a press outside,
// and comes in with a fade and a scale from 0.96 about the corner it hangs from. Open, it is the
// topmost of what Escape closes: the window's keys beneath it wait while it is open.
Popup {
    id: popup

    property bool isDark: true

    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    transformOrigin: Popup.TopRight
    background: TopBarPopoverBackground {
        isDark: popup.isDark
    }

    // Open, it has the keyboard, so Escape closes it whatever had the keyboard before (the
    // canvas's page would take Escape for itself).
    focus: true

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutQuad }
            NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 220; easing.type: Easing.OutQuad }
        }
    }
    exit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; to: 0; duration: 120; easing.type: Easing.OutQuad }
            NumberAnimation { property: "scale"; to: 0.96; duration: 120; easing.type: Easing.OutQuad }
        }
    }
}
