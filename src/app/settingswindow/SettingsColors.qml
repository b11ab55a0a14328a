import QtQuick
import Sarn.Settings
import Sarn.Chrome

// The settings window's colours for a light or a dark interface.
QtObject {
    required property bool isDark

    readonly property color primary: isDark ? "white" : "black"
    readonly property color secondary: isDark ? Qt.rgba(1, 1, 1, 0.56) : Qt.rgba(0, 0, 0, 0.54)
    readonly property color surface: ChromeMetrics.surfaceColor(isDark)
    readonly property color accent: "#0a84ff"
    readonly property color green: isDark ? "#30d158" : "#28a745"
    readonly property color orange: isDark ? "#ff9f0a" : "#e08600"
    readonly property color cardFill: isDark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(1, 1, 1, 0.72)
    readonly property color cardStroke: isDark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.08)
    readonly property color divider: isDark ? Qt.rgba(1, 1, 1, 0.083) : Qt.rgba(0, 0, 0, 0.072)
}
