import QtQuick

// The frameless window's resize handles: a thin band along each edge and a square at each
// corner that hands the press to the window system (startSystemResize).
Item {
    id: edges
    required property var window
    property real band: 6

    component Edge: MouseArea {
        property int edges: 0
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onPressed: edges.window.startSystemResize(edges)
    }

    Edge { edges: Qt.LeftEdge; x: 0; y: edges.band; width: edges.band; height: parent.height - 2 * edges.band; cursorShape: Qt.SizeHorCursor }
    Edge { edges: Qt.RightEdge; x: parent.width - edges.band; y: edges.band; width: edges.band; height: parent.height - 2 * edges.band; cursorShape: Qt.SizeHorCursor }
    Edge { edges: Qt.TopEdge; x: edges.band; y: 0; width: parent.width - 2 * edges.band; height: edges.band; cursorShape: Qt.SizeVerCursor }
    Edge { edges: Qt.BottomEdge; x: edges.band; y: parent.height - edges.band; width: parent.width - 2 * edges.band; height: edges.band; cursorShape: Qt.SizeVerCursor }
    Edge { edges: Qt.TopEdge | Qt.LeftEdge; x: 0; y: 0; width: edges.band; height: edges.band; cursorShape: Qt.SizeFDiagCursor }
    Edge { edges: Qt.TopEdge | Qt.RightEdge; x: parent.width - edges.band; y: 0; width: edges.band; height: edges.band; cursorShape: Qt.SizeBDiagCursor }
    Edge { edges: Qt.BottomEdge | Qt.LeftEdge; x: 0; y: parent.height - edges.band; width: edges.band; height: edges.band; cursorShape: Qt.SizeBDiagCursor }
    Edge { edges: Qt.BottomEdge | Qt.RightEdge; x: parent.width - edges.band; y: parent.height - edges.band; width: edges.band; height: edges.band; cursorShape: Qt.SizeFDiagCursor }
}
