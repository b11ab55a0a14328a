/*
 * Pins down the behaviour of the render resolution value with tables of inputs and expected
 * results. A value comes from a constructor, which clamps and normalises, or from fromObject,
 * which reads loose JSON against a fallback; it can then move between Auto and Custom and be
 * turned into sizes, frame metrics and renderer settings. Small builders keep the rows short, and
 * the reading and writing checks share a default and a fallback unlike it. Derived values are
 * absent where the mode or a side rules them out.
 */
#include "support/documentprinting.h"
#include "support/jsonfixtures.h"

#include <document/jsontext.h>
#include <document/renderresolution.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Named after the file, so files compiled together keep their helpers apart.
namespace renderresolution_test {

using namespace sarn;
using Mode = SarnRenderResolution::Mode;

using sarn::test::qs;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();

QJsonValue member(const char *key, const QJsonValue &value)
{
    return QJsonObject{{qs(key), value}};
}

// Gives a locked Custom value. No ratio is passed, so it takes the constructor's own, which is
// free.
SarnRenderResolution customSize(qint64 width, qint64 height)
{
    return {Mode::Custom, width, height, true};
}

// Blanks at the ends go, letters are lowered, and each colon becomes a slash, so 1:1:2 gives 1/1/2
// with no check for two parts. A3 in either case turns into 297/420, while A4 merely becomes a4.
// Blank text means free.
TEST(RenderResolution, normalisesRatioTextsIdempotently)
{
    const struct
    {
        const char *text;
        const char *normal;
    } cases[] = {
        {" 16:9 ", "16/9"}, {"A3", "297/420"}, {"\n a3\t", "297/420"},
        {"", "free"},       {"   ", "free"},   {"FREE", "free"},
        {"4/3", "4/3"},     {"A4", "a4"},      {"1:1:2", "1/1/2"},
    };
    for (const auto &c : cases) {
        const QString normal = normalizedAspectRatio(qs(c.text));
        EXPECT_EQ(normal, qs(c.normal)) << c.text;
        // The constructor normalises whatever ratio it gets, including one already stored, so a
        // second pass must change nothing.
        EXPECT_EQ(normalizedAspectRatio(normal), normal) << c.text;
    }
}

TEST(RenderResolution, convertsModesOnlyFromExactWireNames)
{
    for (Mode mode : {Mode::Auto, Mode::Custom})
        EXPECT_EQ(SarnRenderResolution::modeFromWireName(SarnRenderResolution::modeWireName(mode)),
                  mode);
    EXPECT_EQ(SarnRenderResolution::modeWireName(Mode::Custom), qs("custom"));
    for (const char *name : {"Custom", " auto", "", "manual"})
        EXPECT_EQ(SarnRenderResolution::modeFromWireName(qs(name)), std::nullopt) << name;
}

TEST(RenderResolution, constructorsClampSizesAndNormaliseTheRatio)
{
    const SarnRenderResolution &fallback = SarnRenderResolution::defaultValue();
    EXPECT_EQ(SarnRenderResolution(), fallback);
    EXPECT_EQ(fallback, SarnRenderResolution(Mode::Auto, 0, 0, true, qs("free")));

    // Sides out of range go to the nearest limit, 5000 to 4000 and -2 to 0. Zero may be stored
    // here, whereas clampedDimension stops at 1.
    const SarnRenderResolution clamped(Mode::Custom, 5000, -2, false, qs(" 16:9 "));
    EXPECT_EQ(clamped.width, 4000);
    EXPECT_EQ(clamped.height, 0);
    EXPECT_EQ(clamped.previousRatio, qs("16/9"));
    EXPECT_EQ(SarnRenderResolution(Mode::Auto, 1, 4000, true).previousRatio, qs("free"));
}

struct ReadCase
{
    // Becomes part of the test's name, so GoogleTest needs it to be unique and free of blanks and
    // punctuation.
    const char *name;
    QJsonValue member;
    SarnRenderResolution fallback;
    SarnRenderResolution expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase; otherwise a failing parameter is printed as raw bytes.
void PrintTo(const ReadCase &row, std::ostream *out)
{
    *out << row.name;
}

class RenderResolutionReading : public testing::TestWithParam<ReadCase>
{};

// The third argument is the ratio used when the object holds no readable previousRatio. It is
// normalised to 16/9 and wins over the fallback's own ratio, so the 4/3 of kFallback appears in no
// expected value.
TEST_P(RenderResolutionReading, readsLooseFormsAndFallsBack)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(SarnRenderResolution::fromObject(c.member, c.fallback, qs(" 16:9 ")), c.expected);
}

const SarnRenderResolution kDefault;
// Differs from the default in every field, so that a fallback shows.
const SarnRenderResolution kFallback(Mode::Custom, 640, 480, false, qs("4/3"));

SarnRenderResolution resolved(qint64 width, qint64 height, bool locked = false,
                              const char *ratio = "16/9", Mode mode = Mode::Auto)
{
    return {mode, width, height, locked, qs(ratio)};
}

// A member that is no object keeps the fallback's mode, but an object without a readable mode
// becomes Auto, even against the Custom kFallback. Missing or unreadable sides come from the
// fallback. Numbers round half away from zero and are then clamped: 2.5 gives 3 and 1e300 gives
// 4000. Number text must be unpadded and finite, so "1e3" gives 1000 while "1e999" is ignored. The
// lock takes booleans, numbers and some trimmed words in either case; "off" is not one, so the
// default's lock stays on.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderResolutionReading,
    testing::Values(
        ReadCase{"missingMember", QJsonValue(QJsonValue::Undefined), kDefault,
                 resolved(0, 0, true)},
        ReadCase{"arrayKeepsFallbackMode", QJsonArray{1}, kFallback,
                 resolved(640, 480, false, "16/9", Mode::Custom)},
        ReadCase{"nullKeepsFallbackMode", QJsonValue(QJsonValue::Null), kFallback,
                 resolved(640, 480, false, "16/9", Mode::Custom)},
        ReadCase{"onlyWidth", member("width", 1920), kDefault, resolved(1920, 0, true)},
        ReadCase{"modeNotFromFallback", member("width", 1920), kFallback, resolved(1920, 480)},
        ReadCase{"paddedCustomMode", member("mode", qs(" custom ")), kFallback,
                 resolved(640, 480, false, "16/9", Mode::Custom)},
        ReadCase{"capitalisedMode", member("mode", qs("Custom")), kFallback, resolved(640, 480)},
        ReadCase{"widthAboveMaximum", member("width", 5000), kFallback, resolved(4000, 480)},
        ReadCase{"negativeWidth", member("width", -3), kFallback, resolved(0, 480)},
        ReadCase{"widthRoundsDown", member("width", 0.4), kFallback, resolved(0, 480)},
        ReadCase{"widthRoundsUp", member("width", 0.5), kFallback, resolved(1, 480)},
        ReadCase{"halfRoundsAway", member("height", 2.5), kFallback, resolved(640, 3)},
        ReadCase{"widthText", member("width", qs("1280")), kFallback, resolved(1280, 480)},
        ReadCase{"exponentText", member("height", qs("1e3")), kFallback, resolved(640, 1000)},
        ReadCase{"paddedWidthText", member("width", qs(" 1280")), kFallback, resolved(640, 480)},
        ReadCase{"nonFiniteText", member("width", qs("nan")), kFallback, resolved(640, 480)},
        ReadCase{"overflowingText", member("height", qs("1e999")), kFallback, resolved(640, 480)},
        ReadCase{"hugeNumber", member("width", 1e300), kFallback, resolved(4000, 480)},
        ReadCase{"hugeNegative", member("height", -1e300), kFallback, resolved(640, 0)},
        ReadCase{"trueAsWidth", member("width", true), kFallback, resolved(1, 480)},
        ReadCase{"objectAsHeight", member("height", QJsonObject{}), kFallback, resolved(640, 480)},
        ReadCase{"lockYesText", member("aspectLocked", qs("Yes ")), kFallback,
                 resolved(640, 480, true)},
        ReadCase{"lockOffUnreadable", member("aspectLocked", qs("off")), kDefault,
                 resolved(0, 0, true)},
        ReadCase{"lockNoText", member("aspectLocked", qs(" NO")), kDefault, resolved(0, 0, false)},
        ReadCase{"lockZeroText", member("aspectLocked", qs("0")), kDefault, resolved(0, 0, false)},
        ReadCase{"lockNumber", member("aspectLocked", 2), kFallback, resolved(640, 480, true)},
        ReadCase{"lockZero", member("aspectLocked", 0), kDefault, resolved(0, 0, false)},
        ReadCase{"lockFalse", member("aspectLocked", false), kDefault, resolved(0, 0, false)},
        ReadCase{"lockNull", member("aspectLocked", QJsonValue::Null), kDefault,
                 resolved(0, 0, true)},
        ReadCase{"ratioA3", member("previousRatio", qs(" A3 ")), kFallback,
                 resolved(640, 480, false, "297/420")},
        ReadCase{"emptyRatio", member("previousRatio", qs("")), kFallback,
                 resolved(640, 480, false, "free")},
        ReadCase{"numberRatio", member("previousRatio", 1.5), kFallback,
                 resolved(640, 480, false, "1.5")},
        ReadCase{"arrayRatio", member("previousRatio", QJsonArray{}), kFallback,
                 resolved(640, 480)}),
    [](const testing::TestParamInfo<ReadCase> &row) { return std::string(row.param.name); });

