import QtQuick
import QtQuick.Controls

// A push button of the settings rows; one that cannot be used now is drawn faded, whatever the
// style makes of the palette.
Button {
    opacity: enabled ? 1 : 0.4
}
