import QtQuick

// One block of an article drawn natively from what the store worked out for it (kind, plain
// texts, checked addresses): paragraphs, headings, lists, pictures, code, callouts, quotes, steps
// holding further blocks, value panels, link cards, dividers and embedded pages. Every text is
// the service's, shown as plain text.
Loader {
    id: root

    property var block: ({})
    property bool isDarkInterface: true
    property real availableWidth: 600
    // Whether the block is near the view: embedded pages are made only then.
    property bool isNearView: true
    signal openLink(string url)

    readonly property color ink: isDarkInterface ? Qt.rgba(1, 1, 1, 0.86) : Qt.rgba(0, 0, 0, 0.82)
    readonly property color strongInk: isDarkInterface ? Qt.rgba(1, 1, 1, 0.92) : Qt.rgba(0, 0, 0, 0.90)
    readonly property color panelFill: isDarkInterface ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.055)
    readonly property color calloutFill: isDarkInterface ? Qt.rgba(1, 1, 1, 0.09) : Qt.rgba(0, 0, 0, 0.065)
    readonly property color rule: isDarkInterface ? Qt.rgba(1, 1, 1, 0.18) : Qt.rgba(0, 0, 0, 0.12)

    width: availableWidth
    objectName: "learnBlock-" + (block.kind || "")
    sourceComponent: {
        switch (block.kind) {
        case "paragraph": return paragraph
        case "heading": return heading
        case "list": return list
        case "image": case "video": return picture
        case "code": return code
        case "callout": return callout
        case "quote": return quote
        case "step": return step
        case "copyField": return copyField
        case "linkCard": return linkCard
        case "divider": return divider
        case "sarnEmbed": return embed
        }
        return null
    }

    component BodyText: TextEdit {
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: root.ink
        selectionColor: Qt.rgba(0.3, 0.5, 1, 0.4)
    }

    Component {
        id: paragraph
        BodyText {
            width: root.availableWidth
            text: root.block.text
            font.pixelSize: 19
        }
    }
    Component {
        id: heading
        Item {
            width: root.availableWidth
            implicitHeight: headingText.implicitHeight + 12
            BodyText {
                id: headingText
                y: 12
                width: parent.width
                text: root.block.text
                font.pixelSize: root.block.isSmall ? 23 : 29
                font.weight: Font.DemiBold
                color: root.strongInk
            }
        }
    }
    Component {
        id: list
        Column {
            width: root.availableWidth
            spacing: 10
            Repeater {
                model: root.block.rows
                BodyText {
                    required property string modelData
                    width: root.availableWidth
                    text: modelData
                    font.pixelSize: 18
                }
            }
        }
    }
    Component {
        id: picture
        LearnRemoteImage {
            width: root.availableWidth
            height: 340
            urlString: root.block.src
            alt: root.block.alt
            badge: root.block.badge || ""
        }
    }
    Component {
        id: code
        Rectangle {
            width: root.availableWidth
            implicitHeight: codeText.implicitHeight + 32
            radius: 12
            color: root.panelFill
            Flickable {
                anchors.fill: parent
                anchors.margins: 16
                contentWidth: codeText.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                BodyText {
                    id: codeText
                    wrapMode: TextEdit.NoWrap
                    text: root.block.code
                    font.family: "monospace"
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
        }
    }
    Component {
        id: callout
        Rectangle {
            width: Math.min(root.availableWidth, calloutColumn.implicitWidth + 36)
            implicitHeight: calloutColumn.implicitHeight + 36
            radius: 14
            color: root.calloutFill
            Column {
                id: calloutColumn
                x: 18
                y: 18
                width: root.availableWidth - 36
                spacing: 10
                BodyText {
                    visible: text !== ""
                    width: parent.width
                    text: root.block.title
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                BodyText {
                    width: parent.width
                    text: root.block.text
                    font.pixelSize: 17
                }
            }
        }
    }
    Component {
        id: quote
        Column {
            width: root.availableWidth
            spacing: 12
            BodyText {
                width: parent.width
                text: root.block.text
                font.pixelSize: 25
                font.weight: Font.DemiBold
                color: root.strongInk
            }
            BodyText {
                visible: text !== ""
                width: parent.width
                text: root.block.author
                font.pixelSize: 13
                font.weight: Font.Medium
                color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.45) : Qt.rgba(0, 0, 0, 0.46)
            }
        }
    }
    Component {
        id: step
        Rectangle {
            width: root.availableWidth
            implicitHeight: stepColumn.implicitHeight + 40
            radius: 16
            color: root.panelFill
            Column {
                id: stepColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 15
                BodyText {
                    width: parent.width
                    text: root.block.number
                    font.pixelSize: 16
                    font.weight: Font.Black
                    color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.48) : Qt.rgba(0, 0, 0, 0.52)
                }
                BodyText {
                    width: parent.width
                    text: root.block.title
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    color: root.strongInk
                }
                Repeater {
                    model: root.block.body
                    Loader {
                        required property var modelData
                        visible: (modelData.kind || "") !== ""
                        source: "HomeLearnBlockView.qml"
                        onLoaded: {
                            item.block = modelData
                            item.isDarkInterface = Qt.binding(() => root.isDarkInterface)
                            item.availableWidth = Qt.binding(() => stepColumn.width)
                            item.isNearView = Qt.binding(() => root.isNearView)
                            item.openLink.connect(root.openLink)
                        }
                    }
                }
            }
        }
    }
    Component {
        id: copyField
        Rectangle {
            width: root.availableWidth
            implicitHeight: valueText.implicitHeight + 32
            radius: 12
            color: root.panelFill
            BodyText {
                id: valueText
                x: 16
                y: 16
                width: parent.width - 32
                selectByMouse: false
                text: root.block.value
                font.family: "monospace"
                font.pixelSize: 13
                font.weight: Font.Medium
            }
        }
    }
    Component {
        id: linkCard
        Rectangle {
            objectName: "learnLinkCard"
            readonly property bool isLink: root.block.href !== ""
            width: root.availableWidth
            implicitHeight: linkColumn.implicitHeight + 32
            radius: 12
            color: root.panelFill
            Accessible.role: isLink ? Accessible.Link : Accessible.StaticText
            Accessible.name: root.block.title
            Column {
                id: linkColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 8
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: root.block.title
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: root.strongInk
                }
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: root.block.detail
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: root.isDarkInterface ? Qt.rgba(1, 1, 1, 0.52) : Qt.rgba(0, 0, 0, 0.56)
                }
            }
            HoverHandler {
                enabled: parent.isLink
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                enabled: parent.isLink
                onTapped: root.openLink(root.block.href)
            }
        }
    }
    Component {
        id: divider
        Rectangle {
            width: root.availableWidth
            height: 1
            color: root.rule
        }
    }
    Component {
        id: embed
        Item {
            width: root.availableWidth
            implicitHeight: root.block.htmlUrl !== "" ? 360 : 340
            // A page that was refused or did not load shows what an embed without a page does:
            // its still with the "Interactive" badge, never an empty box.
            readonly property bool showsPage: root.block.htmlUrl !== "" && !frame.isFailed
            HomeLearnHTMLFrameSurface {
                id: frame
                visible: parent.showsPage
                anchors.fill: parent
                url: root.block.htmlUrl
                cornerRadius: 12
                isDarkInterface: root.isDarkInterface
                isNearView: root.isNearView && root.block.htmlUrl !== ""
            }
            LearnRemoteImage {
                objectName: "learnEmbedStill"
                visible: !parent.showsPage
                anchors.fill: parent
                urlString: parent.showsPage ? "" : root.block.src
                alt: root.block.alt
                badge: root.block.badge
            }
        }
    }
}