TEST(RenderResolution, writesAllFiveKeysAndReadsThemBack)
{
    const SarnRenderResolution resolution(Mode::Custom, 1920, 1080, false, qs("16:9"));
    // QJsonObject keeps its keys sorted, which fixes their order in the compact text. The ratio is
    // written in its normal form, 16/9, not as the 16:9 that was given.
    EXPECT_EQ(compactJsonText(resolution.jsonObject()),
              qs(R"({"aspectLocked":false,"height":1080,"mode":"custom","previousRatio":"16/9",)"
                 R"("width":1920})"));
    EXPECT_EQ(compactJsonText(kDefault.jsonObject()),
              qs(R"({"aspectLocked":true,"height":0,"mode":"auto","previousRatio":"free",)"
                 R"("width":0})"));

    // The sizes of kFallback and the ratio 1/1 occur in none of the three values, so a size or
    // ratio that was not read back would show.
    for (const SarnRenderResolution &r : {resolution, kDefault, resolved(4000, 1, true, "297/420")})
        EXPECT_EQ(SarnRenderResolution::fromObject(r.jsonObject(), kFallback, qs("1/1")), r);
}

TEST(RenderResolution, remembersTheRatioInForceWhenCustomModeWasEntered)
{
    // The ratio is recorded on the step from Auto to Custom: 4:3 is kept as 4/3, while 9999 is
    // clamped to 4000.
    const SarnRenderResolution automatic(Mode::Auto, 0, 0, true, qs("free"));
    const SarnRenderResolution first = automatic.custom(9999, 0, false, qs("4:3"));
    EXPECT_EQ(first, SarnRenderResolution(Mode::Custom, 4000, 0, false, qs("4/3")));

    // The value is Custom already, so the 1:1 passed now is ignored and 4/3 stays; size and lock
    // are replaced.
    const SarnRenderResolution second = first.custom(800, 600, true, qs("1:1"));
    EXPECT_EQ(second, SarnRenderResolution(Mode::Custom, 800, 600, true, qs("4/3")));

    // Going back to Auto keeps size and lock. Switching stores the ratio it is given; resetting
    // does so too, but with nothing given leaves the remembered 4/3 in place.
    EXPECT_EQ(second.switchingToAuto(qs("A3")),
              SarnRenderResolution(Mode::Auto, 800, 600, true, qs("297/420")));
    EXPECT_EQ(second.resettingToAuto(std::nullopt),
              SarnRenderResolution(Mode::Auto, 800, 600, true, qs("4/3")));
    EXPECT_EQ(second.resettingToAuto(qs(" 1:1 ")),
              SarnRenderResolution(Mode::Auto, 800, 600, true, qs("1/1")));
}

