/*
 * Checks the conversions between numbers and text, and the rounding helpers, mostly with tables of
 * inputs and expected results. The formatters spell the same value differently: 3.0 is "3" for
 * numberText and formatControlNumber but "3.0" for scriptNumberLiteral.
 */
#include <document/numbertext.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sarn;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(NumberText, wholeNumbersPrintWithoutFractionAndOthersInShortestForm)
{
    // The sum 0.1 + 0.2 needs 17 digits to read back as the same double, so the shortest form is
    // long here.
    const std::pair<double, const char *> cases[] = {
        {3.0, "3"},       {-2.0, "-2"},
        {1.5, "1.5"},     {0.1 + 0.2, "0.30000000000000004"},
        {1e-05, "1e-05"}, {1000000.0, "1000000"},
        {1e20, "1e+20"},  {123456.789, "123456.789"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(numberText(value), QString::fromLatin1(expected)) << value;
}

TEST(NumberText, keepsEveryDigitOfIntegersAndReadsBooleansAsNumbers)
{
    // This is 2^53 + 1. Passing through a double would turn its last digit into a 2.
    EXPECT_EQ(numberObjectText(QJsonValue(qint64(9007199254740993))), u"9007199254740993");
    EXPECT_EQ(numberObjectText(QJsonValue(true)), u"1");
    EXPECT_EQ(numberObjectText(QJsonValue(false)), u"0");
    EXPECT_EQ(numberObjectText(QJsonValue(2.5)), u"2.5");
}

TEST(NumberText, parsesWholeTextsInTheCLocaleOnly)
{
    // Hexadecimal is accepted, and a number too small for a double reads as 0, while one too large
    // gives nothing. The last row is a digit of another script, which is refused.
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"1e3", 1000.0},
        {"-2.5", -2.5},
        {"+4", 4.0},
        {".5", 0.5},
        {"0x10", 16.0},
        {"1e-999", 0.0},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"12px", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"1e999", std::nullopt},
        {"١", std::nullopt},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(parseFiniteNumber(QString::fromUtf8(input)), expected) << input;
}

TEST(NumberText, roundsHalvesAwayFromZeroAndNeverOverflows)
{
    EXPECT_EQ(roundHalfAwayFromZero(2.5), 3.0);
    EXPECT_EQ(roundHalfAwayFromZero(-2.5), -3.0);
    EXPECT_EQ(roundHalfAwayFromZero(0.49), 0.0);

    EXPECT_EQ(roundedInt64(2.5), 3);
    EXPECT_EQ(roundedInt64(kNaN), std::nullopt);
    EXPECT_EQ(roundedInt64(1e300), std::nullopt);
    // -2^63 is exactly a double and also the smallest qint64, so it must still convert.
    EXPECT_EQ(roundedInt64(-9223372036854775808.0), std::numeric_limits<qint64>::min());

    // The clamped form has no failure result: too large gives the upper bound, minus infinity the
    // lower one, and NaN gives 0.
    EXPECT_EQ(roundedClampedInt64(1e300, 0, 4000), 4000);
    EXPECT_EQ(roundedClampedInt64(-kInf, 0, 4000), 0);
    EXPECT_EQ(roundedClampedInt64(kNaN, 0, 4000), 0);
    EXPECT_EQ(roundedClampedInt64(0.5, 0, 4000), 1);
}

TEST(NumberText, formatsControlNumbersAsWholeOrTwoDecimals)
{
    // -0.004 keeps its sign when rounded to two decimals. 1e19 is whole but larger than the
    // greatest qint64, about 9.22e18, and is written with decimals.
    const std::pair<double, const char *> cases[] = {
        {3.0, "3"},      {-2.0, "-2"},   {0.5, "0.50"},     {1.25, "1.25"},
        {87.5, "87.50"}, {650.0, "650"}, {-0.004, "-0.00"}, {1e19, "10000000000000000000.00"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(formatControlNumber(value), QString::fromLatin1(expected)) << value;
    EXPECT_EQ(formatControlNumber(kInf), u"inf");
}

TEST(NumberText, writesScriptLiteralsThatReadBackAsTheSameDouble)
{
    // Whole numbers keep a .0 up to 2^53 at least, while 1e16 switches to an exponent. NaN and
    // infinity have no literal here and become null.
    const std::pair<double, const char *> cases[] = {
        {3.0, "3.0"},         {0.25, "0.25"},      {1e-05, "1e-05"},
        {0.0001, "0.0001"},   {-2.5, "-2.5"},      {0.0, "0.0"},
        {1e16, "1e+16"},      {1.5e16, "1.5e+16"}, {9007199254740992.0, "9007199254740992.0"},
        {123.456, "123.456"}, {1e-100, "1e-100"},  {0.1 + 0.2, "0.30000000000000004"},
        {kNaN, "null"},       {-kInf, "null"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(scriptNumberLiteral(value), QString::fromLatin1(expected)) << value;
}
