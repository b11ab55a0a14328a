import QtQuick
import QtQuick.Controls

// A menu of options {value, label}. It shows the selection's label, or the selection itself
// when no option has that value (then no option is marked); a choice is reported, not kept.
ComboBox {
    id: picker

    property string selection
    property var options: []
    property bool isDisabled: false

    signal picked(string value)

    function indexOf(list, value) {
        for (let i = 0; i < list.length; ++i) {
            if (list[i].value === value)
                return i
        }
        return -1
    }

    enabled: !isDisabled
    model: options
    textRole: "label"
    valueRole: "value"
    currentIndex: indexOf(options, selection)
    displayText: currentIndex >= 0 ? options[currentIndex].label : selection
    font.pixelSize: 14

    onActivated: index => {
        const value = options[index].value
        currentIndex = Qt.binding(() => indexOf(options, selection))
        picked(value)
    }
}