TEST(RenderResolution, derivesSizesAndRatiosOnlyFromValidCustomSizes)
{
    // customOutputSize needs Custom mode and two positive sides; positiveSize ignores the mode, so
    // Auto at 3000 by 3000 has one but not the other. The ratio text is left unreduced. An output
    // is large when either side exceeds 2500: 2500 by 2500 is not, 2501 by 100 is.
    const struct
    {
        SarnRenderResolution resolution;
        std::optional<SarnRenderSize> output;
        std::optional<SarnRenderSize> positive;
        std::optional<QString> ratio;
        std::optional<double> aspect;
        bool large;
    } cases[] = {
        {customSize(1920, 1080), SarnRenderSize{1920, 1080}, SarnRenderSize{1920, 1080},
         qs("1920/1080"), 1920.0 / 1080.0, false},
        {customSize(2500, 2500), SarnRenderSize{2500, 2500}, SarnRenderSize{2500, 2500},
         qs("2500/2500"), 1.0, false},
        {customSize(2501, 100), SarnRenderSize{2501, 100}, SarnRenderSize{2501, 100},
         qs("2501/100"), 25.01, true},
        {customSize(100, 2501), SarnRenderSize{100, 2501}, SarnRenderSize{100, 2501},
         qs("100/2501"), 100.0 / 2501.0, true},
        {resolved(3000, 3000), std::nullopt, SarnRenderSize{3000, 3000}, std::nullopt, std::nullopt,
         false},
        {customSize(3000, 0), std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.resolution));
        EXPECT_EQ(c.resolution.customOutputSize(), c.output);
        EXPECT_EQ(c.resolution.positiveSize(), c.positive);
        EXPECT_EQ(c.resolution.customAspectRatio(), c.ratio);
        // Exact comparison holds because 2501 and 100 are exact doubles, so their correctly
        // rounded quotient is the same double as the literal 25.01.
        EXPECT_EQ(c.resolution.customAspectValue(), c.aspect);
        EXPECT_EQ(c.resolution.isLargeCustomOutput(), c.large);
    }
}

