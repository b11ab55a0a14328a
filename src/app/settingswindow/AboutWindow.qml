import QtQuick
import Sarn.Settings
import QtQuick.Controls

// The About window: the icon, the name and version of this build, and the credits.
Window {
    id: window

    required property SarnAboutPanel about

    readonly property bool isDark: palette.window.hslLightness < 0.5
    readonly property color primary: isDark ? "white" : "black"
    readonly property color secondary: isDark ? Qt.rgba(1, 1, 1, 0.6) : Qt.rgba(0, 0, 0, 0.58)

    objectName: "SarnViewerAboutWindow"
    title: "About " + about.applicationName
    width: 360
    height: content.implicitHeight + 48
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Dialog
    color: palette.window

    Shortcut {
        sequences: [StandardKey.Close, "Escape"]
        onActivated: window.close()
    }

    Column {
        id: content
        x: 28
        y: 24
        width: parent.width - 56
        spacing: 10

        Image {
            objectName: "aboutIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/sarn/appicon/sarn-viewer.svg"
            sourceSize: Qt.size(96, 96)
            width: 96
            height: 96
        }
        Text {
            objectName: "aboutName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: window.about.applicationName
            color: window.primary
            font.pixelSize: 18
            font.weight: Font.Bold
        }
        Text {
            objectName: "aboutVersion"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: window.about.versionText
            color: window.secondary
            font.pixelSize: 12
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "aboutCredits"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.StyledText
            text: window.about.creditsText
            color: window.secondary
            linkColor: window.palette.link
            font.pixelSize: 12
            lineHeight: 1.15
            wrapMode: Text.Wrap
            Accessible.name: window.about.creditsPlainText
            onLinkActivated: (link) => window.about.openLink(link)
            HoverHandler {
                cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor
                                                           : Qt.ArrowCursor
            }
        }
    }
}
