/*
 * Runs the readers of jsonvalues.h over two tables of JSON values. A StringCase row states what
 * the text, non-empty text and number readers give for one value, and a FlagCase row what the two
 * yes-or-no readers give. GoogleTest turns each row into a test of its own, named after the row,
 * and hands it to the fixture through GetParam. One separate test changes the default locale of
 * the process and sets it to C at its end.
 */
#include <document/jsonvalues.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace sarn;

namespace {

// QJsonObject::value returns Undefined for an absent key, which is a different type from a JSON
// null. The readers must give nothing for both.
const QJsonValue kMissing(QJsonValue::Undefined);
const QJsonValue kNull(QJsonValue::Null);

// The result always holds a string, so text("") expects that an empty text was read, while
// std::nullopt expects that nothing was.
std::optional<QString> text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// One value and what the three readers give for it. The name becomes part of a test name, so it
// has to be unique in the table and made of letters and digits.
struct StringCase
{
    const char *name;
    QJsonValue value;
    std::optional<QString> string;
    std::optional<QString> nonEmpty;
    // Stricter than the text columns, because the number reader does not trim: " 12 " reads as the
    // text 12 but as no number.
    std::optional<double> number;
};

// GoogleTest finds this overload through the type of its argument and prints the row's name in
// messages instead of its raw bytes.
void PrintTo(const StringCase &row, std::ostream *out)
{
    *out << row.name;
}

class ValueReaders : public testing::TestWithParam<StringCase>
{};

TEST_P(ValueReaders, readTextsNumbersAndNonEmptyTexts)
{
    const StringCase &c = GetParam();
    EXPECT_EQ(jsonStringValue(c.value), c.string);
    EXPECT_EQ(nonEmptyText(c.value), c.nonEmpty);
    EXPECT_EQ(jsonDoubleValue(c.value), c.number);
}

// Blank text separates the first two readers: one gives an empty string, the other nothing. A
// value can also be a text and no number, as with nan, -inf and 1e999, since only finite numbers
// count.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueReaders,
    testing::Values(
        StringCase{"paddedDigits", QJsonValue(QStringLiteral(" 12 ")), text("12"), text("12"),
                   std::nullopt},
        StringCase{"digits", QJsonValue(QStringLiteral("12")), text("12"), text("12"), 12.0},
        StringCase{"fraction", QJsonValue(2.5), text("2.5"), text("2.5"), 2.5},
        StringCase{"wholeDouble", QJsonValue(3.0), text("3"), text("3"), 3.0},
        StringCase{"smallDouble", QJsonValue(0.00001), text("1e-05"), text("1e-05"), 0.00001},
        StringCase{"true", QJsonValue(true), text("1"), text("1"), 1.0},
        StringCase{"false", QJsonValue(false), text("0"), text("0"), 0.0},
        StringCase{"blanks", QJsonValue(QStringLiteral(" \t\n ")), text(""), std::nullopt,
                   std::nullopt},
        StringCase{"empty", QJsonValue(QString()), text(""), std::nullopt, std::nullopt},
        StringCase{"exponent", QJsonValue(QStringLiteral("1e3")), text("1e3"), text("1e3"), 1000.0},
        StringCase{"lettersAfterDigits", QJsonValue(QStringLiteral("12px")), text("12px"),
                   text("12px"), std::nullopt},
        StringCase{"trailingBlank", QJsonValue(QStringLiteral("12 ")), text("12"), text("12"),
                   std::nullopt},
        StringCase{"nanText", QJsonValue(QStringLiteral("nan")), text("nan"), text("nan"),
                   std::nullopt},
        StringCase{"infText", QJsonValue(QStringLiteral("-inf")), text("-inf"), text("-inf"),
                   std::nullopt},
        StringCase{"overflowText", QJsonValue(QStringLiteral("1e999")), text("1e999"),
                   text("1e999"), std::nullopt},
        StringCase{"array", QJsonValue(QJsonArray{1}), std::nullopt, std::nullopt, std::nullopt},
        StringCase{"object", QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}), std::nullopt,
                   std::nullopt, std::nullopt},
        StringCase{"nanNumber", QJsonValue(std::numeric_limits<double>::quiet_NaN()), text("nan"),
                   text("nan"), std::nullopt},
        StringCase{"null", kNull, std::nullopt, std::nullopt, std::nullopt},
        StringCase{"missing", kMissing, std::nullopt, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<StringCase> &row) { return std::string(row.param.name); });

TEST(ValueReaders, numberTextsDoNotDependOnTheLocale)
{
    // German writes 1,5 for 1.5, so a reader that followed the default locale would fail here. The
    // checks are EXPECT and not ASSERT, so a failure still reaches the line that sets the C locale
    // again.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(jsonStringValue(QJsonValue(1.5)), QStringLiteral("1.5"));
    EXPECT_EQ(jsonDoubleValue(QJsonValue(QStringLiteral("1.5"))), 1.5);
    EXPECT_EQ(jsonDoubleValue(QJsonValue(QStringLiteral("1,5"))), std::nullopt);
    QLocale::setDefault(QLocale::c());
}

// The readers differ on " Yes": flagValue trims it and gives true, isTruthy does not and gives
// false. Both judge the number 2 and the text "2" differently, the number being true and the text
// false.
struct FlagCase
{
    const char *name;
    QJsonValue value;
    bool truthy;
    bool flag;
};

void PrintTo(const FlagCase &row, std::ostream *out)
{
    *out << row.name;
}

class FlagReaders : public testing::TestWithParam<FlagCase>
{};

TEST_P(FlagReaders, followTheirTrimmingRules)
{
    EXPECT_EQ(isTruthy(GetParam().value), GetParam().truthy);
    EXPECT_EQ(flagValue(GetParam().value), GetParam().flag);
}

// Words count in either case, as Yes and ON show. An array is false even when it holds true.
INSTANTIATE_TEST_SUITE_P(
    Table, FlagReaders,
    testing::Values(FlagCase{"Yes", QJsonValue(QStringLiteral("Yes")), true, true},
                    FlagCase{"blankYes", QJsonValue(QStringLiteral(" Yes")), false, true},
                    FlagCase{"ON", QJsonValue(QStringLiteral("ON")), true, true},
                    FlagCase{"one", QJsonValue(QStringLiteral("1")), true, true},
                    FlagCase{"two", QJsonValue(QStringLiteral("2")), false, false},
                    FlagCase{"no", QJsonValue(QStringLiteral("no")), false, false},
                    FlagCase{"numberTwo", QJsonValue(2), true, true},
                    FlagCase{"numberZero", QJsonValue(0), false, false},
                    FlagCase{"fraction", QJsonValue(0.5), true, true},
                    FlagCase{"true", QJsonValue(true), true, true},
                    FlagCase{"false", QJsonValue(false), false, false},
                    FlagCase{"null", kNull, false, false},
                    FlagCase{"missing", kMissing, false, false},
                    FlagCase{"array", QJsonValue(QJsonArray{true}), false, false}),
    [](const testing::TestParamInfo<FlagCase> &row) { return std::string(row.param.name); });
