#include "externalcontrolcolorstate.h"

#include <cmath>

namespace {

double clampedChannel(double value)
{
    if (std::isnan(value) || value < 0)
        return 0;
    return value > 1 ? 1 : value;
}

} // namespace

SarnExternalControlColorState::SarnExternalControlColorState(double h, double s, double b,
                                                             std::optional<QString> hex)
    : hue(clampedChannel(h))
    , saturation(clampedChannel(s))
    , brightness(clampedChannel(b))
    , lastOutputHex(std::move(hex))
{}

bool SarnExternalControlColorState::setChannel(SarnExternalControlBindingTargetKind kind,
                                               double value)
{
    switch (kind) {
    case SarnExternalControlBindingTargetKind::ColorHue:
        hue = clampedChannel(value);
        return true;
    case SarnExternalControlBindingTargetKind::ColorSaturation:
        saturation = clampedChannel(value);
        return true;
    case SarnExternalControlBindingTargetKind::ColorBrightness:
        brightness = clampedChannel(value);
        return true;
    default:
        return false;
    }
}
