import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Settings
import Sarn.Viewer

// The standalone export sheet: the tool's icon and name, the Appearance, Capabilities,
// Experience and Distribution sections, and the Cancel and Export buttons with the running
// export's progress. It only edits the model's draft; the window's flow decides what the
// buttons do. Every text from the document is shown as plain text.
Popup {
    id: sheet

    required property StandaloneExportSheet sheetModel
    property bool isDark: false

    readonly property color primaryColor: isDark ? "white" : "black"
    readonly property color secondaryColor: isDark ? Qt.rgba(1, 1, 1, 0.56) : Qt.rgba(0, 0, 0, 0.54)
    readonly property color cardBorderColor: isDark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.08)
    readonly property color surfaceColor: isDark ? "#1e1e20" : "#f5f5f7"
    readonly property color materialColor: isDark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(1, 1, 1, 0.72)
    readonly property int accessoryColumnWidth: 260

    objectName: "standaloneExportSheet"
    width: Math.min(680, parent ? parent.width - 24 : 680)
    height: Math.min(760, parent ? parent.height - 24 : 760)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.NoAutoClose
    visible: sheetModel.isPresented

    background: Rectangle {
        radius: 12
        color: sheet.surfaceColor
        border.width: 1
        border.color: sheet.isDark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.18)
    }

    // The swatches are drawn for the sheet's scheme.
    Binding {
        target: sheet.sheetModel
        property: "isDarkInterface"
        value: sheet.isDark
    }

    contentItem: FocusScope {
        focus: true
        clip: true
        Keys.onReturnPressed: sheet.sheetModel.exportDraft()
        Keys.onEnterPressed: sheet.sheetModel.exportDraft()
        Keys.onEscapePressed: sheet.sheetModel.cancel()

        Flickable {
            id: scroll
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: divider.top
            contentHeight: column.implicitHeight + 86 + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: column
                x: 24
                y: 86
                width: scroll.width - 48
                spacing: 24

                // The identity block: the icon, its two buttons and the tool's name.
                Column {
                    width: parent.width
                    spacing: 10
                    topPadding: 10
                    bottomPadding: 12

                    Item {
                        width: 136
                        height: 136
                        anchors.horizontalCenter: parent.horizontalCenter

                        Rectangle {
                            anchors.centerIn: parent
                            width: 110.16
                            height: 110.16
                            radius: 24.2352
                            clip: true
                            color: "transparent"
                            border.width: 1
                            border.color: Qt.rgba(sheet.primaryColor.r, sheet.primaryColor.g, sheet.primaryColor.b, 0.12)

                            Image {
                                objectName: "standaloneIconPreview"
                                anchors.fill: parent
                                fillMode: Image.PreserveAspectCrop
                                source: sheet.sheetModel.iconPreview !== "" ? sheet.sheetModel.iconPreview
                                                                            : "qrc:/sarn/viewer/sarn-viewer.svg"
                                sourceSize: Qt.size(256, 256)
                            }
                        }
                    }

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: iconButtons.width
                        height: 42
                        radius: 21
                        color: sheet.materialColor
                        border.width: 1
                        border.color: Qt.rgba(sheet.primaryColor.r, sheet.primaryColor.g, sheet.primaryColor.b, sheet.isDark ? 0.18 : 0.14)

                        Row {
                            id: iconButtons

                            IconButton {
                                objectName: "standaloneChooseIconButton"
                                symbol: "folder.fill"
                                help: "Choose a custom icon"
                                onClicked: sheet.sheetModel.chooseIconImage()
                            }
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 1
                                height: 22
                                color: Qt.rgba(sheet.primaryColor.r, sheet.primaryColor.g, sheet.primaryColor.b, sheet.isDark ? 0.16 : 0.12)
                            }
                            // Off while its picture is taken (it shows the progress) or an
                            // export runs, and where the window takes no picture of its canvas.
                            IconButton {
                                objectName: "standaloneCanvasIconButton"
                                symbol: "camera.fill"
                                help: "Use the canvas as the icon"
                                busy: sheet.sheetModel.isCapturingCanvasIcon
                                enabled: sheet.sheetModel.canUseCanvasAsIcon
                                onClicked: sheet.sheetModel.useCanvasAsIcon()
                            }
                        }
                    }

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 260
                        height: 42
                        radius: 21
                        color: sheet.materialColor
                        border.width: 1
                        border.color: Qt.rgba(sheet.primaryColor.r, sheet.primaryColor.g, sheet.primaryColor.b, sheet.isDark ? 0.16 : 0.12)

                        TextField {
                            objectName: "standaloneNameField"
                            anchors.fill: parent
                            anchors.leftMargin: 18
                            anchors.rightMargin: 30
                            placeholderText: "Tool name"
                            horizontalAlignment: TextInput.AlignHCenter
                            font.pixelSize: 15
                            color: sheet.primaryColor
                            background: null
                            text: sheet.sheetModel.appName
                            onTextEdited: sheet.sheetModel.appName = text
                        }
                        SymbolImage {
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            name: "pencil"
                            size: 13
                            color: Qt.rgba(sheet.primaryColor.r, sheet.primaryColor.g, sheet.primaryColor.b, 0.74)
                        }
                    }
                }

                Section {
                    title: "Appearance"
                    OptionRow {
                        title: "Appearance"
                        Segmented {
                            objectName: "standaloneAppearancePicker"
                            labels: ["Auto", "Light", "Dark"]
                            values: ["auto", "light", "dark"]
                            current: sheet.sheetModel.appearanceMode
                            onPicked: (value) => sheet.sheetModel.appearanceMode = value
                        }
                    }
                    OptionRow {
                        title: "Editor background"
                        EditorBackgroundSwatchStrip {
                            objectName: "standaloneBackgroundSwatches"
                            // The row's box keeps it to the trailing edge and takes its width
                            // from it: anchored to the box as well, the two widths would loop.
                            anchors.right: undefined
                            swatches: sheet.sheetModel.swatches
                            customColor: sheet.sheetModel.customColor
                            isColorPickerPresented: sheet.sheetModel.isColorPickerPresented
                            primaryText: sheet.primaryColor
                            isDarkInterface: sheet.isDark
                            onSwatchChosen: (rawValue) => sheet.sheetModel.chooseEditorBackground(rawValue)
                            onCustomColorChosen: (value) => sheet.sheetModel.customColor = value
                            onColorPickerClosed: sheet.sheetModel.isColorPickerPresented = false
                        }
                    }
                }

                Section {
                    title: "Capabilities"
                    OptionRow {
                        title: "Capture"
                        Row {
                            spacing: 12
                            CheckBox {
                                objectName: "standaloneStillCheck"
                                text: "Still"
                                checked: sheet.sheetModel.allowStillCapture
                                onToggled: sheet.sheetModel.allowStillCapture = checked
                            }
                            CheckBox {
                                objectName: "standaloneVideoCheck"
                                text: "Video"
                                checked: sheet.sheetModel.allowVideoCapture
                                onToggled: sheet.sheetModel.allowVideoCapture = checked
                            }
                        }
                    }
                    OptionRow {
                        title: "Overlays"
                        Segmented {
                            objectName: "standaloneOverlayPicker"
                            labels: ["Remove", "Locked", "Editable"]
                            values: ["remove", "locked", "editable"]
                            current: sheet.sheetModel.overlayMode
                            onPicked: (value) => sheet.sheetModel.overlayMode = value
                        }
                    }
                }

                Section {
                    title: "Experience"
                    OptionRow {
                        title: "Sidebar"
                        Segmented {
                            objectName: "standaloneSidebarPicker"
                            labels: ["Include", "Hide"]
                            values: ["include", "hide"]
                            current: sheet.sheetModel.showsControlsSidebar ? "include" : "hide"
                            onPicked: (value) => sheet.sheetModel.showsControlsSidebar = value === "include"
                        }
                    }
                    OptionRow {
                        title: "Starts with"
                        visible: sheet.sheetModel.showsControlsSidebar
                        Segmented {
                            objectName: "standaloneLaunchPicker"
                            labels: ["Sidebar", "Visual"]
                            values: ["editor", "visual"]
                            current: sheet.sheetModel.launchMode
                            onPicked: (value) => sheet.sheetModel.launchMode = value
                        }
                    }
                    OptionRow {
                        title: "History versions"
                        Switch {
                            objectName: "standaloneHistorySwitch"
                            checked: sheet.sheetModel.allowsHistorySelection
                            Accessible.name: "History versions"
                            onToggled: sheet.sheetModel.allowsHistorySelection = checked
                        }
                    }
                }

                Section {
                    title: "Distribution"
                    OptionRow {
                        title: "Format"
                        detail: sheet.sheetModel.formatDetail
                        Segmented {
                            objectName: "standaloneFormatPicker"
                            labels: ["ZIP", "tar.xz"]
                            values: ["zip", "dmg"]
                            current: sheet.sheetModel.distributionFormat
                            onPicked: (value) => sheet.sheetModel.distributionFormat = value
                        }
                    }
                }
            }
        }

        // Content scrolled up fades out under the header.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: 12
            height: 124
            gradient: Gradient {
                GradientStop { position: 0.0; color: sheet.surfaceColor }
                GradientStop { position: 0.6; color: sheet.surfaceColor }
                GradientStop { position: 1.0; color: Qt.rgba(sheet.surfaceColor.r, sheet.surfaceColor.g, sheet.surfaceColor.b, 0) }
            }
        }

        Text {
            x: 24
            y: 40
            text: "Export Standalone"
            textFormat: Text.PlainText
            font.pixelSize: 24
            font.weight: Font.DemiBold
            color: sheet.primaryColor
        }

        Rectangle {
            id: divider
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: footer.top
            height: 1
            color: sheet.cardBorderColor
        }

        Rectangle {
            id: footer
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 32 + exportButton.implicitHeight
            color: sheet.materialColor

            Button {
                objectName: "standaloneCancelButton"
                anchors.left: parent.left
                anchors.leftMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                text: "Cancel"
                enabled: !sheet.sheetModel.isExporting
                onClicked: sheet.sheetModel.cancel()
            }

            Row {
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                ProgressBar {
                    objectName: "standaloneExportProgress"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 120
                    visible: sheet.sheetModel.isExporting
                    value: sheet.sheetModel.progress
                }

                Button {
                    id: exportButton
                    objectName: "standaloneExportButton"
                    text: sheet.sheetModel.exportButtonTitle
                    highlighted: true
                    enabled: sheet.sheetModel.canExport
                    onClicked: sheet.sheetModel.exportDraft()
                }
            }
        }
    }

    component IconButton: AbstractButton {
        id: iconButton
        property string symbol
        property string help
        // Its work runs: a small progress indicator in place of the symbol.
        property bool busy: false
        width: 42
        height: 42
        opacity: enabled || busy ? 1 : 0.4
        Accessible.name: help
        ToolTip.visible: hovered
        ToolTip.text: help
        contentItem: Item {
            SymbolImage {
                anchors.centerIn: parent
                visible: !iconButton.busy
                name: iconButton.symbol
                size: 14
                color: Qt.rgba(sheet.primaryColor.r, sheet.primaryColor.g, sheet.primaryColor.b, 0.88)
            }
            BusyIndicator {
                objectName: "iconButtonProgress"
                anchors.centerIn: parent
                width: 18
                height: 18
                running: iconButton.busy
                visible: running
            }
        }
    }

    component Section: Column {
        id: section
        property string title
        default property alias rows: card.data
        width: parent ? parent.width : 0
        spacing: 10

        Text {
            text: section.title
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: sheet.secondaryColor
        }
        Rectangle {
            width: parent.width
            height: card.implicitHeight
            radius: 14
            color: sheet.materialColor
            border.width: 1
            border.color: sheet.cardBorderColor
            Column {
                id: card
                width: parent.width
            }
        }
    }

    component OptionRow: Item {
        id: row
        property string title
        property string detail
        default property alias accessory: accessoryBox.data
        width: parent ? parent.width : 0
        height: visible ? 56 : 0

        Column {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: accessoryBox.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: sheet.primaryColor
            }
            Text {
                width: parent.width
                visible: row.detail !== ""
                text: row.detail
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: sheet.secondaryColor
                elide: Text.ElideRight
            }
        }
        Item {
            id: accessoryBox
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            // The control keeps to the trailing edge of its column.
            width: Math.min(sheet.accessoryColumnWidth, childrenRect.width)
            height: childrenRect.height
        }
    }

    component Segmented: Row {
        id: picker
        property var labels: []
        property var values: []
        property string current
        signal picked(string value)
        spacing: 2
        Repeater {
            model: picker.labels.length
            delegate: Button {
                required property int index
                objectName: picker.objectName + "_" + picker.values[index]
                text: picker.labels[index]
                checkable: true
                checked: picker.current === picker.values[index]
                onClicked: picker.picked(picker.values[index])
            }
        }
    }
}
