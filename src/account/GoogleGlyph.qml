import QtQuick

// The G of the Google mark, drawn: four arcs turned 10 degrees and the bar.
Canvas {
    onPaint: {
        const ctx = getContext("2d")
        const size = Math.min(width, height)
        const line = 0.16 * size
        const x0 = (width - size) / 2, y0 = (height - size) / 2
        ctx.reset()
        ctx.lineWidth = line
        const turn = 2 * Math.PI, tilt = 10 * Math.PI / 180
        const arcs = [[0.02, 0.25, Qt.rgba(0.25, 0.52, 0.96, 1)], [0.25, 0.47, Qt.rgba(0.20, 0.66, 0.32, 1)],
                      [0.47, 0.62, Qt.rgba(0.98, 0.74, 0.15, 1)], [0.62, 0.92, Qt.rgba(0.91, 0.24, 0.20, 1)]]
        ctx.lineCap = "round"
        for (const [from, to, colour] of arcs) {
            ctx.strokeStyle = colour
            ctx.beginPath()
            ctx.arc(x0 + size / 2, y0 + size / 2, size / 2, from * turn + tilt, to * turn + tilt, false)
            ctx.stroke()
        }
        ctx.lineCap = "square"
        ctx.strokeStyle = arcs[0][2]
        ctx.beginPath()
        ctx.moveTo(x0 + 0.52 * size, y0 + 0.52 * size)
        ctx.lineTo(x0 + 0.9 * size, y0 + 0.52 * size)
        ctx.stroke()
    }
}
