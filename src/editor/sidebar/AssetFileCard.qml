import QtQuick
import QtQuick.Controls
import Sarn.Chrome
import Sarn.Sidebar

// A field of SVG, 3D model, video or audio items: a badge (the play button for audio), the
// name or count with the kind and size, and the replace, add and clear buttons; audio adds a
// transport line with the position, a slider and the length.
Item {
    id: card

    required property Item field

    readonly property var entry: field.entry
    readonly property var playbackState: entry.playback
    readonly property bool isAudio: entry.isAudio
    readonly property bool isPlaying: playbackState.hasState && playbackState.playing
    // The user is dragging the slider; the renderer's reports do not move it meanwhile.
    property bool isAudioScrubbing: false
    property real audioScrubValue: 0
    readonly property real displayedAudioTime:
        field.media.displayedAudioTime(playbackState, isAudioScrubbing, audioScrubValue)
    property bool shown: false

    function seek(seconds) {
        field.playback("seek", seconds)
    }

    Component.onCompleted: shown = true
    onPlaybackStateChanged: {
        // Not on first show; and never under the user's finger.
        if (shown && !isAudioScrubbing)
            audioScrubValue = playbackState.hasState ? playbackState.currentTime : 0
    }

    width: field.width
    height: Math.max(isAudio ? 78 : 52, stack.implicitHeight + (isAudio ? 16 : 0))

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: card.field.hovered(card.field.pair(0.095, 0.065), card.field.pair(0.17, 0.12))
        border.width: 1 + 0.6 * card.field.dropHighlight
        border.color: card.field.hovered(card.field.pair(0.09, 0.07), card.field.pair(0.34, 0.2))
        scale: 1 + 0.008 * card.field.dropHighlight
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        ToolTip.visible: containsMouse
        ToolTip.delay: 800
        ToolTip.text: card.entry.cardTooltip
    }

    Column {
        id: stack
        x: 10
        width: card.width - 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: card.isAudio ? 7 : 0

        Row {
            id: mainLine
            width: stack.width
            spacing: 10

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                visible: !card.isAudio
                width: 34
                height: 34
                radius: 10
                color: card.field.chrome(card.field.pair(0.1, 0.075))

                SymbolImage {
                    anchors.centerIn: parent
                    name: card.entry.symbol
                    size: 15
                    color: card.field.chrome(0.78)
                }
            }

            PressButton {
                objectName: "assetPlay"
                anchors.verticalCenter: parent.verticalCenter
                visible: card.isAudio
                width: 34
                height: 34
                tooltip: card.isPlaying ? "Pause" : "Play"
                onClicked: card.field.playback("toggle", NaN)

                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: card.field.chrome(card.field.pair(0.1, 0.075))

                    SymbolImage {
                        anchors.centerIn: parent
                        name: card.isPlaying ? "pause.fill" : "play.fill"
                        size: 13
                        color: card.field.chrome(0.8)
                    }
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: mainLine.width - 34 - actions.width - 2 * mainLine.spacing
                spacing: 2

                Text {
                    textFormat: Text.PlainText
                    objectName: "assetCardTitle"
                    width: parent.width
                    text: card.entry.title
                    color: card.field.chrome(0.78)
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }

                Text {
                    textFormat: Text.PlainText
                    objectName: "assetCardSubtitle"
                    width: parent.width
                    text: card.entry.subtitle
                    color: card.field.chrome(0.42)
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Row {
                id: actions
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                IconButton {
                    objectName: "assetReplace"
                    tooltip: "Replace"
                    symbol: "arrow.triangle.2.circlepath"
                    onClicked: card.field.pick(false)
                }

                IconButton {
                    objectName: "assetAddToSet"
                    visible: card.entry.allowsMultiple
                    tooltip: "Add to set"
                    symbol: "plus"
                    onClicked: card.field.pick(true)
                }

                IconButton {
                    objectName: "assetClear"
                    tooltip: "Clear"
                    symbol: "xmark"
                    symbolSize: 11
                    symbolOpacity: 0.54
                    circleOpacity: card.field.pair(0.07, 0.055)
                    onClicked: card.field.clear()
                }
            }
        }

        Row {
            id: transport
            visible: card.isAudio
            x: 2
            width: stack.width - 8
            spacing: 8

            Text {
                textFormat: Text.PlainText
                objectName: "audioPosition"
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                text: card.field.media.formatPlaybackTime(card.displayedAudioTime)
                color: card.field.chrome(0.42)
                font.pixelSize: 10
                font.weight: Font.Medium
                font.family: "monospace"
            }

            MinimalRoundSlider {
                id: slider
                objectName: "audioSlider"
                anchors.verticalCenter: parent.verticalCenter
                width: transport.width - 2 * 36 - 2 * transport.spacing
                from: 0
                to: card.playbackState.sliderTo
                panelForeground: card.field.chrome(0.62)
                panelIsDark: card.field.isDark
                onMoved: {
                    const held = Math.min(Math.max(value, from), to)
                    card.isAudioScrubbing = true
                    card.audioScrubValue = held
                    card.seek(held)
                }
                onPressedChanged: {
                    card.isAudioScrubbing = pressed
                    if (!pressed)
                        card.seek(card.audioScrubValue)
                }

                Binding on value {
                    value: Math.min(Math.max(card.displayedAudioTime, 0), slider.to)
                    when: !slider.pressed
                    restoreMode: Binding.RestoreNone
                }

                HoverHandler { id: sliderHover }
                ToolTip.visible: sliderHover.hovered && !pressed
                ToolTip.delay: 800
                ToolTip.text: "Audio position"
            }

            Text {
                textFormat: Text.PlainText
                objectName: "audioLength"
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                horizontalAlignment: Text.AlignRight
                text: card.playbackState.lengthText
                color: card.field.chrome(0.42)
                font.pixelSize: 10
                font.weight: Font.Medium
                font.family: "monospace"
            }
        }
    }

    // The press look of the card's buttons: shrunk and dimmed while held.
    component PressButton: Item {
        id: button

        property string tooltip
        default property alias content: face.data
        signal clicked

        Item {
            id: face
            anchors.fill: parent
            scale: area.pressed ? 0.92 : 1
            opacity: area.pressed ? 0.78 : 1

            Behavior on scale {
                ChromeSpringAnimation { spring: ({response: 0.16, dampingFraction: 0.76}) }
            }
            Behavior on opacity {
                ChromeSpringAnimation { spring: ({response: 0.16, dampingFraction: 0.76}) }
            }
        }

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
            ToolTip.visible: containsMouse && button.tooltip.length > 0
            ToolTip.delay: 800
            ToolTip.text: button.tooltip
        }
    }

    component IconButton: PressButton {
        id: iconButton

        property string symbol
        property real symbolSize: 12
        property real symbolOpacity: 0.68
        property real circleOpacity: card.field.pair(0.08, 0.065)

        width: 30
        height: 30

        Rectangle {
            anchors.fill: parent
            radius: 15
            color: card.field.chrome(iconButton.circleOpacity)

            SymbolImage {
                anchors.centerIn: parent
                name: iconButton.symbol
                size: iconButton.symbolSize
                color: card.field.chrome(iconButton.symbolOpacity)
            }
        }
    }
}
