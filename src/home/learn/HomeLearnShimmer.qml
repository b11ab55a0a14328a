import QtQuick

// The sweep every skeleton block and line of one placeholder shares: progress runs from 0 to 1
// in 1.08 s, again and again, while the placeholder shows; shown again, it starts over.
Item {
    id: root

    property real progress: 0

    onVisibleChanged: restart()
    Component.onCompleted: restart()

    function restart() {
        sweep.stop()
        progress = 0
        if (visible)
            sweep.start()
    }

    NumberAnimation {
        id: sweep
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: 1080
        loops: Animation.Infinite
    }
}
