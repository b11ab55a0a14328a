// The colour that the hue, saturation and brightness bindings of one colour control build up.
#pragma once

#include "externalcontrolbindingtargetkind.h"

#include <QString>

#include <optional>

struct SarnExternalControlColorState
{
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    // The last colour sent to the control, "#RRGGBB" in upper case.
    std::optional<QString> lastOutputHex;

    SarnExternalControlColorState() = default;
    // Each channel clamped to 0...1; a channel that is not a number becomes 0.
    SarnExternalControlColorState(double hue, double saturation, double brightness,
                                  std::optional<QString> lastOutputHex = std::nullopt);

    // Stores the clamped value in the kind's channel and answers true; any kind but a colour
    // channel changes nothing and answers false.
    bool setChannel(SarnExternalControlBindingTargetKind kind, double value);

    bool operator==(const SarnExternalControlColorState &) const = default;
};
