// The springs the views animate with, given as (response, damping fraction), turned into what
// a QML NumberAnimation can play: a duration and an Easing.BezierSpline curve that follows the
// spring's motion from rest to rest.
#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace sarn {

// A spring counts as settled once it is this close to its target, in parts of the distance
// travelled, and slower than this many parts of the distance per second.
constexpr double springSettleEpsilon = 0.001;
// Longest animation a spring becomes; a barely damped spring would otherwise ring for minutes.
constexpr double springMaximumSeconds = 10.0;
// Qt 6.4's BezierSpline easing holds at most ten segments; more overrun its buffers.
constexpr int springCurveMaximumSegments = 10;

// A damped spring of unit mass with stiffness (2π / response)² and damping
// 4π · dampingFraction / response, pulled from 0 to 1 starting at rest.
class SpringCurve
{
public:
    SpringCurve(double response, double dampingFraction);

    // False when the parameters describe no motion (not finite, or not positive): such a
    // change is applied at once.
    bool isValid() const { return m_valid; }
    double response() const { return m_response; }
    double dampingFraction() const { return m_zeta; }

    double position(double seconds) const;
    double velocity(double seconds) const;
    // Seconds until position and velocity stay within springSettleEpsilon of rest at 1, at
    // most springMaximumSeconds; 0 for an invalid spring.
    double settleDuration() const;

private:
    bool m_valid = false;
    double m_response = 0;
    double m_zeta = 0;
    double m_omega = 0;
};

struct SpringEasing
{
    int durationMs = 0;
    // Easing.BezierSpline's list: per segment c1x, c1y, c2x, c2y, endX, endY, in (progress of
    // time, progress of value); at most springCurveMaximumSegments segments, the last ending at
    // (1, 1).
    QList<double> bezierCurve;

    bool operator==(const SpringEasing &) const = default;
};

// Duration and curve of one spring; an invalid spring gives 0 ms and a straight line.
SpringEasing springEasing(double response, double dampingFraction);

} // namespace sarn

// QML's access to the springs:
//   readonly property var spring: Springs.animation(0.22, 0.8)
//   Behavior on x { NumberAnimation { duration: spring.duration
//       easing.type: Easing.BezierSpline; easing.bezierCurve: spring.bezierCurve } }
// A spring's blend duration has no counterpart: an interrupted animation restarts from where
// the value is.
class Springs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Springs(QObject *parent = nullptr);

    // {duration: milliseconds, bezierCurve: list of numbers}.
    Q_INVOKABLE QVariantMap animation(double response, double dampingFraction) const;
};