TEST(RenderResolution, formatsRatiosAndClampsEditedDimensions)
{
    EXPECT_EQ(SarnRenderResolution::ratioText(1920, 1080), qs("1920/1080"));
    // Each side is raised to at least 1, so 0 and -5 give 1/1 and the text has no zero divisor.
    EXPECT_EQ(SarnRenderResolution::ratioText(0, -5), qs("1/1"));

    const qint64 clamps[][2] = {{5000, 4000}, {4000, 4000}, {2, 2}, {1, 1}, {0, 1}, {-7, 1}};
    for (const auto &c : clamps)
        EXPECT_EQ(SarnRenderResolution::clampedDimension(c[0]), c[1]) << c[0];
}

TEST(RenderSize, acceptsOnlyPositiveSidesAfterRounding)
{
    EXPECT_EQ(SarnRenderSize::positive(3, 4), (SarnRenderSize{3, 4}));
    EXPECT_EQ(SarnRenderSize::positive(0, 4), std::nullopt);
    EXPECT_EQ(SarnRenderSize::positive(3, -1), std::nullopt);

    // Rounding comes first and the check for positive sides second: 0.5 becomes 1 and passes, 0.49
    // becomes 0 and gives nothing.
    EXPECT_EQ(SarnRenderSize::rounded(2.5, 0.5), (SarnRenderSize{3, 1}));
    EXPECT_EQ(SarnRenderSize::rounded(0.49, 3), std::nullopt);
    EXPECT_EQ(SarnRenderSize::rounded(-0.4, 3), std::nullopt);
    // Too large a side stops at the largest qint64, whereas NaN and infinity give no size even
    // when the other side is good.
    EXPECT_EQ(SarnRenderSize::rounded(1e300, 2), (SarnRenderSize{kInt64Max, 2}));
    EXPECT_EQ(SarnRenderSize::rounded(kNaN, 3), std::nullopt);
    EXPECT_EQ(SarnRenderSize::rounded(3, -kInfinity), std::nullopt);

    EXPECT_EQ((SarnRenderSize{1920, 1080}).label(), qs("1920x1080"));
    EXPECT_DOUBLE_EQ((SarnRenderSize{1920, 1080}).aspectRatio(), 1920.0 / 1080.0);
    // A height of zero is treated as 1 here, so 5 by 0 gives 5 rather than infinity.
    EXPECT_DOUBLE_EQ((SarnRenderSize{5, 0}).aspectRatio(), 5.0);
}

