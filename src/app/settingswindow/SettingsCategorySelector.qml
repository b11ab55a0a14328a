import QtQuick
import Sarn.Settings
import QtQuick.Controls
import Sarn.Chrome

// The capsule of category buttons in the window's header; the chosen one is tinted with the
// accent.
Rectangle {
    id: selector

    required property SettingsColors colors
    required property var categories
    required property string selection

    signal chosen(string rawValue)

    implicitWidth: items.implicitWidth + 10
    implicitHeight: items.implicitHeight + 8
    radius: height / 2
    color: colors.isDark ? Qt.rgba(1, 1, 1, 0.07) : Qt.rgba(1, 1, 1, 0.8)
    border.width: 1
    border.color: Qt.rgba(colors.primary.r, colors.primary.g, colors.primary.b,
                          colors.isDark ? 0.14 : 0.10)

    Row {
        id: items
        anchors.centerIn: parent
        spacing: 4
        Repeater {
            model: selector.categories
            delegate: AbstractButton {
                id: item
                required property var modelData
                readonly property bool selected: modelData.rawValue === selector.selection
                objectName: "settingsCategory_" + modelData.rawValue
                width: modelData.itemWidth
                height: 32
                hoverEnabled: true
                Accessible.name: modelData.title
                Accessible.description: selected ? "Selected" : ""
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: modelData.title
                onClicked: selector.chosen(modelData.rawValue)
                background: Rectangle {
                    radius: height / 2
                    color: item.selected ? Qt.rgba(selector.colors.accent.r,
                                                   selector.colors.accent.g,
                                                   selector.colors.accent.b,
                                                   selector.colors.isDark ? 0.18 : 0.14)
                                         : "transparent"
                    border.width: 1
                    border.color: item.selected ? Qt.rgba(selector.colors.accent.r,
                                                          selector.colors.accent.g,
                                                          selector.colors.accent.b, 0.42)
                                                : "transparent"
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 5
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            size: 13
                            name: item.modelData.symbol
                            color: item.selected ? selector.colors.accent
                                                 : selector.colors.secondary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: item.modelData.label
                            color: item.selected ? selector.colors.accent
                                                 : selector.colors.secondary
                            font.pixelSize: 11
                            font.weight: item.selected ? Font.DemiBold : Font.Medium
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 9
                        }
                    }
                }
            }
        }
    }
}
