import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
// The module's own C++ types, which Qt 6.4 does not bring into its files implicitly.
import Sarn.Preview

// A static summary of a document: a header, then the embedded cover image, or else a notice
// and the document's JSON text. Every text from the document is shown as plain text: a title
// or a JSON text that looks like markup must not be interpreted.
Rectangle {
    id: view

    required property DocumentPreviewModel preview

    implicitWidth: 900
    implicitHeight: 600
    color: Qt.rgba(0, 0, 0, 0.12)

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 22
        spacing: 14

        RowLayout {
            objectName: "previewHeader"
            // As wide as its texts and centred; long names are elided to fit.
            Layout.fillWidth: false
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: column.width
            spacing: 10

            Text {
                objectName: "previewTitle"
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: view.preview.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: "white"
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "previewDimensions"
                Layout.alignment: Qt.AlignBaseline
                visible: text.length > 0
                text: view.preview.dimensions
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.58)
                font.pixelSize: 14
            }
            Text {
                objectName: "previewFileName"
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: view.preview.displayName
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Qt.rgba(1, 1, 1, 0.58)
                font.pixelSize: 14
            }
        }

        Rectangle {
            objectName: "previewImageFrame"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.preview.hasImage
            radius: 18
            color: Qt.rgba(0, 0, 0, 0.16)

            PreviewCoverImage {
                objectName: "previewImage"
                anchors.fill: parent
                image: view.preview.image
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !view.preview.hasImage
            spacing: 14

            ColumnLayout {
                objectName: "previewNotice"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                Layout.topMargin: 10
                spacing: 6

                Text {
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                    text: "No embedded preview found"
                    color: "white"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: 520
                    text: "The file opened correctly. Add posterDataUrl, previewDataUrl, or thumbnail to show an image preview here."
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Qt.rgba(1, 1, 1, 0.62)
                    font.pixelSize: 14
                }
            }

            Rectangle {
                id: textPanel

                objectName: "previewTextPanel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 18
                color: Qt.rgba(0, 0, 0, 0.18)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.12)

                Flickable {
                    id: textScroller

                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    contentWidth: width
                    contentHeight: documentText.height
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds

                    // Kept inside the rounded corners rather than along the panel's edge.
                    ScrollBar.vertical: ScrollBar {
                        parent: textPanel
                        minimumSize: 0.05
                        x: textPanel.width - width - 3
                        y: 12
                        height: textPanel.height - 24
                        // Always shown while there is more text than fits.
                        policy: textScroller.visibleArea.heightRatio < 1 ? ScrollBar.AlwaysOn
                                                                         : ScrollBar.AlwaysOff
                    }

                    TextEdit {
                        id: documentText

                        objectName: "previewText"
                        width: textScroller.width
                        padding: 16
                        text: view.preview.text
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: Qt.rgba(1, 1, 1, 0.76)
                        selectionColor: Qt.rgba(1, 1, 1, 0.24)
                        selectedTextColor: "white"
                        font.family: "monospace"
                        font.pixelSize: 14
                    }
                }
            }
        }
    }
}