TEST(RenderResolution, fitsFrameMetricsIntoTheView)
{
    // A Custom layout is at most 1000 wide and the pixel ratio makes up the rest: 1920 by 1080 is
    // laid out at 1000 by 562.5 with ratio 1.92. The scale is the smaller view quotient, here 800
    // / 1000 = 0.8 against 600 / 562.5, and at least 0.001. A height below 1 is raised: 4000 by 1
    // would give 0.25. Auto, or Custom with a zero side, takes the view itself, each side at least
    // 1, at scale 1 with no override.
    const struct
    {
        const char *name;
        SarnRenderResolution resolution;
        double viewWidth, viewHeight;
        SarnRenderFrameMetrics expected;
    } cases[] = {
        {"wideCustom", customSize(1920, 1080), 800, 600, {1000, 562.5, 0.8, 1.92}},
        {"atReferenceWidth", customSize(1000, 500), 500, 500, {1000, 500, 0.5, 1.0}},
        {"justAboveReference",
         customSize(1001, 500),
         1000,
         1000,
         {1000, 1000 * 500.0 / 1001, 1, 1.001}},
        {"smallScaledUp", customSize(100, 50), 1000, 1000, {100, 50, 10, 1.0}},
        {"thinFloorsHeight", customSize(4000, 1), 1000, 1000, {1000, 1, 1, 4.0}},
        {"emptyViewFloorsScale", customSize(100, 100), 0, 0, {100, 100, 0.001, 1.0}},
        {"autoEmptyView", kDefault, 0, 0, {1, 1, 1, std::nullopt}},
        {"autoFillsView", resolved(1920, 1080), 800, 600, {800, 600, 1, std::nullopt}},
        {"customWithoutHeight", customSize(1920, 0), 800, 600, {800, 600, 1, std::nullopt}},
        {"negativeView", customSize(1920, 1080), -50, 600, {1000, 562.5, 0.001, 1.92}},
        {"autoNonFiniteView", kDefault, kNaN, kInfinity, {1, 1, 1, std::nullopt}},
        {"customNonFiniteView",
         customSize(1920, 1080),
         kNaN,
         -kInfinity,
         {1000, 562.5, 0.001, 1.92}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SarnRenderFrameMetrics metrics = c.resolution.frameMetrics(c.viewWidth, c.viewHeight);
        EXPECT_DOUBLE_EQ(metrics.renderWidth, c.expected.renderWidth);
        EXPECT_DOUBLE_EQ(metrics.renderHeight, c.expected.renderHeight);
        EXPECT_DOUBLE_EQ(metrics.scale, c.expected.scale);
        // Both sides are the same correctly rounded quotient, so they compare exactly.
        EXPECT_EQ(metrics.devicePixelRatioOverride, c.expected.devicePixelRatioOverride);
    }
}

TEST(RenderResolution, laysWideOutputsOutExactlyAtTheReferenceWidth)
{
    // Compared exactly, because a width got by dividing twice, such as width / (width / 1000), can
    // land just off 1000. The assertion stops at the first width that fails.
    for (qint64 width = 1001; width <= SarnRenderResolution::maximumDimension; ++width)
        ASSERT_EQ(customSize(width, 700).frameMetrics(800, 600).renderWidth, 1000.0) << width;
}

TEST(RenderSettings, tellTheRendererTheCustomOutputAndPixelRatio)
{
    // Output size and pixel ratio are present together or not at all: both need Custom mode and
    // two positive sides. The pixel ratio is width / 1000 but at least 1, so 640 gives 1.0 and
    // 1920 gives 1.92.
    const struct
    {
        SarnRenderResolution resolution;
        std::optional<SarnRenderSize> output;
        std::optional<double> pixelRatio;
    } cases[] = {
        {customSize(1920, 1080), SarnRenderSize{1920, 1080}, 1.92},
        {customSize(640, 480), SarnRenderSize{640, 480}, 1.0},
        {customSize(1000, 1), SarnRenderSize{1000, 1}, 1.0},
        {customSize(0, 600), std::nullopt, std::nullopt},
        {customSize(1920, 0), std::nullopt, std::nullopt},
        {resolved(1920, 1080), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.resolution));
        const SarnRenderSettings settings(c.resolution);
        EXPECT_EQ(settings.mode, c.resolution.mode);
        EXPECT_EQ(settings.outputSize, c.output);
        EXPECT_EQ(settings.devicePixelRatioOverride, c.pixelRatio);
    }

    const SarnRenderSettings &standard = SarnRenderSettings::defaultValue();
    EXPECT_EQ(standard, SarnRenderSettings(kDefault));
    EXPECT_EQ(standard.mode, Mode::Auto);
    EXPECT_EQ(standard.outputSize, std::nullopt);
    EXPECT_EQ(standard.devicePixelRatioOverride, std::nullopt);
}

TEST(RenderMetricsEvent, roundsReportedNumbersAndDropsUnusableOnes)
{
    // The size needs both sides, finite and above zero once rounded, so 0.4 by 100 gives none. The
    // frame rate is judged on its own and only has to be finite: it rounds half away from zero and
    // may be negative, -2.5 becoming -3.
    const struct
    {
        std::optional<double> width, height, framesPerSecond;
        SarnRenderMetricsEvent expected;
    } cases[] = {
        {1919.5, 1080.4, 59.5, {SarnRenderSize{1920, 1080}, 60}},
        {0.4, 100, std::nullopt, {std::nullopt, std::nullopt}},
        {std::nullopt, 100, 30, {std::nullopt, 30}},
        {-2.5, 10, -2.5, {std::nullopt, -3}},
        {kNaN, 100, kInfinity, {std::nullopt, std::nullopt}},
        {1e300, 1, 1e300, {SarnRenderSize{kInt64Max, 1}, kInt64Max}},
    };
    for (const auto &c : cases) {
        const SarnRenderMetricsEvent event =
            SarnRenderMetricsEvent::fromReport(c.width, c.height, c.framesPerSecond);
        EXPECT_EQ(event.size, c.expected.size);
        EXPECT_EQ(event.framesPerSecond, c.expected.framesPerSecond);
    }
}

} // namespace renderresolution_test
