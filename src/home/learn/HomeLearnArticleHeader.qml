import QtQuick

// The article's title, then its date and author over a rule: shared by the article and its
// skeleton, which shows them from the summary while the article loads.
Column {
    id: root

    property string title
    property string date
    property string author
    property bool isDarkInterface: true
    property real titleOpacityFactor: 1
    property real ruleOpacityFactor: 1

    spacing: 28

    TextEdit {
        objectName: "learnArticleTitle"
        width: root.width
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        text: root.title
        font.pixelSize: 43
        font.weight: Font.DemiBold
        color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.92 * root.titleOpacityFactor)
                                    : Qt.rgba(0, 0, 0, 0.92 * root.titleOpacityFactor)
    }
    Column {
        width: root.width
        spacing: 16
        Item {
            width: parent.width
            height: dateColumn.implicitHeight
            Column {
                id: dateColumn
                spacing: 5
                Text {
                    textFormat: Text.PlainText
                    text: qsTr("Date")
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.84) : Qt.rgba(0, 0, 0, 0.70)
                }
                Text {
                    objectName: "learnArticleDate"
                    textFormat: Text.PlainText
                    text: root.date
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.48) : Qt.rgba(0, 0, 0, 0.52)
                }
            }
            Text {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: Math.min(implicitWidth, parent.width - dateColumn.width - 16)
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: root.author
                font.pixelSize: 13
                font.weight: Font.Medium
                color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.48) : Qt.rgba(0, 0, 0, 0.52)
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.18 * root.ruleOpacityFactor)
                                        : Qt.rgba(0, 0, 0, 0.12 * root.ruleOpacityFactor)
        }
    }
}
