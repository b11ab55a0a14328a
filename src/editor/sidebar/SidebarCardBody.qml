import QtQuick

// A card's content below its header: shown while the card is expanded, opening and closing
// with the cards' 0.14 s ease-out.
Item {
    id: body

    property bool isExpanded: false
    default property alias content: inner.data

    width: parent ? parent.width : 0
    height: isExpanded ? inner.childrenRect.height : 0
    visible: height > 0
    clip: true
    opacity: isExpanded ? 1 : 0

    Behavior on height { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
    Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }

    Item {
        id: inner
        width: body.width
        height: childrenRect.height
    }
}
