/*
 * Computes the slider's positions, values and look in free functions, which the QML-facing class
 * forwards to while translating between QVariant and optional. Pointer positions are measured
 * against the full width, whereas the knob travels over the width less its own size. Bounds are
 * checked before values are clamped, because the helpers rely on an ordered range.
 */
#include "roundslider.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// Arrow keys move a continuous slider by this share of its range.
constexpr double continuousKeyShare = 0.01;
// How far a value may lie from a grid point and still count as on it.
constexpr double gridTolerance = 1e-9;

bool isUsableRange(double lower, double upper)
{
    return std::isfinite(lower) && std::isfinite(upper);
}

bool isSteppedBy(double step)
{
    return step > 0; // not NaN
}

// The range must not be inverted, which callers rule out first. NaN needs its own branch because
// std::clamp would hand it back unchanged.
double clampedToRange(double value, double lower, double upper)
{
    if (std::isnan(value))
        return lower;
    return std::clamp(value, lower, upper);
}

double snapped(double value, double lower, double upper, double step)
{
    // std::round rounds halves away from zero.
    const double steps = std::round((value - lower) / step);
    // No step taken is the lower bound itself, also for an infinite step (where 0 * step is NaN).
    return steps == 0 ? lower : std::clamp(lower + steps * step, lower, upper);
}

double lerp(double idle, double held, double progress)
{
    return idle + (held - idle) * progress;
}

} // namespace

double roundSliderFraction(double value, double lower, double upper)
{
    if (!isUsableRange(lower, upper) || !(upper - lower > 0))
        return 0;
    // With huge bounds the difference can overflow to infinity and the quotient become NaN; the
    // check on the result turns that into 0.
    const double fraction = (clampedToRange(value, lower, upper) - lower) / (upper - lower);
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0;
}

double roundSliderKnobOffset(double width, double fraction, double knobSize)
{
    const double w = std::isfinite(width) ? std::max(width, 1.0) : 1.0;
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // At width 200, knob 34 and fraction 0.5 the offset is 166 * 0.5 = 83. At width 20 the travel
    // would be negative, so it is held at 1.
    return std::max(w - knobSize, 1.0) * f;
}

double roundSliderTrackCornerRadius(std::optional<double> cornerRadius, double trackHeight)
{
    if (cornerRadius && std::isfinite(*cornerRadius))
        return std::max(*cornerRadius, 0.0);
    return trackHeight * 0.5;
}

std::optional<double> roundSliderValueAt(double position, double width, double lower, double upper,
                                         double step)
{
    if (!isUsableRange(lower, upper))
        return std::nullopt;
    if (!(upper - lower > 0))
        return lower;
    const double w = std::isfinite(width) ? std::max(width, 1.0) : 1.0;
    // For a width of 200 and a range of 0 to 100, position 50 gives share 0.25 and value 25; with
    // step 10 that is 2.5 steps, which rounds to 3 and yields 30. Positions beyond either end are
    // clamped to that end.
    const double share = position / w;
    const double p = std::isnan(share) ? 0.0 : std::clamp(share, 0.0, 1.0);
    // lerp rather than lower + (upper - lower) * p: the difference of two huge bounds overflows.
    const double value = std::lerp(lower, upper, p);
    return isSteppedBy(step) ? snapped(value, lower, upper, step) : value;
}

std::optional<double> roundSliderSteppedValue(double value, double lower, double upper, double step,
                                              int direction)
{
    if (!isUsableRange(lower, upper))
        return std::nullopt;
    if (!(upper - lower > 0))
        return lower;
    const double current = clampedToRange(value, lower, upper);
    // No direction means no move: the clamped value comes back without being snapped to the grid.
    if (direction == 0)
        return current;
    if (!isSteppedBy(step)) {
        const double delta = (upper - lower) * continuousKeyShare;
        return std::clamp(current + (direction > 0 ? delta : -delta), lower, upper);
    }
    // Division leaves tiny errors: 0.3 / 0.1 comes out just below 3. Unless that is pulled to 3,
    // floor plus one would give 3 again and the key press would leave the value where it was.
    double steps = (current - lower) / step;
    const double nearest = std::round(steps);
    if (std::abs(steps - nearest) < gridTolerance)
        steps = nearest;
    // Off the grid, a key goes to the neighbouring point rather than a whole step away. With lower
    // 0 and step 5, value 7 is 1.4 steps: up gives 10, down gives 5. From 10, exactly 2 steps, up
    // gives 15 and down gives 5.
    const double next = direction > 0 ? std::floor(steps) + 1 : std::ceil(steps) - 1;
    return std::clamp(lower + next * step, lower, upper);
}

