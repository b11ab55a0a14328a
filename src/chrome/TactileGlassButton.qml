import QtQuick
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Sarn.Chrome

// A button whose label shrinks and darkens slightly while pressed, and nothing else. The label
// is the button's children.
T.AbstractButton {
    id: control

    property real pressedScale: ChromeMetrics.defaultPressedScale
    default property alias label: labelLayer.data

    // 0 at rest, 1 pressed; the scale and the brightness follow it.
    property real pressProgress: down ? 1 : 0

    Behavior on pressProgress {
        ChromeSpringAnimation {
            spring: ChromeMetrics.pressSpring
        }
    }

    implicitWidth: labelLayer.childrenRect.width
    implicitHeight: labelLayer.childrenRect.height
    background: null
    focusPolicy: Qt.NoFocus

    contentItem: Item {
        id: labelLayer

        scale: 1 - (1 - control.pressedScale) * control.pressProgress
        layer.enabled: control.pressProgress > 0 && ChromeMetrics.glassUsesEffects(GraphicsInfo.api)
        layer.effect: BrightnessContrast {
            brightness: ChromeMetrics.pressedBrightness * control.pressProgress
        }
    }
}
