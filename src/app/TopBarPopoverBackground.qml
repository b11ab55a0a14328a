import QtQuick
import Sarn.Chrome

// The panel under the top bar's popovers: opaque enough glass to read on, rounded by 14.
GlassPanelBackground {
    radius: 14
    tint: isDark ? Qt.rgba(0.11, 0.11, 0.13, 0.9) : Qt.rgba(0.97, 0.97, 0.98, 0.92)
}
