// The spring helper: the analytic motion against the equation it solves, the settle duration,
// and the QML easing curve against the motion, evaluated the way QML plays it.
#include <chrome/springanimation.h>

#include <QEasingCurve>
#include <QPointF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariantList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

// Named after the file, so files compiled together keep their helpers apart.
namespace springanimation_test {

using namespace Qt::Literals::StringLiterals;

// One row of the parameter table. The name becomes the test's suffix, so it has to be unique in
// the table and made of letters, digits or underscores.
struct Spring
{
    const char *name;
    double response;
    double dampingFraction;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failures instead of its raw bytes.
void PrintTo(const Spring &row, std::ostream *out)
{
    *out << row.name;
}

// The springs the views use, and the three regimes at their edges.
const Spring viewSprings[] = {
    {"sidebarPin", 0.34, 0.86}, {"homeMenus", 0.22, 0.78},  {"aspectRatio", 0.42, 0.88},
    {"sliderHold", 0.22, 0.8},  {"panelMotion", 0.3, 0.84}, {"press", 0.16, 0.72},
    {"ringing", 0.5, 0.3},      {"critical", 0.3, 1.0},     {"overdamped", 0.3, 1.6},
    {"slowAndSoft", 1.2, 0.5},
};

// Rest needs both conditions. A ringing spring passes through its target at speed, so a check on
// position alone would take such a crossing for the end of the motion.
bool isSettled(const sarn::SpringCurve &curve, double t)
{
    return std::abs(1 - curve.position(t)) < sarn::springSettleEpsilon &&
           std::abs(curve.velocity(t)) < sarn::springSettleEpsilon;
}

// Reads six numbers per segment: two control points and an end point, each as x then y. A segment
// starts where the one before it ended, the first at (0, 0). The bound i + 5 keeps an incomplete
// last group from being read past the end.
QEasingCurve easingFrom(const QList<double> &numbers)
{
    QEasingCurve easing(QEasingCurve::BezierSpline);
    for (qsizetype i = 0; i + 5 < numbers.size(); i += 6) {
        easing.addCubicBezierSegment(QPointF(numbers[i], numbers[i + 1]),
                                     QPointF(numbers[i + 2], numbers[i + 3]),
                                     QPointF(numbers[i + 4], numbers[i + 5]));
    }
    return easing;
}

class SpringRegimes : public testing::TestWithParam<Spring>
{};

TEST_P(SpringRegimes, motionFollowsTheIntegratedSpringEquation)
{
    const Spring spring = GetParam();
    const sarn::SpringCurve curve(spring.response, spring.dampingFraction);
    // The spring has unit mass and its target at 1. Stiffness is the squared angular frequency 2π
    // / response, and damping is twice the fraction times that frequency. For "ringing" (0.5, 0.3)
    // that gives 12.57 rad/s, a stiffness of about 157.9 and a damping of about 7.54.
    const double stiffness = std::pow(2 * std::numbers::pi / spring.response, 2);
    const double damping = 4 * std::numbers::pi * spring.dampingFraction / spring.response;
    const auto acceleration = [&](double x, double v) { return stiffness * (1 - x) - damping * v; };

    // Classic Runge-Kutta from rest at 0, fine enough to stand for the exact motion.
    const double dt = 1e-5;
    double x = 0;
    double v = 0;
    // 100000 steps of 1e-5 s cover one second. Every 5000th step is compared, so the curve is
    // checked at 20 instants, 0.05 s apart.
    for (int i = 1; i <= 100000; ++i) {
        // The four stages all start from the same x and v, so neither may be updated until k4 is
        // known.
        const double k1x = v, k1v = acceleration(x, v);
        const double k2x = v + dt / 2 * k1v, k2v = acceleration(x + dt / 2 * k1x, v + dt / 2 * k1v);
        const double k3x = v + dt / 2 * k2v, k3v = acceleration(x + dt / 2 * k2x, v + dt / 2 * k2v);
        const double k4x = v + dt * k3v, k4v = acceleration(x + dt * k3x, v + dt * k3v);
        x += dt / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += dt / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
        if (i % 5000 == 0) {
            const double t = i * dt;
            ASSERT_NEAR(curve.position(t), x, 1e-7) << "at " << t << " s";
            ASSERT_NEAR(curve.velocity(t), v, 1e-6) << "at " << t << " s";
        }
    }
}

TEST_P(SpringRegimes, durationEndsWhereTheSpringComesToRestForGood)
{
    const Spring spring = GetParam();
    const sarn::SpringCurve curve(spring.response, spring.dampingFraction);
    const int durationMs = sarn::springEasing(spring.response, spring.dampingFraction).durationMs;
    ASSERT_GT(durationMs, 0);

    // Looking on to three times the duration catches a spring that enters the tolerance and swings
    // out of it again.
    for (int ms = durationMs; ms <= 3 * durationMs; ++ms)
        ASSERT_TRUE(isSettled(curve, ms / 1000.0)) << "moves again at " << ms << " ms";
    // Samples the last 2 ms in steps of 0.25 ms. One unsettled sample is enough, which leaves room
    // for a duration rounded to whole milliseconds.
    bool movesJustBefore = false;
    for (double t = (durationMs - 2) / 1000.0; t < durationMs / 1000.0; t += 0.00025)
        movesJustBefore = movesJustBefore || !isSettled(curve, t);
    EXPECT_TRUE(movesJustBefore) << "the duration could be shorter than " << durationMs << " ms";
}

TEST_P(SpringRegimes, easingCurveTracksTheSpringAsQmlPlaysIt)
{
    const Spring spring = GetParam();
    const sarn::SpringCurve curve(spring.response, spring.dampingFraction);
    const sarn::SpringEasing easing = sarn::springEasing(spring.response, spring.dampingFraction);
    const QList<double> &numbers = easing.bezierCurve;
    ASSERT_FALSE(numbers.isEmpty());
    ASSERT_EQ(numbers.size() % 6, 0);
    ASSERT_LE(numbers.size(), 6 * sarn::springCurveMaximumSegments);
    // The last pair is the end point of the last segment. It has to be exactly (1, 1), or the
    // animation would stop beside its target value.
    EXPECT_EQ(numbers[numbers.size() - 2], 1.0);
    EXPECT_EQ(numbers.last(), 1.0);
    // Time only moves forward, so every segment is a function of time.
    double previousX = 0;
    // Steps over the x values only, control points included. When they all rise, x rises along the
    // whole segment and each progress has one value.
    for (qsizetype i = 0; i < numbers.size(); i += 2) {
        ASSERT_GT(numbers[i], previousX) << "at number " << i;
        previousX = numbers[i];
    }

    const QEasingCurve played = easingFrom(numbers);
    const double seconds = easing.durationMs / 1000.0;
    double worst = 0;
    double highest = 0;
    // Compares 2001 evenly spaced points. Progress runs from 0 to 1, so it is scaled by the
    // duration to get the time at which the spring itself is asked.
    for (int i = 0; i <= 2000; ++i) {
        const double progress = i / 2000.0;
        const double value = played.valueForProgress(progress);
        worst = std::max(worst, std::abs(value - curve.position(progress * seconds)));
        highest = std::max(highest, value);
    }
    EXPECT_LT(worst, 0.01);
    // An under-damped spring's overshoot survives in the curve.
    double overshoot = 0;
    // Critical and overdamped springs stay at or below 1, so their overshoot remains 0. "ringing"
    // goes about 37 % past the target (exp(-0.3π / √(1 - 0.09))), so its played curve has to peak
    // near 1.37.
    for (double t = 0; t < seconds; t += 0.001)
        overshoot = std::max(overshoot, curve.position(t) - 1);
    EXPECT_NEAR(highest - 1, std::max(overshoot, 0.0), 0.01);
}

INSTANTIATE_TEST_SUITE_P(ViewSprings, SpringRegimes, testing::ValuesIn(viewSprings),
                         [](const testing::TestParamInfo<Spring> &row) {
                             return std::string(row.param.name);
                         });

TEST(SpringEasing, springsThatCannotMoveJumpAtOnce)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Each row breaks one argument and keeps the other usable, so both are shown to be checked on
    // their own.
    const Spring invalid[] = {{"zeroResponse", 0, 0.8},  {"negativeResponse", -0.3, 0.8},
                              {"nanResponse", nan, 0.8}, {"infiniteResponse", infinity, 0.8},
                              {"zeroDamping", 0.3, 0},   {"negativeDamping", 0.3, -1},
                              {"nanDamping", 0.3, nan},  {"infiniteDamping", 0.3, infinity}};
    // Control points at one and two thirds of the diagonal make the segment a straight line from
    // (0, 0) to (1, 1).
    const QList<double> straight{1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 1};
    for (const Spring &spring : invalid) {
        const sarn::SpringCurve curve(spring.response, spring.dampingFraction);
        EXPECT_FALSE(curve.isValid()) << spring.name;
        // An invalid curve already stands at its target, which together with a duration of 0 makes
        // the value jump.
        EXPECT_EQ(curve.position(0.1), 1.0) << spring.name;
        // The expected value is in parentheses because the preprocessor would otherwise split the
        // macro's arguments at the comma inside the braces.
        EXPECT_EQ(sarn::springEasing(spring.response, spring.dampingFraction),
                  (sarn::SpringEasing{0, straight}))
            << spring.name;
    }
}

TEST(SpringEasing, barelyDampedSpringStopsAtTheLongestDurationOnTarget)
{
    // With this damping the swing fades by only 0.001 × 2π / 0.3 ≈ 0.021 per second and needs
    // about 33 s to halve, so the cap and not the settling sets the duration.
    const sarn::SpringEasing easing = sarn::springEasing(0.3, 0.001);
    EXPECT_EQ(easing.durationMs, static_cast<int>(sarn::springMaximumSeconds * 1000));
    ASSERT_LE(easing.bezierCurve.size(), 6 * sarn::springCurveMaximumSegments);
    // The spring would still be swinging at the cap, yet the curve has to end on the target.
    EXPECT_EQ(easing.bezierCurve[easing.bezierCurve.size() - 2], 1.0);
    EXPECT_EQ(easing.bezierCurve.last(), 1.0);
    EXPECT_DOUBLE_EQ(easingFrom(easing.bezierCurve).valueForProgress(1.0), 1.0);
}

TEST(Springs, givesQmlAnimationTheDurationAndCurve)
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "import Sarn.Chrome\n"
                      "NumberAnimation {\n"
                      "    readonly property var spring: Springs.animation(0.34, 0.86)\n"
                      "    duration: spring.duration\n"
                      "    easing.type: Easing.BezierSpline\n"
                      "    easing.bezierCurve: spring.bezierCurve\n"
                      "}\n",
                      QUrl(u"qrc:/springtest.qml"_s));
    // The animation is only created and read, not run. It is declared after the engine and
    // therefore destroyed before it.
    const std::unique_ptr<QObject> animation(component.create());
    ASSERT_TRUE(animation) << component.errorString().toStdString();

    const sarn::SpringEasing expected = sarn::springEasing(0.34, 0.86);
    EXPECT_EQ(animation->property("duration").toInt(), expected.durationMs);
    const auto easing = animation->property("easing").value<QEasingCurve>();
    EXPECT_EQ(easing.type(), QEasingCurve::BezierSpline);
    EXPECT_EQ(easing, easingFrom(expected.bezierCurve));
}

} // namespace springanimation_test