QString roundSliderAccessibilityValue(double value)
{
    // The rule of the control rows' number texts: whole numbers that fit a 64-bit integer
    // without a fraction, everything else with two decimals.
    constexpr double int64Limit = 9223372036854775808.0;
    // The upper comparison is strict because 2^63 itself does not fit qint64, while -2^63 does.
    // Larger whole numbers, infinities and NaN take the decimal path, so the cast never sees a
    // value out of range.
    if (std::isfinite(value) && value == std::round(value) && value >= -int64Limit &&
        value < int64Limit)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', 2);
}

double roundSliderTrackOpacity(bool panelIsDark)
{
    return panelIsDark ? 0.24 : 0.13;
}

RoundSliderKnobStyle roundSliderKnobStyle(double heldProgress, bool panelIsDark)
{
    const double p = std::isfinite(heldProgress) ? heldProgress : 0.0;
    // fillOpacity and outlineWidth are not set below, so they keep their defaults at every
    // progress.
    RoundSliderKnobStyle style;
    style.scale = lerp(1, 1.07, p);
    // The highlighted glass is 0.06 more opaque, never beyond fully opaque.
    style.glassOpacity = std::min(lerp(0.58, 0.64, p), 1.0);
    style.tintOpacity = lerp(0.1, 0.18, p);
    style.outlineOpacity = lerp(0.34, 0.46, p);
    style.shadowOpacity = panelIsDark ? lerp(0.25, 0.34, p) : lerp(0.13, 0.2, p);
    style.shadowRadius = lerp(7, 11, p);
    style.shadowOffsetY = lerp(3, 5, p);
    return style;
}

} // namespace sarn

RoundSliderMetrics::RoundSliderMetrics(QObject *parent)
    : QObject(parent)
{}

double RoundSliderMetrics::fraction(double value, double lower, double upper) const
{
    return sarn::roundSliderFraction(value, lower, upper);
}

double RoundSliderMetrics::knobOffset(double width, double fraction) const
{
    return sarn::roundSliderKnobOffset(width, fraction);
}

double RoundSliderMetrics::trackCornerRadius(const QVariant &cornerRadius) const
{
    // Only numbers count: undefined, null, texts and flags leave the default radius.
    const int type = cornerRadius.typeId();
    const bool isNumber = type == QMetaType::Double || type == QMetaType::Float ||
                          type == QMetaType::Int || type == QMetaType::LongLong;
    return sarn::roundSliderTrackCornerRadius(isNumber ? std::optional(cornerRadius.toDouble())
                                                       : std::nullopt);
}

QVariant RoundSliderMetrics::valueAt(double position, double width, double lower, double upper,
                                     double step) const
{
    const auto value = sarn::roundSliderValueAt(position, width, lower, upper, step);
    // An invalid QVariant arrives in QML as undefined, which keeps "nothing to write" distinct
    // from the value 0.
    return value ? QVariant(*value) : QVariant();
}

QVariant RoundSliderMetrics::steppedValue(double value, double lower, double upper, double step,
                                          int direction) const
{
    const auto stepped = sarn::roundSliderSteppedValue(value, lower, upper, step, direction);
    return stepped ? QVariant(*stepped) : QVariant();
}

QString RoundSliderMetrics::accessibilityValue(double value) const
{
    return sarn::roundSliderAccessibilityValue(value);
}

double RoundSliderMetrics::trackOpacity(bool panelIsDark) const
{
    return sarn::roundSliderTrackOpacity(panelIsDark);
}

QVariantMap RoundSliderMetrics::knobStyle(double heldProgress, bool panelIsDark) const
{
    const sarn::RoundSliderKnobStyle style = sarn::roundSliderKnobStyle(heldProgress, panelIsDark);
    // Each key repeats its field's name; a field added to the struct reaches QML only once it is
    // listed here.
    return {{u"scale"_s, style.scale},
            {u"fillOpacity"_s, style.fillOpacity},
            {u"glassOpacity"_s, style.glassOpacity},
            {u"tintOpacity"_s, style.tintOpacity},
            {u"outlineOpacity"_s, style.outlineOpacity},
            {u"outlineWidth"_s, style.outlineWidth},
            {u"shadowOpacity"_s, style.shadowOpacity},
            {u"shadowRadius"_s, style.shadowRadius},
            {u"shadowOffsetY"_s, style.shadowOffsetY}};
}
