import QtQuick

// The controls sidebar panel.
Item {
    id: panel
    required property var model
}
