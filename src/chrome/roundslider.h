// The round slider's arithmetic: where its knob sits, which value a pointer position or an arrow
// key gives, and how the knob looks idle, held and in between. Pure functions, any thread; the
// RoundSliderMetrics singleton hands them to MinimalRoundSlider.qml.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sarn {

constexpr double roundSliderHeight = 42;
constexpr double roundSliderKnobSize = 34;
constexpr double roundSliderTrackHeight = 15;

// Share of the way from lower to upper, 0 ... 1. The value is clamped to the range first; not a
// number, an empty, inverted or non-finite range give 0 (the knob sits at the leading edge).
double roundSliderFraction(double value, double lower, double upper);

// The knob's leading offset: max(max(width, 1) - knobSize, 1) * fraction. A width that is not a
// finite number counts as 1.
double roundSliderKnobOffset(double width, double fraction, double knobSize = roundSliderKnobSize);

// The caller's radius when it gives one (a negative one counts as 0), else half the track
// height. A radius that is not a finite number counts as none.
double roundSliderTrackCornerRadius(std::optional<double> cornerRadius,
                                    double trackHeight = roundSliderTrackHeight);

// The value a press or drag at this horizontal position writes: the position's share of
// max(width, 1) clamped to 0 ... 1 (not a number gives 0), mapped onto the range, snapped to
// lower + n * step (halves away from zero) when step > 0 and clamped. An empty or inverted range
// gives lower. Nothing when a bound is not finite: such a range has no value worth writing.
std::optional<double> roundSliderValueAt(double position, double width, double lower, double upper,
                                         double step);

// The value one arrow key gives: the next point of the step grid above (direction > 0) or below
// (direction < 0) the current value clamped to the range, or a hundredth of the range when the
// slider is continuous; clamped to the range. The current value not being a number counts as
// lower. Empty, inverted and non-finite ranges behave as in roundSliderValueAt.
std::optional<double> roundSliderSteppedValue(double value, double lower, double upper, double step,
                                              int direction);

// What assistive technology reads: a whole number as its integer ("25"), anything else with two
// decimals ("2.50").
QString roundSliderAccessibilityValue(double value);

// Opacity of the black track fill.
double roundSliderTrackOpacity(bool panelIsDark);

// The knob's look; heldProgress runs from 0 (idle) to 1 (held) and may overshoot while a spring
// plays, so every field is interpolated linearly and not clamped.
struct RoundSliderKnobStyle
{
    double scale = 1;
    double fillOpacity = 0.08;    // the panel foreground colour under the tint
    double glassOpacity = 0.58;   // the frosted layer behind the knob
    double tintOpacity = 0.1;     // the panel foreground colour over the knob
    double outlineOpacity = 0.34; // the panel foreground colour, 1 point wide
    double outlineWidth = 1;
    double shadowOpacity = 0.25; // black
    double shadowRadius = 7;
    double shadowOffsetY = 3;

    bool operator==(const RoundSliderKnobStyle &) const = default;
};

RoundSliderKnobStyle roundSliderKnobStyle(double heldProgress, bool panelIsDark);

} // namespace sarn

// MinimalRoundSlider.qml's access to the functions above.
class RoundSliderMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double height READ height CONSTANT)
    Q_PROPERTY(double knobSize READ knobSize CONSTANT)
    Q_PROPERTY(double trackHeight READ trackHeight CONSTANT)

public:
    explicit RoundSliderMetrics(QObject *parent = nullptr);

    double height() const { return sarn::roundSliderHeight; }
    double knobSize() const { return sarn::roundSliderKnobSize; }
    double trackHeight() const { return sarn::roundSliderTrackHeight; }

    Q_INVOKABLE double fraction(double value, double lower, double upper) const;
    Q_INVOKABLE double knobOffset(double width, double fraction) const;
    // cornerRadius: a number, or undefined / null for none.
    Q_INVOKABLE double trackCornerRadius(const QVariant &cornerRadius) const;
    // The value to write, or undefined when there is none.
    Q_INVOKABLE QVariant valueAt(double position, double width, double lower, double upper,
                                 double step) const;
    Q_INVOKABLE QVariant steppedValue(double value, double lower, double upper, double step,
                                      int direction) const;
    Q_INVOKABLE QString accessibilityValue(double value) const;
    Q_INVOKABLE double trackOpacity(bool panelIsDark) const;
    // The fields of RoundSliderKnobStyle by name.
    Q_INVOKABLE QVariantMap knobStyle(double heldProgress, bool panelIsDark) const;
};
