/*
 * Checks the record of a grid's five settings: visibility, margin, opacity and the column and row
 * counts. The constructor clamps its input, so comparison, JSON and the conversion to the
 * renderer's record are also tried with values such as 250 or 30 and must show the clamped 100 and
 * 24. Margins run from 0 to 45, opacities from 0 to 100, counts from 1 to 24. The static clamps
 * and the percentage text take raw numbers, so they have to cope with not-a-number themselves.
 */
#include <app/shell/gridsettings.h>
#include <document/jsontext.h>

#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Compares unequal even to itself, so a record that kept it would not equal its own copy; the
// tables below expect 0 in its place.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(SarnGridSettings, startsHiddenWithOneCellAndTheDefaultMarginAndOpacity)
{
    const SarnGridSettings settings;
    EXPECT_FALSE(settings.isVisible());
    EXPECT_EQ(settings.marginPercent(), 3);
    EXPECT_EQ(settings.opacityPercent(), 40);
    EXPECT_EQ(settings.columns(), 1);
    EXPECT_EQ(settings.rows(), 1);
    EXPECT_EQ(settings, SarnGridSettings(false, 3, 40, 1, 1));
}

TEST(SarnGridSettings, keepsEveryValueItIsMadeWithInsideItsRange)
{
    const struct
    {
        const char *name;
        double margin;
        double opacity;
        // Counts come in as 64 bits and leave as int, so they must be clamped before they are
        // narrowed: the low 32 bits of 1LL << 40 are zero, and cutting it first would end at 1
        // instead of 24.
        qint64 columns;
        qint64 rows;
        double expectedMargin;
        double expectedOpacity;
        int expectedColumns;
        int expectedRows;
    } rows[] = {
        {"allOutOfRange", -5, 250, 0, 30, 0, 100, 1, 24},
        {"allInRange", 12.5, 55.5, 7, 3, 12.5, 55.5, 7, 3},
        {"atTheUpperBounds", 45, 100, 24, 24, 45, 100, 24, 24},
        {"atTheLowerBounds", 0, 0, 1, 1, 0, 0, 1, 1},
        {"justAboveTheUpperBounds", 45.01, 100.01, 25, 25, 45, 100, 24, 24},
        {"notANumberGivesZero", notANumber, notANumber, -1, -1, 0, 0, 1, 1},
        {"infinitiesGiveTheBounds", infinity, -infinity, 1LL << 40, -(1LL << 40), 45, 0, 24, 1},
    };
    for (const auto &row : rows) {
        const SarnGridSettings settings(true, row.margin, row.opacity, row.columns, row.rows);
        EXPECT_EQ(settings.marginPercent(), row.expectedMargin) << row.name;
        EXPECT_EQ(settings.opacityPercent(), row.expectedOpacity) << row.name;
        EXPECT_EQ(settings.columns(), row.expectedColumns) << row.name;
        EXPECT_EQ(settings.rows(), row.expectedRows) << row.name;
        // The single-field clamps the popover uses agree with the initialiser.
        EXPECT_EQ(SarnGridSettings::clampMarginPercent(row.margin), row.expectedMargin) << row.name;
        EXPECT_EQ(SarnGridSettings::clampOpacityPercent(row.opacity), row.expectedOpacity)
            << row.name;
        EXPECT_EQ(SarnGridSettings::clampGridCount(row.columns), row.expectedColumns) << row.name;
    }
}

TEST(SarnGridSettings, isEqualOnlyWhenAllFiveValuesAre)
{
    const SarnGridSettings base(true, 10, 50, 4, 6);
    EXPECT_EQ(base, SarnGridSettings(true, 10, 50, 4, 6));
    // Values that clamp to the same number make equal records.
    EXPECT_EQ(SarnGridSettings(true, 90, 50, 4, 6), SarnGridSettings(true, 45, 50, 4, 6));
    // Each record differs from base in one field only, so a comparison that skips a field fails on
    // exactly that entry.
    for (const SarnGridSettings &other :
         {SarnGridSettings(false, 10, 50, 4, 6), SarnGridSettings(true, 11, 50, 4, 6),
          SarnGridSettings(true, 10, 51, 4, 6), SarnGridSettings(true, 10, 50, 5, 6),
          SarnGridSettings(true, 10, 50, 4, 7)}) {
        EXPECT_NE(base, other) << other.jsonString().toStdString();
    }
}

TEST(SarnGridSettings, writesCompactJsonWithExactlyItsFiveKeys)
{
    const struct
    {
        SarnGridSettings settings;
        QJsonObject expected;
    } rows[] = {
        {SarnGridSettings(),
         {{u"isVisible"_s, false},
          {u"marginPercent"_s, 3},
          {u"opacityPercent"_s, 40},
          {u"columns"_s, 1},
          {u"rows"_s, 1}}},
        {SarnGridSettings(true, 12.5, 250, 30, 7),
         {{u"isVisible"_s, true},
          {u"marginPercent"_s, 12.5},
          {u"opacityPercent"_s, 100},
          {u"columns"_s, 24},
          {u"rows"_s, 7}}},
    };
    for (const auto &row : rows) {
        const QString text = row.settings.jsonString();
        // Compared as parsed JSON: key order does not matter, a missing or extra key does.
        EXPECT_EQ(sarn::parseJson(text), QJsonValue(row.expected));
        EXPECT_FALSE(text.contains(u' ') || text.contains(u'\n')) << text.toStdString();
    }
    // Counts are written as integers.
    EXPECT_TRUE(SarnGridSettings(true, 3, 40, 24, 7).jsonString().contains("\"columns\":24,"_L1));
}

TEST(SarnGridSettings, convertsToTheRenderersRecordValueForValue)
{
    const SarnGridSettings settings(true, 12.5, 250, 30, 7);
    const RendererGridSettings record = sarn::rendererGridSettings(settings);
    // 250 and 30 arrive as the clamped 100 and 24. The four numbers all differ, so two swapped
    // fields would show.
    EXPECT_EQ(record, (RendererGridSettings{true, 12.5, 100, 24, 7}));
    // The two types hold their defaults separately, and this keeps them equal.
    EXPECT_EQ(sarn::rendererGridSettings(SarnGridSettings()), RendererGridSettings());
}

TEST(SarnGridSettings, keepsEachValueUnderItsOwnPreferenceKey)
{
    // The keys are spelled out because a changed text would no longer find values stored under the
    // old one.
    EXPECT_EQ(SarnGridSettings::isVisibleKey, u"SarnViewerGridIsVisible"_s);
    EXPECT_EQ(SarnGridSettings::marginPercentKey, u"SarnViewerGridMarginPercent"_s);
    EXPECT_EQ(SarnGridSettings::opacityPercentKey, u"SarnViewerGridOpacityPercent"_s);
    EXPECT_EQ(SarnGridSettings::columnsKey, u"SarnViewerGridColumns"_s);
    EXPECT_EQ(SarnGridSettings::rowsKey, u"SarnViewerGridRows"_s);
}

TEST(SarnGridSettings, showsAPercentageRoundedHalvesAwayFromZero)
{
    // 2.5 and 44.5 pin the rounding: halves to even would give 2% and 44%. 44.49 lies just below
    // the half and goes down.
    const struct
    {
        double value;
        QString text;
    } cases[] = {{3, u"3%"_s},      {2.5, u"3%"_s}, {44.5, u"45%"_s},
                 {44.49, u"44%"_s}, {0, u"0%"_s},   {notANumber, u"0%"_s}};
    for (const auto &row : cases)
        EXPECT_EQ(SarnGridSettings::percentText(row.value), row.text) << row.value;
}
