// The round slider: its value arithmetic, knob placement and look as plain functions, and the
// QML view driven by pointer and keys in an off-screen window.
#include <chrome/roundslider.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

// Named after the file, so files compiled together keep their helpers apart.
namespace roundslider_test {

using namespace Qt::Literals::StringLiterals;

// Within this namespace the name hides the C library's function nan, which <cmath> may also
// declare globally.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// One pointer position on a slider of the given width and range.
struct PointerCase
{
    const char *name;
    double position;
    double width;
    double lower;
    double upper;
    double step;
    // Empty when the slider must leave the value alone.
    std::optional<double> written;
};

TEST(RoundSliderValueAt, mapsThePointerOntoTheRangeSnappedAndClamped)
{
    // The position's share of the width is laid on the range, then snapped in steps counted from
    // the lower bound, then clamped. With 51 of 200 on 0 to 100 that is 25.5, or 5.1 steps, hence
    // 25. On 1 to 11 by 3, the middle is 5 above the lower bound, or 1.67 steps, hence 1 + 2 * 3 =
    // 7. On 0 to 45 by 10, the end rounds to 50 and is clamped to 45. The huge range spans 3e308,
    // more than a double holds, so its width cannot simply be subtracted out.
    const PointerCase cases[] = {
        {"snapsDownToTheNearestStep", 51, 200, 0, 100, 5, 25},
        {"roundsHalvesAwayFromZero", 50, 200, 0, 10, 1, 3},
        {"roundsHalvesUpInANegativeRange", 50, 200, -10, 0, 1, -7},
        {"isContinuousWithoutStep", 50, 200, 0, 1, 0, 0.25},
        {"isContinuousWithNegativeStep", 50, 200, 0, 1, -2, 0.25},
        {"isContinuousWithNanStep", 50, 200, 0, 1, nan, 0.25},
        {"snapsFromTheLowerBound", 100, 200, 1, 11, 3, 7},
        {"clampsAStepBeyondTheUpperBound", 200, 200, 0, 45, 10, 45},
        {"infiniteStepKeepsTheLowerBound", 150, 200, 2, 9, infinity, 2},
        {"leftOfTheSliderWritesLower", -30, 200, 0, 100, 5, 0},
        {"rightOfTheSliderWritesUpper", 260, 200, 0, 100, 5, 100},
        {"nanPositionWritesLower", nan, 200, 3, 8, 0, 3},
        {"infinitePositionWritesUpper", infinity, 200, 3, 8, 0, 8},
        {"zeroWidthCountsAsOnePoint", 0.5, 0, 0, 10, 0, 5},
        {"nanWidthCountsAsOnePoint", 0.5, nan, 0, 10, 0, 5},
        {"emptyRangeWritesLower", 120, 200, 5, 5, 1, 5},
        {"invertedRangeWritesLower", 120, 200, 10, 0, 1, 10},
        {"nanBoundWritesNothing", 120, 200, nan, 10, 1, std::nullopt},
        {"infiniteBoundWritesNothing", 120, 200, 0, infinity, 0, std::nullopt},
        {"hugeRangeDoesNotOverflow", 100, 200, -1.5e308, 1.5e308, 0, 0},
    };
    for (const PointerCase &row : cases) {
        // Both sides are optionals and compared exactly, so an empty result matches only an empty
        // expectation.
        EXPECT_EQ(sarn::roundSliderValueAt(row.position, row.width, row.lower, row.upper, row.step),
                  row.written)
            << row.name;
    }
}

// One value on a slider, with the share of the range and the knob's left edge it should lead to.
struct KnobCase
{
    const char *name;
    double value;
    double lower;
    double upper;
    double width;
    double fraction;
    double offset;
};

TEST(RoundSliderKnob, sitsAtTheValuesShareOfTheWidthLessTheKnob)
{
    // The knob is 34 wide, so on a width of 200 it travels 166 and the middle is at 83. The travel
    // is at least one point: a width of 20 or NaN still moves the knob from 0 to 1. A range that
    // is empty, inverted or has a NaN bound puts it at the leading end.
    const KnobCase cases[] = {
        {"middle", 50, 0, 100, 200, 0.5, 83},
        {"offsetRange", 7, 2, 12, 134, 0.5, 50},
        {"belowRangeAtLeadingEnd", -20, 0, 100, 200, 0, 0},
        {"aboveRangeAtTrailingEnd", 130, 0, 100, 200, 1, 166},
        {"nanValueAtLeadingEnd", nan, 0, 100, 200, 0, 0},
        {"infiniteValueAtTrailingEnd", infinity, 0, 100, 200, 1, 166},
        {"emptyRangeAtLeadingEnd", 5, 5, 5, 200, 0, 0},
        {"invertedRangeAtLeadingEnd", 5, 10, 0, 200, 0, 0},
        {"nanBoundAtLeadingEnd", 5, 0, nan, 200, 0, 0},
        {"narrowerThanTheKnobMovesOnePoint", 100, 0, 100, 20, 1, 1},
        {"narrowerThanTheKnobHalfway", 50, 0, 100, 20, 0.5, 0.5},
        {"nanWidthMovesOnePoint", 100, 0, 100, nan, 1, 1},
    };
    for (const KnobCase &row : cases) {
        const double fraction = sarn::roundSliderFraction(row.value, row.lower, row.upper);
        // The computed fraction is passed on to the offset, so a wrong fraction usually fails both
        // lines; look at this one first.
        EXPECT_DOUBLE_EQ(fraction, row.fraction) << row.name;
        EXPECT_DOUBLE_EQ(sarn::roundSliderKnobOffset(row.width, fraction), row.offset) << row.name;
    }
}

TEST(RoundSliderTrack, cornerRadiusIsHalfTheHeightUnlessTheCallerGivesOne)
{
    EXPECT_EQ(sarn::roundSliderTrackCornerRadius(std::nullopt), 7.5);
    EXPECT_EQ(sarn::roundSliderTrackCornerRadius(4.0), 4.0);
    EXPECT_EQ(sarn::roundSliderTrackCornerRadius(0.0), 0.0);
    // A negative radius becomes a square corner, whereas NaN counts as no radius given and brings
    // back the default of 7.5.
    EXPECT_EQ(sarn::roundSliderTrackCornerRadius(-3.0), 0.0);
    EXPECT_EQ(sarn::roundSliderTrackCornerRadius(nan), 7.5);

    // From QML only numbers count as a radius.
    const RoundSliderMetrics metrics;
    EXPECT_EQ(metrics.trackCornerRadius(QVariant()), 7.5);
    EXPECT_EQ(metrics.trackCornerRadius(QVariant::fromValue(nullptr)), 7.5);
    // QVariant would willingly convert this text to 4, so the metrics must look at the type and
    // not merely ask for a number.
    EXPECT_EQ(metrics.trackCornerRadius(QVariant(u"4"_s)), 7.5);
    EXPECT_EQ(metrics.trackCornerRadius(QVariant(4)), 4.0);
    EXPECT_EQ(metrics.trackCornerRadius(QVariant(2.5)), 2.5);

    EXPECT_EQ(sarn::roundSliderTrackOpacity(true), 0.24);
    EXPECT_EQ(sarn::roundSliderTrackOpacity(false), 0.13);
}

// One key press: direction is 1 for up and -1 for down, and written is empty when nothing may be
// written.
struct KeyCase
{
    const char *name;
    double value;
    double lower;
    double upper;
    double step;
    int direction;
    std::optional<double> written;
};

TEST(RoundSliderSteppedValue, arrowKeysMoveToTheNextGridPoint)
{
    // Off the grid, a key goes to the neighbouring point rather than a full step on: 23 goes up to
    // 25 and down to 20. Without a step it moves a hundredth of the range, 0.02 on 0 to 2. The
    // value is brought into the range first, so 300 counts as 100 and goes down to 95. An upper
    // bound off the grid can still be reached: from 40 by 10 the key stops at 45.
    const KeyCase cases[] = {
        {"upOneStep", 25, 0, 100, 5, 1, 30},
        {"downOneStep", 25, 0, 100, 5, -1, 20},
        {"offGridUpToNextPoint", 23, 0, 100, 5, 1, 25},
        {"offGridDownToPreviousPoint", 23, 0, 100, 5, -1, 20},
        {"gridCountsFromLowerBound", 4, 1, 11, 3, 1, 7},
        {"roundingNoiseStaysOnTheGrid", 0.30000000000000004, 0, 1, 0.1, 1, 0.4},
        {"stopsAtTheUpperBound", 100, 0, 100, 5, 1, 100},
        {"reachesAnUpperBoundOffTheGrid", 40, 0, 45, 10, 1, 45},
        {"stopsAtTheLowerBound", 0, 0, 100, 5, -1, 0},
        {"continuousMovesAHundredth", 0.5, 0, 2, 0, 1, 0.52},
        {"continuousDownClamps", 0.01, 0, 2, 0, -1, 0},
        {"outOfRangeValueStartsFromTheNearerEnd", 300, 0, 100, 5, -1, 95},
        {"nanValueStartsFromLower", nan, 0, 100, 5, 1, 5},
        {"emptyRangeWritesLower", 9, 5, 5, 1, 1, 5},
        {"invertedRangeWritesLower", 9, 10, 0, 1, -1, 10},
        {"infiniteBoundWritesNothing", 9, -infinity, 0, 1, 1, std::nullopt},
    };
    for (const KeyCase &row : cases) {
        const auto written =
            sarn::roundSliderSteppedValue(row.value, row.lower, row.upper, row.step, row.direction);
        // Asserted, so that the dereference below happens only when both sides hold a value.
        ASSERT_EQ(written.has_value(), row.written.has_value()) << row.name;
        if (written) {
            // Steps of 0.1 have no exact double, so grid points are compared with a small
            // tolerance.
            EXPECT_NEAR(*written, *row.written, 1e-12) << row.name;
        }
    }
}

TEST(RoundSliderAccessibility, readsWholeNumbersAsIntegersAndOthersWithTwoDecimals)
{
    // Negative zero loses its sign. 1e20 is whole but beyond a 64-bit integer, so it is written
    // with decimals like a fraction.
    const std::pair<double, QString> cases[] = {
        {25.0, u"25"_s},  {2.5, u"2.50"_s},     {-3.0, u"-3"_s},
        {0.5, u"0.50"_s}, {-0.0, u"0"_s},       {1e20, u"100000000000000000000.00"_s},
        {nan, u"nan"_s},  {infinity, u"inf"_s},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(sarn::roundSliderAccessibilityValue(value), text) << value;
}

TEST(RoundSliderKnobStyle, growsAndDeepensWhileHeld)
{
    struct Row
    {
        double progress;
        bool dark;
        // Filled by position: scale, fill, glass, tint, outline opacity and width, then the
        // shadow's opacity, radius and offset. Reordering the struct's fields would silently shift
        // these rows.
        sarn::RoundSliderKnobStyle style;
    };
    // Progress runs from 0 at rest to 1 while held, and the figures move in a straight line
    // between the two: halfway the scale is 1 + 0.07 / 2 = 1.035 and the dark shadow (0.25 + 0.34)
    // / 2 = 0.295. Dark or light changes only the shadow's opacity. NaN counts as at rest.
    const Row rows[] = {
        {0, true, {1, 0.08, 0.58, 0.1, 0.34, 1, 0.25, 7, 3}},
        {0, false, {1, 0.08, 0.58, 0.1, 0.34, 1, 0.13, 7, 3}},
        {1, true, {1.07, 0.08, 0.64, 0.18, 0.46, 1, 0.34, 11, 5}},
        {1, false, {1.07, 0.08, 0.64, 0.18, 0.46, 1, 0.2, 11, 5}},
        {0.5, true, {1.035, 0.08, 0.61, 0.14, 0.4, 1, 0.295, 9, 4}},
        {nan, true, {1, 0.08, 0.58, 0.1, 0.34, 1, 0.25, 7, 3}},
    };
    for (const Row &row : rows) {
        const sarn::RoundSliderKnobStyle style = sarn::roundSliderKnobStyle(row.progress, row.dark);
        EXPECT_NEAR(style.scale, row.style.scale, 1e-12) << row.progress;
        EXPECT_NEAR(style.glassOpacity, row.style.glassOpacity, 1e-12) << row.progress;
        EXPECT_NEAR(style.tintOpacity, row.style.tintOpacity, 1e-12) << row.progress;
        EXPECT_NEAR(style.outlineOpacity, row.style.outlineOpacity, 1e-12) << row.progress;
        EXPECT_NEAR(style.shadowOpacity, row.style.shadowOpacity, 1e-12) << row.progress;
        EXPECT_NEAR(style.shadowRadius, row.style.shadowRadius, 1e-12) << row.progress;
        EXPECT_NEAR(style.shadowOffsetY, row.style.shadowOffsetY, 1e-12) << row.progress;
        EXPECT_EQ(style.fillOpacity, 0.08);
        EXPECT_EQ(style.outlineWidth, 1.0);
    }
    // A spring's overshoot may scale the knob past its held size but never the glass past opaque.
    EXPECT_GT(sarn::roundSliderKnobStyle(1.05, true).scale, 1.07);
    // Unbounded, the glass would reach 0.58 + 0.06 * 10 = 1.18.
    EXPECT_EQ(sarn::roundSliderKnobStyle(10, true).glassOpacity, 1.0);
}

// Collects warnings so that the view is known to load and run without complaints.
QStringList *collectedWarnings = nullptr;

void collectWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The pointer is null outside a running test of the fixture, and messages are then dropped.
    if (collectedWarnings && type != QtDebugMsg && type != QtInfoMsg)
        collectedWarnings->append(message);
}

// Shows the slider in a window of its own for each test and fails the test if anything warned
// between SetUp and TearDown.
class MinimalRoundSliderView : public testing::Test
{
protected:
    void SetUp() override
    {
        // The list is set before the handler goes in, so the first message already has somewhere
        // to go. TearDown undoes the two in the opposite order.
        collectedWarnings = &m_warnings;
        m_previousHandler = qInstallMessageHandler(collectWarning);
    }

    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        collectedWarnings = nullptr;
        // The view is destroyed only after this, when the fixture's members go, so warnings from
        // its destruction are not part of the check.
        EXPECT_TRUE(m_warnings.isEmpty()) << m_warnings.join(u'\n').toStdString();
    }

