import QtQuick

// The layout grid over a view of the tool, drawn by the window and not by the page, so the tool's
// picture (stills, recordings, covers) never holds it. The editor's canvas, the frame mirror and
// the projection canvas each lay it over their page's area at its render size, as the page's own
// layer would: margin bands, a frame inside the margin and the column and row lines inside the
// frame, in one red, the whole at the grid's opacity. Lines are one page pixel wide. It never
// takes the pointer; whoever places it says when it shows.
Item {
    id: grid

    // The grid's settings, each within its range.
    required property real marginPercent
    required property real opacityPercent
    required property int columns
    required property int rows

    readonly property color red: "#ff2304"
    readonly property real marginX: width * marginPercent / 100
    readonly property real marginY: height * marginPercent / 100

    enabled: false
    opacity: opacityPercent / 100

    Repeater {
        // The bands: top, bottom, left and right, the sides between the top and bottom ones.
        model: grid.marginPercent > 0 ? 4 : 0
        Rectangle {
            required property int index
            readonly property bool across: index < 2
            x: across || index === 2 ? 0 : grid.width - grid.marginX
            y: across ? (index === 0 ? 0 : grid.height - grid.marginY) : grid.marginY
            width: across ? grid.width : grid.marginX
            height: across ? grid.marginY : grid.height - 2 * grid.marginY
            color: Qt.rgba(1, 35 / 255, 4 / 255, 0.10)
        }
    }

    Rectangle {
        id: frame
        objectName: "canvasGridFrame"
        x: grid.marginX
        y: grid.marginY
        width: grid.width - 2 * grid.marginX
        height: grid.height - 2 * grid.marginY
        color: "transparent"
        border.width: 1
        border.color: grid.red

        // Inside the frame's border, a line on each inner column and row edge, centred on it.
        Item {
            id: inside
            anchors.fill: parent
            anchors.margins: 1

            Repeater {
                model: Math.max(grid.columns - 1, 0)
                Rectangle {
                    required property int index
                    objectName: "canvasGridColumnLine"
                    x: inside.width * (index + 1) / grid.columns - 0.5
                    width: 1
                    height: inside.height
                    color: grid.red
                    antialiasing: true
                }
            }
            Repeater {
                model: Math.max(grid.rows - 1, 0)
                Rectangle {
                    required property int index
                    objectName: "canvasGridRowLine"
                    y: inside.height * (index + 1) / grid.rows - 0.5
                    width: inside.width
                    height: 1
                    color: grid.red
                    antialiasing: true
                }
            }
        }
    }
}
