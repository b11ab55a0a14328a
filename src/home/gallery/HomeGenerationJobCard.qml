import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Gallery

// A generation job among the cloud library's cards: a dark tile with slowly moving light, the
// stage in a pill beside a spinner, the two-minute countdown in the corner and the title at the
// bottom. A failed job holds still, says "Failed" with the service's reason under it and offers
// its dismiss button.
Item {
    id: root

    required property string jobID
    required property string title
    required property string stage
    required property bool failed
    // Why it failed, in the service's words (already on one line and cut to length): plain text.
    property string failureReason: ""
    // When the countdown started (ms since the epoch).
    required property double startMs
    property bool isDarkInterface: true
    // The panel's colour around the card, which its rounded corners show.
    property color surroundColor: isDarkInterface ? "black" : "white"
    property bool canDismiss: false
    // The grid's model, which words the corner text.
    property HomeGalleryGridModel texts: null
    signal dismissed()

    // Seconds since the start, redrawn at most 24 times a second while the job runs.
    property real t: Math.max(0, (Date.now() - startMs) / 1000)
    readonly property real c: Math.min(27, Math.max(16, 0.052 * width))
    readonly property real statusSize: Math.min(24, Math.max(14, 0.05 * width))
    property bool didEnter: false

    Timer {
        interval: 42
        repeat: true
        running: !root.failed && root.visible
        onTriggered: root.t = Math.max(0, (Date.now() - root.startMs) / 1000)
    }
    Component.onCompleted: didEnter = true

    Rectangle {
        id: tile
        anchors.fill: parent
        radius: 12
        clip: true
        color: root.failed ? Qt.rgba(0.07, 0.064, 0.073, 1) : Qt.rgba(0.052, 0.052, 0.06, 1)

        // The moving light: two soft discs drifting on slow sines.
        Rectangle {
            visible: !root.failed
            width: Math.max(root.width, root.height) * 1.1
            height: width
            radius: width / 2
            x: root.width * (0.5 + 0.42 * Math.sin(0.34 * root.t)) - width / 2
            y: root.height * (0.5 + 0.36 * Math.cos(0.29 * root.t)) - height / 2
            opacity: 0.5 + 0.2 * (Math.sin(0.88 * root.t) + 1) / 2
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 0.18, 0.06, 0.26) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            visible: !root.failed
            width: Math.max(root.width, root.height)
            height: width
            radius: width / 2
            x: root.width * (0.5 + 0.36 * Math.cos(0.24 * root.t + 1.7)) - width / 2
            y: root.height * (0.5 + 0.4 * Math.sin(0.31 * root.t + 0.8)) - height / 2
            opacity: 0.5 + 0.2 * (Math.cos(0.64 * root.t) + 1) / 2
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0.2, 0.42, 0.95, 0.24) }
            }
        }
        // The drifting lights are clipped square: the corners are rounded over them.
        RoundedCorners {
            anchors.fill: parent
            radius: 12
            color: root.surroundColor
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)
        }
    }

    Text {
        objectName: "generationJobStatus-" + root.jobID
        visible: !(root.failed && root.canDismiss)
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: Math.max(16, 0.045 * root.height)
        anchors.rightMargin: Math.max(18, 0.045 * root.width)
        textFormat: Text.PlainText
        text: root.texts ? root.texts.jobStatusText(root.startMs, root.startMs + root.t * 1000, root.failed) : ""
        font.pixelSize: root.statusSize
        color: Qt.rgba(1, 1, 1, root.failed ? 0.7 : 0.94)
    }

    TactileGlassButton {
        objectName: "generationJobDismiss-" + root.jobID
        visible: root.failed && root.canDismiss
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: Math.max(14, 0.04 * root.height)
        anchors.rightMargin: Math.max(14, 0.04 * root.width)
        width: 34
        height: 34
        pressedScale: 0.94
        Accessible.name: "Dismiss failed generation"
        ToolTip.visible: hovered
        ToolTip.text: "Dismiss failed generation"
        onClicked: root.dismissed()
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(1, 1, 1, 0.12)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.18)
            SymbolImage {
                anchors.centerIn: parent
                name: "xmark"
                size: 13
                color: Qt.rgba(1, 1, 1, 0.94)
            }
        }
    }

    Rectangle {
        id: pill
        objectName: "generationJobPill-" + root.jobID
        anchors.centerIn: parent
        width: Math.min(Math.min(340, 0.74 * root.width), pillRow.implicitWidth + 2 * Math.max(22, 1.04 * root.c))
        height: Math.max(54, 2.32 * root.c)
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.1)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.22)
        scale: root.didEnter ? 1 : 0.96
        opacity: root.didEnter ? 1 : 0
        Behavior on scale { ChromeSpringAnimation { spring: ({ response: 0.3, dampingFraction: 0.82 }) } }
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: Math.max(10, 0.48 * root.c)
            Text {
                objectName: "generationJobStage-" + root.jobID
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.stage
                font.pixelSize: root.c
                font.weight: Font.Bold
                color: Qt.rgba(1, 1, 1, 0.96)
            }
            SymbolImage {
                visible: root.failed
                anchors.verticalCenter: parent.verticalCenter
                name: "xmark"
                size: Math.max(14, 0.72 * root.c)
                color: Qt.rgba(1, 1, 1, 0.92)
            }
            HomeFastPlayLoader {
                visible: !root.failed
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(20, 0.96 * root.c)
                height: width
            }
        }
    }

    Text {
        objectName: "generationJobFailureReason-" + root.jobID
        visible: root.failed && root.failureReason !== ""
        // Between the pill and the title: a long reason is cut where the title begins.
        anchors.top: pill.bottom
        anchors.bottom: titleText.visible ? titleText.top : parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: Math.max(10, 0.4 * root.c)
        anchors.bottomMargin: Math.max(8, 0.3 * root.c)
        anchors.leftMargin: Math.max(20, 0.07 * root.width)
        anchors.rightMargin: Math.max(20, 0.07 * root.width)
        textFormat: Text.PlainText
        text: root.failureReason
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignTop
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font.pixelSize: Math.max(12, 0.62 * root.c)
        color: Qt.rgba(1, 1, 1, 0.78)
    }

    Text {
        id: titleText
        objectName: "generationJobTitle-" + root.jobID
        visible: root.title !== ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Math.max(20, 0.07 * root.width)
        anchors.rightMargin: Math.max(20, 0.07 * root.width)
        anchors.bottomMargin: Math.max(22, 0.07 * root.height)
        textFormat: Text.PlainText
        text: root.title
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: root.c
        font.weight: Font.Bold
        color: Qt.rgba(1, 1, 1, 0.94)
    }
}