    // Loads the slider with its starting properties and returns the root item, which the view
    // keeps owning. Returns null if the QML does not load or the window does not become active, so
    // callers assert on the result before using it.
    QQuickItem *show(const QVariantMap &properties)
    {
        // The root item takes the window's size, so the slider is 200 wide and the tests can
        // reckon pointer positions as shares of 200.
        m_view.setResizeMode(QQuickView::SizeRootObjectToView);
        m_view.resize(200, 42);
        m_view.engine()->addImportPath(u"qrc:/qt/qml"_s);
        // Has to come before setSource, which creates the item; properties given later would not
        // be its initial ones.
        m_view.setInitialProperties(properties);
        m_view.setSource(QUrl(u"qrc:/qt/qml/Sarn/Chrome/MinimalRoundSlider.qml"_s));
        if (m_view.status() != QQuickView::Ready)
            return nullptr;
        m_view.show();
        m_view.requestActivate();
        // Key presses reach an item only through an active window, so the tests wait for that
        // before sending input.
        if (!QTest::qWaitForWindowActive(&m_view))
            return nullptr;
        return m_view.rootObject();
    }

    QQuickView m_view;
    QStringList m_warnings;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(MinimalRoundSliderView, pressDragAndReleaseWriteSnappedValues)
{
    QQuickItem *slider =
        show({{u"from"_s, 0.0}, {u"to"_s, 100.0}, {u"stepSize"_s, 5.0}, {u"value"_s, 60.0}});
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->height(), 42.0);
    // The slider is known here only as a QQuickItem, so its QML signals are named as text and
    // looked up at run time.
    QSignalSpy moved(slider, SIGNAL(moved()));
    QSignalSpy pressedChanged(slider, SIGNAL(pressedChanged()));

