import QtQuick
import Sarn.Settings
import QtQuick.Controls

// A segmented picker: one button per option ({rawValue, title}), the chosen one checked. It takes
// its own width and sits at the trailing edge of the row's control column.
Row {
    id: picker

    required property SettingsColors colors
    required property var options
    // The chosen option's raw value (a text, or a number for the frame rates).
    required property var selectedValue
    // The hidden label, for assistive technologies.
    property string label

    signal chosen(var rawValue)

    anchors.right: parent ? parent.right : undefined
    spacing: 0
    Accessible.role: Accessible.PageTabList
    Accessible.name: label

    Repeater {
        model: picker.options
        delegate: AbstractButton {
            id: segment
            required property var modelData
            required property int index
            objectName: "segment_" + modelData.rawValue
            readonly property bool selected: modelData.rawValue === picker.selectedValue
            checkable: true
            checked: selected
            implicitWidth: Math.max(48, caption.implicitWidth + 20)
            implicitHeight: 26
            Accessible.name: modelData.title
            onClicked: {
                picker.chosen(modelData.rawValue)
                checked = Qt.binding(() => segment.selected)
            }
            background: Rectangle {
                radius: 7
                color: segment.selected ? Qt.rgba(picker.colors.accent.r, picker.colors.accent.g,
                                                  picker.colors.accent.b, 0.85)
                                        : segment.hovered
                                          ? Qt.rgba(picker.colors.primary.r,
                                                    picker.colors.primary.g,
                                                    picker.colors.primary.b, 0.08)
                                          : Qt.rgba(picker.colors.primary.r,
                                                    picker.colors.primary.g,
                                                    picker.colors.primary.b, 0.04)
                border.width: 1
                border.color: Qt.rgba(picker.colors.primary.r, picker.colors.primary.g,
                                      picker.colors.primary.b, 0.12)
            }
            contentItem: Text {
                id: caption
                textFormat: Text.PlainText
                text: segment.modelData.title
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: segment.selected ? "white" : picker.colors.primary
                font.pixelSize: 12
                font.weight: segment.selected ? Font.DemiBold : Font.Medium
            }
        }
    }
}
