// Projection mapping: four-corner surfaces the canvas is shown on. Plain values; the window
// holds the live copy and sends every change to the renderer as a SarnProjectorUpdate.
#pragma once

#include <QString>
#include <QUuid>

#include <optional>

struct SarnProjectorState
{
    bool mode = false;
    bool handlesVisible = true;
    bool wireframeMode = false;
    QString activeSurfaceID = QStringLiteral("sarn-1");
    std::optional<double> canvasAspectRatio;
    double canvasInsetPercent = 0.075;

    // The default state: mode off, handles visible, one canvas surface numbered 1.
    static SarnProjectorState defaultState();

    bool operator==(const SarnProjectorState &) const = default;
};

struct SarnProjectorUpdate
{
    QUuid id;
    SarnProjectorState state;

    explicit SarnProjectorUpdate(const SarnProjectorState &state);

    bool operator==(const SarnProjectorUpdate &) const = default;
};
