import QtQuick

// A frameless window's resize handles: a thin band along each edge and a square at each
// corner that hands the press to the window system (startSystemResize).
Item {
    id: resizeEdges
    required property Window window
    property real band: 6

    component Edge: MouseArea {
        property int edges: 0
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onPressed: resizeEdges.window.startSystemResize(edges)
    }

    Edge { edges: Qt.LeftEdge; x: 0; y: resizeEdges.band; width: resizeEdges.band; height: parent.height - 2 * resizeEdges.band; cursorShape: Qt.SizeHorCursor }
    Edge { edges: Qt.RightEdge; x: parent.width - resizeEdges.band; y: resizeEdges.band; width: resizeEdges.band; height: parent.height - 2 * resizeEdges.band; cursorShape: Qt.SizeHorCursor }
    Edge { edges: Qt.TopEdge; x: resizeEdges.band; y: 0; width: parent.width - 2 * resizeEdges.band; height: resizeEdges.band; cursorShape: Qt.SizeVerCursor }
    Edge { edges: Qt.BottomEdge; x: resizeEdges.band; y: parent.height - resizeEdges.band; width: parent.width - 2 * resizeEdges.band; height: resizeEdges.band; cursorShape: Qt.SizeVerCursor }
    Edge { edges: Qt.TopEdge | Qt.LeftEdge; x: 0; y: 0; width: resizeEdges.band; height: resizeEdges.band; cursorShape: Qt.SizeFDiagCursor }
    Edge { edges: Qt.TopEdge | Qt.RightEdge; x: parent.width - resizeEdges.band; y: 0; width: resizeEdges.band; height: resizeEdges.band; cursorShape: Qt.SizeBDiagCursor }
    Edge { edges: Qt.BottomEdge | Qt.LeftEdge; x: 0; y: parent.height - resizeEdges.band; width: resizeEdges.band; height: resizeEdges.band; cursorShape: Qt.SizeBDiagCursor }
    Edge { edges: Qt.BottomEdge | Qt.RightEdge; x: parent.width - resizeEdges.band; y: parent.height - resizeEdges.band; width: resizeEdges.band; height: resizeEdges.band; cursorShape: Qt.SizeFDiagCursor }
}
