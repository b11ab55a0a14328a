/*
 * Turns stick axes into one-sided values and remembers, per controller and direction, the last
 * value let through.
 */
#include "gamepaddirections.h"

#include <algorithm>
#include <cmath>

double GamepadDirections::deadZoned(float axis)
{
    const double magnitude = std::fabs(double(axis));
    if (magnitude <= stickDeadZone)
        return 0;
    // An axis at 0.5 gives (0.5 - 0.14) / 0.86, about 0.42.
    const double scaled = (magnitude - stickDeadZone) / (1 - stickDeadZone);
    return axis < 0 ? -scaled : scaled;
}

std::array<double, 4> GamepadDirections::stickDirections(float x, float y)
{
    const double dx = deadZoned(x);
    const double dy = deadZoned(y);
    const auto limited = [](double value) { return std::min(std::max(value, 0.0), 1.0); };
    return {limited(-dx), limited(dx), limited(-dy), limited(dy)};
}

bool GamepadDirections::shouldEmit(const QString &controllerID, const QString &identifier,
                                   double value)
{
    const QString key = controllerID + u':' + identifier;
    const double previous = m_values.value(key, 0);
    // Measured from the last reported value, so slow drift adds up: after 0.500, 0.508 is held
    // back and 0.513 passes.
    if (std::fabs(previous - value) < changeEpsilon && (previous == 0) == (value == 0))
        return false;
    m_values.insert(key, value);
    return true;
}

void GamepadDirections::forgetController(const QString &controllerID)
{
    // The colon keeps "gamepad-1" from matching "gamepad-10" too.
    const QString prefix = controllerID + u':';
    m_values.removeIf(
        [&](const QHash<QString, double>::iterator &it) { return it.key().startsWith(prefix); });
}
