import QtQuick

// Reports whether the pointer is over this area and never takes a click, a drag or a scroll:
// everything beneath keeps working.
Item {
    id: root

    readonly property bool isHovering: hover.hovered

    signal setHovering(bool hovering)

    HoverHandler {
        id: hover

        onHoveredChanged: root.setHovering(hovered)
    }
}
