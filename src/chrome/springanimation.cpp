/*
 * Turns a damped spring into a duration and a piecewise cubic Bézier easing that plays the same
 * motion. springEasing() builds a SpringCurve, searches it for the moment of rest, rounds that up
 * to whole milliseconds and gives the rounded time to Fitter, so curve and duration describe the
 * same span. Fitter samples the spring's position and velocity in normalised time, and its knots
 * are then rewritten as Bézier control points. An invalid spring skips the fit and gets a straight
 * line.
 */
#include "springanimation.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// Below this distance from 1 the closed forms of the critical case are used: the others cancel.
constexpr double criticalBand = 1e-6;
// Sampling step of the settle search, in seconds.
constexpr double settleStep = 0.0005;
// Largest distance, in value progress, between the curve and the spring it stands for.
constexpr double fitTolerance = 0.002;
constexpr int fitSamplesPerSegment = 24;
constexpr int fitSplitCandidates = 32;

struct Knot
{
    double u = 0; // time progress, 0 ... 1
    double y = 0; // value progress
    double m = 0; // dy / du
};

// Value at s = 0 ... 1 between two knots. Slopes are per unit of u while s runs over one segment,
// hence the factor h on both.
double hermite(const Knot &a, const Knot &b, double s)
{
    const double h = b.u - a.u;
    const double s2 = s * s;
    const double s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.y + (s3 - 2 * s2 + s) * h * a.m + (-2 * s3 + 3 * s2) * b.y +
           (s3 - s2) * h * b.m;
}

// Cubic Hermite pieces through exact positions and speeds of the spring: smooth in value and
// speed where they meet. Knots go in greedily where the curve strays most.
class Fitter
{
public:
    Fitter(const SpringCurve &curve, double seconds)
        : m_curve(curve)
        , m_seconds(seconds)
    {}

    // errors[i] belongs to the segment from knots[i] to knots[i + 1], so both lists must grow
    // together. The loop ends once every segment is within tolerance or the segment limit is
    // reached; in the second case the fit may be looser than fitTolerance.
    QList<Knot> knots() const
    {
        QList<Knot> knots{knot(0), knot(1)};
        QList<double> errors{error(knots[0], knots[1])};
        while (errors.size() < springCurveMaximumSegments) {
            const auto worst = std::max_element(errors.begin(), errors.end());
            if (*worst <= fitTolerance)
                break;
            // Kept as an index and copies, because the insertions below invalidate iterators and
            // references into the lists.
            const qsizetype i = worst - errors.begin();
            const Knot a = knots[i];
            const Knot b = knots[i + 1];
            Knot split;
            double splitError = std::numeric_limits<double>::infinity();
            for (int j = 1; j < fitSplitCandidates; ++j) {
                const Knot candidate = knot(a.u + (b.u - a.u) * j / fitSplitCandidates);
                const double e = std::max(error(a, candidate), error(candidate, b));
                if (e < splitError) {
                    splitError = e;
                    split = candidate;
                }
            }
            knots.insert(i + 1, split);
            errors[i] = error(a, split);
            errors.insert(i + 1, error(split, b));
        }
        return knots;
    }

private:
    Knot knot(double u) const
    {
        if (u >= 1)
            return {1, 1, 0}; // the curve must end at rest on (1, 1)
        const double t = u * m_seconds;
        // Velocity is per second and the knot's slope per unit of u, so it is scaled by the whole
        // duration.
        return {u, m_curve.position(t), m_curve.velocity(t) * m_seconds};
    }

    double error(const Knot &a, const Knot &b) const
    {
        double worst = 0;
        for (int i = 1; i < fitSamplesPerSegment; ++i) {
            const double s = double(i) / fitSamplesPerSegment;
            const double u = a.u + (b.u - a.u) * s;
            worst = std::max(worst, std::abs(hermite(a, b, s) - m_curve.position(u * m_seconds)));
        }
        return worst;
    }

    const SpringCurve &m_curve;
    double m_seconds;
};

QList<double> linearCurve()
{
    return {1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 1};
}

} // namespace

// m_omega reads m_valid, which works because m_valid is declared first. A response of 0.5 s gives
// 2π / 0.5, about 12.57 rad/s.
SpringCurve::SpringCurve(double response, double dampingFraction)
    : m_valid(std::isfinite(response) && std::isfinite(dampingFraction) && response > 0 &&
              dampingFraction > 0)
    , m_response(response)
    , m_zeta(dampingFraction)
    , m_omega(m_valid ? 2 * std::numbers::pi / response : 0)
{}

