import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Sarn.Preview
// The module's own C++ types, which Qt 6.4 does not bring into its files implicitly.
import Sarn.PreviewWindow

// The previewer's one window, always light on dark: the header over the live card (the renderer's
// web view and a spinner), or over the cover or the document's text when the preview fell back,
// or the centred read error. Every text from the document is shown as plain text.
Window {
    id: window

    required property PreviewController controller

    readonly property bool isLive: controller.state === PreviewController.Live
                                   || controller.state === PreviewController.Rendered
    readonly property bool isStatic: controller.state === PreviewController.Static

    width: controller.preferredSize.width
    height: controller.preferredSize.height
    minimumWidth: 420
    minimumHeight: 300
    color: Qt.rgba(0.055, 0.055, 0.055, 1)
    title: controller.title + " – Sarn Preview"

    Shortcut {
        sequence: "Esc"
        onActivated: window.close()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 22
        spacing: 14
        visible: window.isLive || window.isStatic

        // The icon, the title (cut at its tail when it does not fit) and the dimensions, from the
        // left.
        Item {
            id: header

            objectName: "previewHeader"
            Layout.fillWidth: true
            implicitHeight: Math.max(18, titleText.implicitHeight)

            Image {
                id: headerIcon

                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                source: "qrc:/sarn-preview/sarn-viewer.svg"
                sourceSize: Qt.size(36, 36)
                fillMode: Image.PreserveAspectFit
                visible: status === Image.Ready
            }
            Text {
                id: titleText

                objectName: "previewTitle"
                anchors.verticalCenter: parent.verticalCenter
                x: headerIcon.visible ? headerIcon.width + 8 : 0
                width: Math.max(0, Math.min(implicitWidth, header.width - x
                                            - (dimensionsText.visible ? dimensionsText.implicitWidth + 8 : 0)))
                text: window.controller.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: "white"
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                id: dimensionsText

                objectName: "previewDimensions"
                anchors.verticalCenter: parent.verticalCenter
                x: titleText.x + titleText.width + 8
                visible: text.length > 0
                text: window.controller.dimensions
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.58)
                font.pixelSize: 14
            }
        }

        // The renderer's web view is put in here, under the spinner, once the document goes.
        Rectangle {
            objectName: "previewLiveCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 520
            visible: window.isLive
            radius: 18
            clip: true
            color: Qt.rgba(0, 0, 0, 0.22)

            BusyIndicator {
                anchors.centerIn: parent
                z: 1
                running: window.controller.state === PreviewController.Live
                visible: running
            }
        }

        Rectangle {
            objectName: "previewImageCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 360
            visible: window.isStatic && window.controller.hasImage
            radius: 18
            color: Qt.rgba(0, 0, 0, 0.18)

            PreviewCoverImage {
                anchors.fill: parent
                anchors.margins: 16
                image: window.controller.image
            }
        }

        Rectangle {
            id: textPanel

            objectName: "previewTextPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 420
            visible: window.isStatic && !window.controller.hasImage
            radius: 18
            color: Qt.rgba(0, 0, 0, 0.18)

            Flickable {
                id: textScroller

                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: documentText.height
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds

                ScrollBar.vertical: ScrollBar {
                    policy: textScroller.visibleArea.heightRatio < 1 ? ScrollBar.AlwaysOn
                                                                     : ScrollBar.AlwaysOff
                }

                TextEdit {
                    id: documentText

                    objectName: "previewText"
                    width: textScroller.width
                    padding: 16
                    // Laid out only when shown: the live preview never pays for the text.
                    text: textPanel.visible ? window.controller.text : ""
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: Qt.rgba(1, 1, 1, 0.76)
                    selectionColor: Qt.rgba(1, 1, 1, 0.24)
                    selectedTextColor: "white"
                    font.family: "monospace"
                    font.pixelSize: 13
                }
            }
        }
    }

    Text {
        objectName: "previewReadError"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width * 0.72)
        visible: window.controller.state === PreviewController.ReadError
        text: window.controller.errorMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Qt.rgba(1, 1, 1, 0.78)
        font.pixelSize: 14
        font.weight: Font.Medium
    }
}
