import QtQuick
import Sarn.Chrome

// The add-image button's icon: a photo that turns into a video and back every 2 s, each symbol
// coming in from below and leaving through the top, so the one button stands for both kinds of
// media. With reduced motion it stays the photo and nothing moves.
Item {
    id: icon

    property color color: "white"
    property bool reduceMotion: false
    property bool showsVideoIcon: false
    readonly property string shownName: showsVideoIcon && !reduceMotion ? "video" : "photo"
    readonly property real restY: (height - 16) / 2

    width: 22
    height: 22
    clip: true

    // Every showing, and every change of the setting, starts from the photo without animation.
    function restart() {
        swap.stop()
        showsVideoIcon = false
        photo.y = restY
        photo.opacity = 1
        video.y = height
        video.opacity = 0
        cycle.restart()
    }
    onReduceMotionChanged: restart()
    onVisibleChanged: if (visible) restart()
    Component.onCompleted: restart()

    Timer {
        id: cycle
        interval: 2000
        repeat: true
        running: icon.visible && !icon.reduceMotion
        onTriggered: {
            const incoming = icon.showsVideoIcon ? photo : video
            const outgoing = icon.showsVideoIcon ? video : photo
            icon.showsVideoIcon = !icon.showsVideoIcon
            swap.incoming = incoming
            swap.outgoing = outgoing
            swap.restart()
        }
    }

    ParallelAnimation {
        id: swap
        property Item incoming: video
        property Item outgoing: photo
        NumberAnimation { target: swap.incoming; property: "y"; from: icon.height; to: icon.restY; duration: 220; easing.type: Easing.InOutQuad }
        NumberAnimation { target: swap.incoming; property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.InOutQuad }
        NumberAnimation { target: swap.outgoing; property: "y"; to: -16; duration: 220; easing.type: Easing.InOutQuad }
        NumberAnimation { target: swap.outgoing; property: "opacity"; to: 0; duration: 220; easing.type: Easing.InOutQuad }
    }

    SymbolImage {
        id: photo
        objectName: "overlayPhotoSymbol"
        x: (icon.width - width) / 2
        size: 16
        name: "photo"
        color: icon.color
    }
    SymbolImage {
        id: video
        objectName: "overlayVideoSymbol"
        x: (icon.width - width) / 2
        size: 16
        name: "video"
        color: icon.color
    }
}
