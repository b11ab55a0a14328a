/*
 * Checks how raw font listings become a sorted inventory of families, faces and variation axes.
 * The first tests feed hand-made listings to the ranking, record and axis functions, so their
 * results are the same everywhere. The SystemFonts tests then load the real fonts, where only
 * general rules can be checked, such as sorted families and unique keys. Fontconfig is asked
 * directly for a variable font, and without one the last test is skipped.
 */
#include <editor/canvas/fontlisting.h>
#include <fontconfig/fontconfig.h>

#include <QCollator>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the order of the records, so comparing the result also checks how the faces were sorted.
QStringList styles(const QList<SarnTypographyFontRecord> &records)
{
    QStringList names;
    for (const SarnTypographyFontRecord &record : records)
        names.append(record.style);
    return names;
}

// The weight is judged before the slant: "Medium Italic" ranks 1 and "Bold Italic" 3, while a bare
// "Italic" ranks 7. "Extra Bold" ranks 4 rather than 3 although it contains Bold, and "Boldface"
// falls to the last rank, so not every text containing "bold" counts as bold.
TEST(TypographyFaceSortRank, ranksByTheFirstRuleTheStyleMeets)
{
    const struct
    {
        QString style;
        int rank;
    } cases[] = {
        {u""_s, 0},          {u"Book"_s, 0},         {u"Medium Italic"_s, 1},
        {u"Demibold"_s, 2},  {u"Bold Italic"_s, 3},  {u"Extra Bold"_s, 4},
        {u"ExtraBold"_s, 4}, {u"Extra Light"_s, 4},  {u"UltraLight"_s, 4},
        {u"Heavy"_s, 4},     {u"Light Italic"_s, 5}, {u"Thin Italic"_s, 6},
        {u"Hairline"_s, 6},  {u"Italic"_s, 7},       {u"Oblique"_s, 7},
        {u"Condensed"_s, 8}, {u"Boldface"_s, 8},
    };
    for (const auto &row : cases)
        EXPECT_EQ(sarn::typographyFaceSortRank(row.style), row.rank) << row.style.toStdString();
}

TEST(TypographyFontInventory, sortsFamiliesAndOrdersEachFamilysFacesByRankThenFullName)
{
    // The faces arrive out of order, so the sorted result expected below cannot come from the
    // listing itself.
    const QStringList shuffled{u"Condensed"_s, u"Italic"_s,   u"Thin"_s,   u"Light"_s,  u"Black"_s,
                               u"Bold"_s,      u"Semibold"_s, u"Medium"_s, u"Regular"_s};
    SarnFontFamilyListing sans{u"Sans"_s, {}};
    for (const QString &style : shuffled)
        sans.members.append({u"Sans-"_s + style, style, u"Sans "_s + style});
    // Same rank: by full name, whatever the listing order.
    const SarnFontFamilyListing serif{
        u"serif"_s,
        {{u"Serif-B"_s, u"Roman"_s, u"Serif B"_s}, {u"Serif-A"_s, u"  "_s, u"serif a"_s}}};
    // Neither face yields a record: the first has a blank PostScript name, the second no style at
    // all. The family is listed all the same.
    const SarnFontFamilyListing nameless{u"Alpha"_s, {{u" "_s, u"Bold"_s}, {u"Alpha-X"_s}}};

    const SarnTypographyFontInventory inventory =
        sarn::typographyFontInventory({sans, serif, nameless});

    EXPECT_EQ(inventory.families, (QStringList{u"Alpha"_s, u"Sans"_s, u"serif"_s}));
    EXPECT_EQ(styles(sarn::recordsInFamily(inventory, u"Alpha"_s)), QStringList());
    // The lookup ignores letter case. Bold has rank 3 and Black 4, so Black follows Bold, and
    // Condensed with rank 8 ends the list.
    EXPECT_EQ(styles(sarn::recordsInFamily(inventory, u"SANS"_s)),
              (QStringList{u"Regular"_s, u"Medium"_s, u"Semibold"_s, u"Bold"_s, u"Black"_s,
                           u"Light"_s, u"Thin"_s, u"Italic"_s, u"Condensed"_s}));
    const QList<SarnTypographyFontRecord> serifRecords =
        sarn::recordsInFamily(inventory, u"Serif"_s);
    ASSERT_EQ(serifRecords.size(), 2);
    // The blank style became Regular. "serif a" comes before "Serif B" because case is ignored; by
    // character code the capital S would go first.
    EXPECT_EQ(serifRecords.at(0), (SarnTypographyFontRecord{u"Serif-A"_s, u"serif"_s, u"Regular"_s,
                                                            u"serif a"_s, u"Serif-A"_s}));
    EXPECT_EQ(serifRecords.at(1).key, u"Serif-B"_s);

    EXPECT_TRUE(sarn::containsFamily(inventory, u"ALPHA"_s));
    // Names must match in full, so a prefix does not count.
    EXPECT_FALSE(sarn::containsFamily(inventory, u"Alph"_s));
    EXPECT_TRUE(sarn::recordsInFamily(inventory, u"Mono"_s).isEmpty());
}

