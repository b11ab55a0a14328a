import QtQuick
import Sarn.Chrome

// The band laid over the top of a scroll area so content scrolling under a header fades out.
// The material layer, the panel colour's fade and the mask come flattened into one gradient.
// It has no size of its own: the panel gives it a height and the full width.
Rectangle {
    id: root

    property color backgroundColor: "black"
    property bool isDarkInterface: true
    property int material: ChromeMetrics.hudWindowMaterial

    readonly property var stops: ChromeMetrics.scrollBlurStops(backgroundColor, material,
                                                               isDarkInterface)

    color: "transparent"
    gradient: Gradient {
        id: fade
    }

    onStopsChanged: rebuild()
    Component.onCompleted: rebuild()

    function rebuild() {
        const built = [];
        for (const stop of stops)
            built.push(stopComponent.createObject(fade, {
                                                      "position": stop.location,
                                                      "color": stop.color
                                                  }));
        const old = [];
        for (let i = 0; i < fade.stops.length; ++i)
            old.push(fade.stops[i]);
        fade.stops = built;
        for (const stop of old)
            stop.destroy();
    }

    Component {
        id: stopComponent

        GradientStop {}
    }
}
