import QtQuick
import Sarn.Chrome

// The full-bleed backdrop of a whole window. What lies behind the window is out of reach, so
// it is the material's colour, opaque.
Rectangle {
    property int material: ChromeMetrics.hudWindowMaterial
    property bool isDark: true

    color: ChromeMetrics.glassMaterialColor(material, isDark)
}