TEST(TypographyFontRecord, needsAPostScriptNameAndFallsBackForStyleAndFullName)
{
    // A style that is missing altogether gives no record, whereas a blank one is read as Regular
    // in the inventory test above.
    EXPECT_EQ(sarn::typographyFontRecord({u"Only"_s}, u"F"_s), std::nullopt);
    EXPECT_EQ(sarn::typographyFontRecord({u"  "_s, u"Bold"_s}, u"F"_s), std::nullopt);
    // The PostScript name and the style are trimmed and the family is kept as given. With no full
    // name listed, the PostScript name takes its place.
    EXPECT_EQ(
        sarn::typographyFontRecord({u" Ps-Bold "_s, u" Bold "_s}, u" F "_s),
        (SarnTypographyFontRecord{u"Ps-Bold"_s, u" F "_s, u"Bold"_s, u"Ps-Bold"_s, u"Ps-Bold"_s}));
}

struct AxisCase
{
    const char *name;
    SarnFontAxisDescription description;
    // Empty when the description must be dropped instead of giving an axis.
    std::optional<SarnTypographyAxis> expected;
};

void PrintTo(const AxisCase &row, std::ostream *out)
{
    *out << row.name;
}

class TypographyAxisReading : public testing::TestWithParam<AxisCase>
{};

TEST_P(TypographyAxisReading, followsTheListingRules)
{
    EXPECT_EQ(sarn::typographyAxis(GetParam().description), GetParam().expected);
}

// The default is passed on twice, since a freshly read axis has its current value at the default.
SarnTypographyAxis axis(const QString &tag, const QString &label, double min, double max,
                        double defaultValue, double step)
{
    return {tag, label, min, max, defaultValue, step, defaultValue};
}

