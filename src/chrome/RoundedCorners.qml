import QtQuick
import Sarn.Chrome

// Rounds the corners of what lies beneath inside this item's bounds: the four pieces outside
// the rounded shape of `radius`, in the colour of the surface around it. Lay it over a card's
// content, under anything drawn outside the card (a focus ring).
Item {
    id: root

    property real radius: 12
    // The surface the card sits on.
    property color color: "black"

    Repeater {
        model: 4
        delegate: CornerMask {
            required property int index
            corner: index
            width: root.radius
            height: root.radius
            x: index % 2 === 1 ? root.width - root.radius : 0
            y: index >= 2 ? root.height - root.radius : 0
            color: root.color
        }
    }
}
