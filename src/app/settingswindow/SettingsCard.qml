import QtQuick
import Sarn.Chrome
import Sarn.Settings

// A section's rounded card: its rows one under another, a divider between two shown rows that
// starts under the rows' texts. With a spring response the card springs to its new height when a
// row comes or goes, or a detail of another length takes its place.
Rectangle {
    id: card

    required property SettingsColors colors
    default property alias rows: column.data
    // Seconds; 0 changes the height at once.
    property real springResponse: 0

    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight
    radius: 14
    color: colors.cardFill
    border.width: 1
    border.color: colors.cardStroke
    clip: springResponse > 0

    Behavior on implicitHeight {
        enabled: card.springResponse > 0
        ChromeSpringAnimation {
            spring: ({response: card.springResponse, dampingFraction: 0.86})
        }
    }

    Column {
        id: column
        width: parent.width
    }
}