// A numeric tag packs four ASCII letters, highest byte first, so 2003265652 reads as wght. For an
// unknown tag the step follows the range: 0.01 for a range of 1, 0.1 for 10 and 1 for 1000. Known
// tags have their own: GRAD steps by 1 over a range of only 2. Limits may be numeric text such as
// "8", but "wide" drops the axis. A missing name falls back to a known label or the tag, while an
// empty one stays empty.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, TypographyAxisReading,
    testing::Values(
        AxisCase{"numericWeightTag",
                 {QVariant::fromValue(quint32(2003265652)), 100.0, 900.0, 400.0, {}},
                 axis(u"wght"_s, u"Weight"_s, 100, 900, 400, 1)},
        AxisCase{"unknownTagSmallRange",
                 {u"ABCD"_s, 0.0, 1.0, 0.5, {}},
                 axis(u"ABCD"_s, u"ABCD"_s, 0, 1, 0.5, 0.01)},
        AxisCase{"unknownTagMiddleRange",
                 {u"ABCD"_s, 0.0, 10.0, 0.0, {}},
                 axis(u"ABCD"_s, u"ABCD"_s, 0, 10, 0, 0.1)},
        AxisCase{"unknownTagWideRange",
                 {u"ABCD"_s, 0.0, 1000.0, 0.0, {}},
                 axis(u"ABCD"_s, u"ABCD"_s, 0, 1000, 0, 1)},
        AxisCase{"emptyRangeIsDropped", {u"wght"_s, 100.0, 100.0, 100.0, {}}, std::nullopt},
        AxisCase{"missingDefaultIsTheMinimum",
                 {u" opsz "_s, u"8"_s, 144.0, {}, u" Size "_s},
                 axis(u"opsz"_s, u"Size"_s, 8, 144, 8, 0.1)},
        AxisCase{"defaultIsNotClamped",
                 {u"slnt"_s, -10.0, 0.0, 5.0, u""_s},
                 axis(u"slnt"_s, u""_s, -10, 0, 5, 0.1)},
        AxisCase{
            "numberName", {u"GRAD"_s, -1.0, 1.0, 0.0, 7}, axis(u"GRAD"_s, u"7"_s, -1, 1, 0, 1)},
        AxisCase{"unreadableMinimumIsDropped", {u"wdth"_s, u"wide"_s, 200.0, {}, {}}, std::nullopt},
        AxisCase{"blankTagIsDropped", {u"  "_s, 0.0, 1.0, 0.0, {}}, std::nullopt},
        AxisCase{"missingMaximumIsDropped", {u"ital"_s, 0.0, {}, 0.0, {}}, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SystemFonts, listsTheInstalledFamiliesSortedWithTheirFacesOffTheGuiThread)
{
    // Waits here until the background load has finished, so the checks below see the complete
    // inventory.
    const SarnTypographyFontInventory inventory = sarn::loadSystemFontsInBackground().result();

    ASSERT_FALSE(inventory.families.isEmpty());
    // Compares in the same manner as the listing is sorted, by language rules and without regard
    // to case; a plain string comparison could reject a correct order.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qsizetype index = 1; index < inventory.families.size(); ++index)
        EXPECT_LE(collator.compare(inventory.families.at(index - 1), inventory.families.at(index)),
                  0);
    ASSERT_FALSE(inventory.records.isEmpty());
    QStringList keys;
    for (const SarnTypographyFontRecord &record : inventory.records) {
        EXPECT_TRUE(inventory.families.contains(record.family)) << record.family.toStdString();
        EXPECT_FALSE(record.postscriptName.isEmpty());
        // Keys must be unique across all families, not just within one, so they are gathered over
        // the whole loop.
        EXPECT_FALSE(keys.contains(record.key)) << record.key.toStdString();
        keys.append(record.key);
    }
    // A static face has no axes; a name that is not installed neither.
    EXPECT_TRUE(sarn::variationAxes(inventory.records.first()).isEmpty() ||
                !sarn::variationAxes(inventory.records.first()).first().tag.isEmpty());
    EXPECT_TRUE(sarn::variationAxes(
                    {u"No-Such-Font"_s, u"X"_s, u"Regular"_s, u"No-Such-Font"_s, u"No-Such-Font"_s})
                    .isEmpty());
}

// The PostScript name of an installed variable font, if any.
std::optional<QString> installedVariableFont()
{
    FcPattern *pattern = FcPatternCreate();
    // Restricts the listing to variable fonts; without it the first font found could be a static
    // one with no axes.
    FcPatternAddBool(pattern, FC_VARIABLE, FcTrue);
    // Asks for the PostScript name alone; the null pointer ends the argument list and must stay
    // last.
    FcObjectSet *properties = FcObjectSetBuild(FC_POSTSCRIPT_NAME, nullptr);
    // A null configuration means the current one. The returned set belongs to the caller.
    FcFontSet *set = FcFontList(nullptr, pattern, properties);
    std::optional<QString> name;
    // Will point into memory owned by the font set, so it must not be freed, and the text has to
    // be copied before the set is destroyed.
    FcChar8 *value = nullptr;
    if (set && set->nfont > 0 &&
        FcPatternGetString(set->fonts[0], FC_POSTSCRIPT_NAME, 0, &value) == FcResultMatch)
        name = QString::fromUtf8(reinterpret_cast<const char *>(value));
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(properties);
    FcPatternDestroy(pattern);
    return name;
}

TEST(SystemFonts, readsTheAxesOfAnInstalledVariableFont)
{
    const std::optional<QString> name = installedVariableFont();
    if (!name)
        GTEST_SKIP() << "no variable font is installed";
    // The family F is made up, so the axes have to be found through the PostScript name.
    const QList<SarnTypographyAxis> axes =
        sarn::variationAxes({*name, u"F"_s, u"Regular"_s, *name, *name});
    ASSERT_FALSE(axes.isEmpty());
    for (const SarnTypographyAxis &read : axes) {
        // OpenType axis tags are four characters long. The checks below mirror the reading rules:
        // an empty range is dropped, the step is positive, and the value starts at the default.
        EXPECT_EQ(read.tag.size(), 4);
        EXPECT_LT(read.min, read.max);
        EXPECT_GT(read.step, 0);
        EXPECT_EQ(read.value, read.defaultValue);
    }
}

} // namespace