// Closed-form solution in three cases: critical, ringing below a damping fraction of 1, and
// creeping above it, where r1 and r2 are both negative. An invalid spring reports 1, already at
// its target.
double SpringCurve::position(double seconds) const
{
    if (!m_valid)
        return 1;
    if (seconds <= 0)
        return 0;
    const double w = m_omega;
    const double t = seconds;
    if (std::abs(m_zeta - 1) < criticalBand)
        return 1 - std::exp(-w * t) * (1 + w * t);
    if (m_zeta < 1) {
        const double decay = m_zeta * w;
        const double wd = w * std::sqrt(1 - m_zeta * m_zeta);
        return 1 - std::exp(-decay * t) * (std::cos(wd * t) + decay / wd * std::sin(wd * t));
    }
    const double root = std::sqrt(m_zeta * m_zeta - 1);
    const double r1 = -w * (m_zeta - root);
    const double r2 = -w * (m_zeta + root);
    return 1 + (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r1 - r2);
}

// Exact derivative of position(), case by case. The two must change together, since the fit takes
// values from one and slopes from the other.
double SpringCurve::velocity(double seconds) const
{
    if (!m_valid || seconds <= 0)
        return 0;
    const double w = m_omega;
    const double t = seconds;
    if (std::abs(m_zeta - 1) < criticalBand)
        return w * w * t * std::exp(-w * t);
    if (m_zeta < 1) {
        const double decay = m_zeta * w;
        const double wd = w * std::sqrt(1 - m_zeta * m_zeta);
        return std::exp(-decay * t) * (w * w / wd) * std::sin(wd * t);
    }
    const double root = std::sqrt(m_zeta * m_zeta - 1);
    const double r1 = -w * (m_zeta - root);
    const double r2 = -w * (m_zeta + root);
    return r1 * r2 * (std::exp(r1 * t) - std::exp(r2 * t)) / (r1 - r2);
}

double SpringCurve::settleDuration() const
{
    if (!m_valid)
        return 0;
    // Both tests are needed: a ringing spring passes through 1 at speed, and at time 0 it is at
    // rest but the whole distance away.
    const auto settled = [this](double t) {
        return std::abs(1 - position(t)) < springSettleEpsilon &&
               std::abs(velocity(t)) < springSettleEpsilon;
    };
    if (m_zeta >= 1 - criticalBand) {
        // Without overshoot both distance and (past its peak) speed only shrink: the first
        // settled moment is the last unsettled one's successor.
        for (double t = 0; t < springMaximumSeconds; t += settleStep) {
            if (settled(t))
                return t;
        }
        return springMaximumSeconds;
    }
    // Ringing: past the decay envelope's bound nothing can leave the band again, so look for
    // the last unsettled sample before it.
    const double root = std::sqrt(1 - m_zeta * m_zeta);
    // Position strays from 1 by at most exp(-ζωt) / root and speed by ω times that, so the larger
    // of 1 and ω covers both. For response 0.5 and damping 0.5, ω is 12.57 and root 0.866, which
    // gives about 1.53 s.
    const double bound =
        std::log(std::max(1.0, m_omega) / (root * springSettleEpsilon)) / (m_zeta * m_omega);
    const double limit = std::min(bound, springMaximumSeconds);
    double lastUnsettled = 0;
    for (double t = 0; t <= limit; t += settleStep) {
        if (!settled(t))
            lastUnsettled = t;
    }
    return std::min(lastUnsettled + settleStep, springMaximumSeconds);
}

SpringEasing springEasing(double response, double dampingFraction)
{
    const SpringCurve curve(response, dampingFraction);
    SpringEasing easing;
    // The 1e-9 absorbs rounding error from the summed steps, so 300.0000000001 stays 300 while
    // 300.5 becomes 301.
    easing.durationMs = static_cast<int>(std::ceil(curve.settleDuration() * 1000 - 1e-9));
    if (easing.durationMs <= 0) {
        easing.durationMs = 0;
        easing.bezierCurve = linearCurve();
        return easing;
    }
    const QList<Knot> knots = Fitter(curve, easing.durationMs / 1000.0).knots();
    for (qsizetype i = 1; i < knots.size(); ++i) {
        const Knot &a = knots[i - 1];
        const Knot &b = knots[i];
        // Hermite to Bézier: the control points sit a third of the segment along each end's
        // tangent. From (0, 0) with slope 0 to (0.3, 0.6) with slope 2, third is 0.1 and they are
        // (0.1, 0) and (0.2, 0.4).
        const double third = (b.u - a.u) / 3;
        easing.bezierCurve << a.u + third << a.y + third * a.m << b.u - third << b.y - third * b.m
                           << b.u << b.y;
    }
    return easing;
}

} // namespace sarn

Springs::Springs(QObject *parent)
    : QObject(parent)
{}

QVariantMap Springs::animation(double response, double dampingFraction) const
{
    const sarn::SpringEasing easing = sarn::springEasing(response, dampingFraction);
    QVariantList curve;
    curve.reserve(easing.bezierCurve.size());
    for (const double number : easing.bezierCurve)
        curve.append(number);
    return {{u"duration"_s, easing.durationMs}, {u"bezierCurve"_s, curve}};
}