    // 51 of 200 is 25.5 on this range, which snaps to 25. The press itself writes the value and
    // announces it, without waiting for a movement or the release.
    QTest::mousePress(&m_view, Qt::LeftButton, {}, QPoint(51, 21));
    EXPECT_EQ(slider->property("value").toDouble(), 25.0);
    EXPECT_TRUE(slider->property("pressed").toBool());
    EXPECT_EQ(pressedChanged.count(), 1);
    EXPECT_EQ(moved.count(), 1);

    // Only the horizontal place counts: 150 of 200 gives 75 although the pointer also moved down.
    QTest::mouseMove(&m_view, QPoint(150, 30));
    EXPECT_EQ(slider->property("value").toDouble(), 75.0);
    // A movement that lands on the same value still counts as the user's value.
    QTest::mouseMove(&m_view, QPoint(151, 30));
    EXPECT_EQ(slider->property("value").toDouble(), 75.0);
    EXPECT_EQ(moved.count(), 3);

    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, QPoint(151, 30));
    EXPECT_FALSE(slider->property("pressed").toBool());
    EXPECT_EQ(pressedChanged.count(), 2);
    EXPECT_EQ(slider->property("value").toDouble(), 75.0);
    // The release changes the pressed state but writes no value, so the count stays at three.
    EXPECT_EQ(moved.count(), 3);

    // The press gave the slider the keyboard.
    QTest::keyClick(&m_view, Qt::Key_Right);
    // One step of 5 up from 75; the two presses to the left then lead through 75 to 70. Each key
    // press also announces a move, which brings the count from three to six.
    EXPECT_EQ(slider->property("value").toDouble(), 80.0);
    QTest::keyClick(&m_view, Qt::Key_Left);
    QTest::keyClick(&m_view, Qt::Key_Left);
    EXPECT_EQ(slider->property("value").toDouble(), 70.0);
    EXPECT_EQ(moved.count(), 6);
}

TEST_F(MinimalRoundSliderView, degenerateRangeKeepsTheKnobLeadingAndWritesLower)
{
    // The range is upside down, from 8 to 2, so no share of it can be formed and the starting
    // value of 5 does not shift the knob.
    QQuickItem *slider = show({{u"from"_s, 8.0}, {u"to"_s, 2.0}, {u"value"_s, 5.0}});
    ASSERT_TRUE(slider);
    const auto *knob = slider->findChild<QQuickItem *>(u"knob"_s);
    ASSERT_TRUE(knob);
    EXPECT_EQ(knob->x(), 0.0);

    // Far to the right of the slider, yet the click writes from, the bound that counts as the
    // lower one even though it is the larger number.
    QTest::mouseClick(&m_view, Qt::LeftButton, {}, QPoint(180, 21));
    EXPECT_EQ(slider->property("value").toDouble(), 8.0);
}

} // namespace roundslider_test
