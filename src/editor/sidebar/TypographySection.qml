import QtQuick
import Sarn.Chrome
import Sarn.Sidebar

// The typography card: the font-set switches, the family and face pickers or the axis rows,
// and the axis error; or a notice when the tool exposes no typeface controls. Everything it
// shows is the model's `typography` map; every choice leaves through the model.
Column {
    id: section

    required property SidebarPanelModel panelModel
    required property string cardID
    required property string title
    required property bool isExpanded

    readonly property var data_: panelModel.typography
    readonly property color fg: panelModel.primaryChromeColor

    function chrome(opacity) {
        return ChromeMetrics.scaledOpacity(fg, opacity)
    }

    spacing: 16
    topPadding: 2

    SidebarCardHeader {
        width: section.width
        panelModel: section.panelModel
        cardID: section.cardID
        title: section.title
        isExpanded: section.isExpanded
        badge: section.data_.badge
        showsProgress: section.data_.showsProgress
    }

    SidebarCardBody {
        isExpanded: section.isExpanded

        Column {
            objectName: "typographyControls"
            visible: section.data_.exposesControls
            width: parent.width
            spacing: 14

            Column {
                width: parent.width
                spacing: 8

                TypographyToggleRow {
                    objectName: "basicFontsRow"
                    width: parent.width
                    title: "Basic Fonts"
                    isOn: section.data_.basicFontsOn
                    isDisabled: section.data_.basicSwitchDisabled
                    panelForeground: section.fg
                    panelIsDark: section.panelModel.isDarkInterface
                    onWritten: value => section.panelModel.writeBasicFontsSwitch(value)
                }

                TypographyToggleRow {
                    objectName: "localFontsRow"
                    width: parent.width
                    title: "Local Fonts"
                    isOn: section.data_.localFontsOn
                    isDisabled: section.data_.localSwitchDisabled
                    panelForeground: section.fg
                    panelIsDark: section.panelModel.isDarkInterface
                    onWritten: value => section.panelModel.writeLocalFontsSwitch(value)
                }
            }

            Column {
                width: parent.width
                spacing: 8

                Text {
                    textFormat: Text.PlainText
                    text: "Type"
                    color: section.chrome(0.5)
                    font.pixelSize: 14
                }

                EditorMenuPicker {
                    objectName: "familyPicker"
                    width: parent.width
                    panelForeground: section.panelModel.primaryChromeColor
                    panelIsDark: section.panelModel.isDarkInterface
                    selection: section.data_.familySelection
                    options: section.data_.familyOptions
                    isDisabled: section.data_.pickersDisabled
                    onPicked: value => section.panelModel.setTypographyFamily(value)
                }

                Text {
                    objectName: "typefaceNotice"
                    visible: text.length > 0
                    width: parent.width
                    textFormat: Text.PlainText
                    text: section.data_.faceNotice || ""
                    color: section.chrome(0.56)
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }

            Column {
                visible: section.data_.showsFacePicker
                width: parent.width
                spacing: 8

                Text {
                    textFormat: Text.PlainText
                    text: "Weight"
                    color: section.chrome(0.5)
                    font.pixelSize: 14
                }

                EditorMenuPicker {
                    objectName: "facePicker"
                    width: parent.width
                    panelForeground: section.panelModel.primaryChromeColor
                    panelIsDark: section.panelModel.isDarkInterface
                    selection: section.data_.faceSelection
                    options: section.data_.faceOptions
                    isDisabled: section.data_.pickersDisabled
                    onPicked: value => section.panelModel.setTypographyFaceKey(value)
                }
            }

            Column {
                visible: section.data_.axes.length > 0
                width: parent.width
                spacing: 12

                Repeater {
                    model: section.data_.axes

                    delegate: TypographyAxisRow {
                        required property var modelData

                        width: parent.width
                        axis: modelData
                        panelForeground: section.fg
                        panelIsDark: section.panelModel.isDarkInterface
                        onValueWritten: value => section.panelModel.setTypographyAxisValue(
                                            modelData.tag, value)
                    }
                }
            }

            Text {
                textFormat: Text.PlainText
                visible: section.data_.axisError.length > 0
                width: parent.width
                text: section.data_.axisError
                color: Qt.rgba(1, 0.23, 0.19, 0.74)
                font.pixelSize: 12
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }

        Column {
            objectName: "typographyNotice"
            visible: !section.data_.exposesControls
            width: parent.width
            spacing: 8

            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: section.data_.noticeText
                color: section.chrome(0.42)
                font.pixelSize: 12
                wrapMode: Text.Wrap
                maximumLineCount: 3
            }

            Text {
                textFormat: Text.PlainText
                visible: text.length > 0
                width: parent.width
                text: section.data_.activeFamilyText
                color: section.chrome(0.54)
                font.pixelSize: 12
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }
    }
}
