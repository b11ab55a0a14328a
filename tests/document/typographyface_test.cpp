/*
 * Tests the font faces and variation axes of the typography settings and the CSS texts made from
 * them. Face tests go from the built-in lists to deriving weight, style and stretch from a face
 * name. Axis tests read JSON objects and then push arbitrary numbers through the clamp and snap
 * rule that keeps a value finite, in range and on its grid. The last two tests check the finished
 * CSS: the variation settings of a list of axes and a quoted font family stack. Helpers build
 * short axes and print values when a comparison fails.
 */
#include <document/jsontext.h>
#include <document/typographyface.h>
#include <document/typographystate.h>

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

// Both printers stand outside the test namespace because GoogleTest finds PrintTo through the
// namespace of the printed type, and these types are global.
void PrintTo(const SarnTypographyAxis &axis, std::ostream *out)
{
    PrintTo(QJsonValue(axis.dictionary()), out);
}

void PrintTo(const SarnTypographyFaceCSS &css, std::ostream *out)
{
    *out << css.fontWeight.toStdString() << '/' << css.fontStyle.toStdString() << '/'
         << css.fontStretch.toStdString();
}

namespace typographyface_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Reduces faces to their keys, so a table row can state a whole list, order included, in a few
// texts.
QStringList keysOf(const QList<SarnTypographyFace> &faces)
{
    QStringList keys;
    for (const auto &face : faces)
        keys.append(face.key);
    return keys;
}

// Makes an axis whose label equals its tag and whose default equals min. The value is not
// constrained here, so the default 0 may lie outside the range, as in axis("wght", 100, 900, 50).
SarnTypographyAxis axis(const char *tag, double min, double max, double step, double value = 0)
{
    // The fields run tag, label, min, max, default, step, value, which is why min is passed twice.
    return {text(tag), text(tag), min, max, min, step, value};
}

TEST(TypographyFace, standardFacesRunFromThinToBlackWithNormalStyleAndStretch)
{
    const char *labels[] = {"Thin",      "Extra Light", "Light",      "Regular", "Medium",
                            "Semi Bold", "Bold",        "Extra Bold", "Black"};
    const auto &faces = SarnTypographyFace::standardWeightFaces();
    ASSERT_EQ(faces.size(), 9);
    for (int i = 0; i < 9; ++i) {
        // The key is also the CSS weight: index 3 gives "400", labelled Regular.
        const QString key = QString::number((i + 1) * 100);
        EXPECT_EQ(faces[i],
                  (SarnTypographyFace{key, text(labels[i]), key, u"normal"_s, u"normal"_s}))
            << i;
    }
}

// Only the trimmed, lower-cased name is compared, with no partial matches. "Helvetica Neue"
// therefore lacks the 300 face that "Helvetica" has, and an unknown or empty family gets 400 and
// 700.
TEST(TypographyFace, builtInFacesLookUpTheTrimmedLowerCasedFamilyExactly)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"Arial", {u"400"_s, u"700"_s}},
        {"Helvetica", {u"300"_s, u"400"_s, u"700"_s}},
        {"MONACO", {u"400"_s}},
        {"Impact", {u"400"_s}},
        {"  Times New Roman \n", {u"400"_s, u"700"_s}},
        {"\tcourier new", {u"400"_s, u"700"_s}},
        // Not in the table: Regular and Bold.
        {"Times", {u"400"_s, u"700"_s}},
        {"Helvetica Neue", {u"400"_s, u"700"_s}},
        {"", {u"400"_s, u"700"_s}},
    };
    for (const auto &[family, keys] : cases)
        EXPECT_EQ(keysOf(SarnTypographyFace::builtInFaces(text(family))), keys) << family;

    const auto helvetica = SarnTypographyFace::builtInFaces(u"helvetica"_s);
    ASSERT_EQ(helvetica.size(), 3);
    // Index 2 of the standard list is weight 300, so a built-in face has to equal the standard one
    // in every field, not just in its key.
    EXPECT_EQ(helvetica[0], SarnTypographyFace::standardWeightFaces()[2]);
    EXPECT_EQ(helvetica[0].label, u"Light");
}

TEST(TypographyFace, dictionaryHoldsOnlyTheCssFieldsTheFaceStates)
{
    const SarnTypographyFace full{u"700"_s, u"Bold"_s, u"700"_s, u"italic"_s, u"condensed"_s};
    EXPECT_EQ(QJsonValue(full.dictionary()),
              QJsonValue(QJsonObject{{u"key"_s, u"700"_s},
                                     {u"label"_s, u"Bold"_s},
                                     {u"fontWeight"_s, u"700"_s},
                                     {u"fontStyle"_s, u"italic"_s},
                                     {u"fontStretch"_s, u"condensed"_s}}));

    // An unset field is left out, but an empty text counts as stated and is written as "".
    const SarnTypographyFace bare{u"wide-ish"_s, u"Wide-ish"_s, std::nullopt, u""_s, std::nullopt};
    EXPECT_EQ(QJsonValue(bare.dictionary()), QJsonValue(QJsonObject{{u"key"_s, u"wide-ish"_s},
                                                                    {u"label"_s, u"Wide-ish"_s},
                                                                    {u"fontStyle"_s, u""_s}}));
}

// Weight, style and stretch are found independently, and where several words fit, the rows fix the
// order. "Extra Light" gives 200 although it holds "Light", "Extra Black" gives 800 rather than
// 900, italic beats oblique and condensed beats expanded. "SemiExtended Italic" takes 600 from
// "Semi" and expanded from the rest. A name without a known word gives 400, normal, normal.
TEST(TypographyFaceCSS, derivesWeightStyleAndStretchFromTheWordsOfTheName)
{
    struct Case
    {
        const char *name;
        const char *weight;
        const char *style;
        const char *stretch;
    };
    const Case cases[] = {
        {"Thin", "100", "normal", "normal"},
        {"Hairline Italic", "100", "italic", "normal"},
        {"ExtraLight", "200", "normal", "normal"},
        {"Ultra  Light", "200", "normal", "normal"},
        {"Extra\u00a0Light", "200", "normal", "normal"}, // any Unicode space
        {"Light", "300", "normal", "normal"},
        {"Semi Light", "300", "normal", "normal"},
        {"SemiLight", "600", "normal", "normal"}, // no word boundary before "light"
        {"Lightweight", "400", "normal", "normal"},
        {"\u00c9light", "400", "normal", "normal"}, // a letter of any script joins the word
        {"Medium Oblique", "500", "oblique", "normal"},
        {"Semi Bold", "600", "normal", "normal"},
        {"DemiBold", "600", "normal", "normal"},
        {"BOLD", "700", "normal", "normal"},
        {"Bold Italic Oblique", "700", "italic", "normal"},
        {"Extra Bold Italic", "800", "italic", "normal"},
        {"UltraBold", "800", "normal", "normal"},
        {"Heavy", "800", "normal", "normal"},
        {"Extra Black", "800", "normal", "normal"},
        {"Condensed Black", "900", "normal", "condensed"},
        {"Narrow", "400", "normal", "condensed"},
        {"Compressed Wide", "400", "normal", "condensed"},
        {"Expanded", "400", "normal", "expanded"},
        {"SemiExtended Italic", "600", "italic", "expanded"},
        {"Wide", "400", "normal", "expanded"},
        {"Book", "400", "normal", "normal"},
        {"", "400", "normal", "normal"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SarnTypographyFaceCSS::fromFaceName(text(c.name)),
                  (SarnTypographyFaceCSS{text(c.weight), text(c.style), text(c.stretch)}))
            << c.name;
    }
}

// Each field is settled by itself: a weight of 650 stands while the name "Bold Italic Expanded"
// still supplies style and stretch.
TEST(TypographyFaceCSS, fromFaceLetsTheFacesOwnFieldsWinOverItsName)
{
    const SarnTypographyFace weightOnly{u"650"_s, u"Custom"_s, u"650"_s, std::nullopt,
                                        std::nullopt};
    // Its label would give 300, italic and condensed. With the name "Bold" none of that may leak
    // in, so the result is 700, normal, normal.
    const SarnTypographyFace unstated{u"x"_s, u"Light Condensed Italic"_s, std::nullopt,
                                      std::nullopt, std::nullopt};
    const SarnTypographyFace complete{u"900"_s, u"Black"_s, u"900"_s, u"normal"_s, u"normal"_s};
    struct Case
    {
        std::optional<SarnTypographyFace> face;
        const char *name;
        SarnTypographyFaceCSS expected;
    };
    const Case cases[] = {
        {weightOnly, "Bold Italic Expanded", {u"650"_s, u"italic"_s, u"expanded"_s}},
        // The label stands in only for an empty name.
        {unstated, "", {u"300"_s, u"italic"_s, u"condensed"_s}},
        {unstated, "Bold", {u"700"_s, u"normal"_s, u"normal"_s}},
        {complete, "Thin Italic Narrow", {u"900"_s, u"normal"_s, u"normal"_s}},
        {std::nullopt, "Medium", {u"500"_s, u"normal"_s, u"normal"_s}},
        {std::nullopt, "", {u"400"_s, u"normal"_s, u"normal"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SarnTypographyFaceCSS::fromFace(c.face, text(c.name)), c.expected) << c.name;
}

// Reading picks the first usable key for each field, then clamps and snaps the value. With min 100
// and step 50, 420 is 6.4 steps up and becomes 400, while 425 is 6.5 steps and becomes 450. In the
// "wdth" row "narrow" is no number, so "minimum" gives 75; the value comes from the default 130
// and is clamped to 125, though the default itself stays 130.
TEST(TypographyAxis, readsAnAxisObjectClampingAndSnappingItsValue)
{
    struct Case
    {
        const char *json;
        // Saved values by tag; entries for other tags have no effect on the axis being read.
        QMap<QString, double> saved;
        // Empty when the object must yield no axis at all.
        std::optional<SarnTypographyAxis> expected;
    };
    const Case cases[] = {
        {R"({"tag":"wght","min":100,"max":900,"step":1,"value":1000})",
         {},
         SarnTypographyAxis{u"wght"_s, u"wght"_s, 100, 900, 100, 1, 900}},
        {R"({"tag":"wght","min":100,"max":900,"step":50,"value":420})",
         {},
         SarnTypographyAxis{u"wght"_s, u"wght"_s, 100, 900, 100, 50, 400}},
        {R"({"tag":"wght","min":100,"max":900,"step":50,"value":425})", // halves away from zero
         {},
         SarnTypographyAxis{u"wght"_s, u"wght"_s, 100, 900, 100, 50, 450}},
        // Without a range: 0 to 1 with step 1, so the value snaps to an end.
        {R"({"tag":"ital","value":0.6})",
         {},
         SarnTypographyAxis{u"ital"_s, u"ital"_s, 0, 1, 0, 1, 1}},
        {R"({"tag":"ital","value":0.4})",
         {},
         SarnTypographyAxis{u"ital"_s, u"ital"_s, 0, 1, 0, 1, 0}},
        // Alternative keys, numbers as texts, a label, continuous steps; the default stays as
        // given.
        {R"({"tag":" wdth ","label":"Width","min":"narrow","minimum":"75","maximum":125,
             "default":"130","step":0})",
         {},
         SarnTypographyAxis{u"wdth"_s, u"Width"_s, 75, 125, 130, 0, 125}},
        {R"({"tag":"opsz","min":8,"max":144,"step":-1,"value":"12.3"})",
         {},
         SarnTypographyAxis{u"opsz"_s, u"opsz"_s, 8, 144, 8, -1, 12.3}},
        {R"({"tag":"slnt","min":-15,"max":0,"defaultValue":-3,"default":-9})",
         {},
         SarnTypographyAxis{u"slnt"_s, u"slnt"_s, -15, 0, -3, 1, -3}},
        // A saved value wins over the object's own and is clamped and snapped too.
        {R"({"tag":"wdth","min":75,"max":125,"step":0.5,"value":90})",
         {{u"wdth"_s, 87.4}, {u"wght"_s, 300}},
         SarnTypographyAxis{u"wdth"_s, u"wdth"_s, 75, 125, 75, 0.5, 87.5}},
        {R"({"tag":"wdth","min":75,"max":125,"step":0.5,"value":90})",
         {{u"wdth"_s, 500}},
         SarnTypographyAxis{u"wdth"_s, u"wdth"_s, 75, 125, 75, 0.5, 125}},
        {R"({"tag":"wdth","min":75,"max":125,"value":90})",
         {{u"wght"_s, 300}},
         SarnTypographyAxis{u"wdth"_s, u"wdth"_s, 75, 125, 75, 1, 90}},
        // An inverted range holds its upper end.
        {R"({"tag":"XTRA","min":10,"max":5,"value":7})",
         {},
         SarnTypographyAxis{u"XTRA"_s, u"XTRA"_s, 10, 5, 10, 1, 5}},
        {R"({"tag":"XTRA","min":10,"max":5,"step":0.3})",
         {},
         SarnTypographyAxis{u"XTRA"_s, u"XTRA"_s, 10, 5, 10, 0.3, 5}},
        // No usable tag: no axis.
        {R"({"min":100,"max":900})", {}, std::nullopt},
        {R"({"tag":"","min":100,"max":900})", {}, std::nullopt},
        {R"({"tag":"   "})", {}, std::nullopt},
        {R"({"tag":null})", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        const QJsonValue object = sarn::parseJson(text(c.json));
        // Stops at a table literal that does not parse to an object; otherwise a typing slip in a
        // row that expects no axis would pass unnoticed.
        ASSERT_TRUE(object.isObject()) << c.json;
        EXPECT_EQ(SarnTypographyAxis::fromObject(object, c.saved), c.expected) << c.json;
    }

    // An array holding a valid axis object is turned down as well: fromObject does not look inside
    // it.
    const QJsonValue notObjects[] = {QJsonValue(), QJsonValue(u"wght"_s), QJsonValue(400),
                                     QJsonArray{QJsonObject{{u"tag"_s, u"wght"_s}}}};
    for (const auto &value : notObjects)
        EXPECT_EQ(SarnTypographyAxis::fromObject(value, {}), std::nullopt)
            << testing::PrintToString(value);
}

// The value is clamped, rounded to the nearest step counted from min, then kept from passing max.
// For 0 to 10 with step 4, 9 is 2.25 steps and gives 8, while 10 is 2.5 steps, rounds to 12 and is
// cut to 10. From -10, the value -8 is half a step up and gives -6. NaN ends at min, or at max
// when the range is inverted.
TEST(TypographyAxis, withValueKeepsTheValueInRangeAndOnTheGridForAnyNumber)
{
    struct Case
    {
        SarnTypographyAxis axis;
        double requested;
        double expected;
    };
    const Case cases[] = {
        {axis("wght", 0, 10, 4), 9, 8},
        {axis("wght", 0, 10, 4), 10, 10},   // the next grid point passes max
        {axis("wght", 0, 10, 3), 10, 9},    // max is not on the grid and rounds down to it
        {axis("wght", -10, 10, 4), -8, -6}, // halves count from min
        {axis("wght", 100, 900, 0), 432.1, 432.1},
        {axis("wght", 100, 900, 50), kNaN, 100},
        {axis("wght", 100, 900, 0), kNaN, 100},
        {axis("wght", 100, 900, 50), -kInf, 100},
        {axis("wght", 100, 900, 50), kInf, 900},
        {axis("wght", 10, 5, 0), kNaN, 5},
        {axis("wght", 10, 5, 0), 7, 5},
        {axis("wght", 10, 5, 2), 100, 5},
        // Grids too fine to count in a double fall back to the clamped value.
        {axis("wght", 0, 1e300, 1e-320), 3e299, 3e299},
        {axis("wght", -1e308, 1e308, 1e-300), 1e308, 1e308},
        {axis("wght", 0, 1.7e308, 1e308), 1.6e308, 1.7e308}, // the grid point overflows
        // A step coarser than the range snaps to an end.
        {axis("wght", 0, 1, 1.5), 0.8, 1},
        {axis("wght", 0, 1, 1.5), 0.7, 0},
        {axis("wght", 0, 1, kInf), 0.7, 0},
    };
    for (const auto &c : cases) {
        const SarnTypographyAxis before = c.axis;
        // withValue returns a changed copy, so the axis it is called on has to stay as it was; the
        // last check of the loop covers that.
        const SarnTypographyAxis after = c.axis.withValue(c.requested);
        EXPECT_EQ(after.value, c.expected) << c.axis.min << ".." << c.axis.max << " step "
                                           << c.axis.step << " requested " << c.requested;
        // JSON and CSS have no form for NaN or infinity, so even a range near the limit of double
        // must end in a finite value.
        EXPECT_TRUE(std::isfinite(after.value));
        EXPECT_EQ(after.value, c.axis.constrainedValue(c.requested));
        SarnTypographyAxis rest = after;
        // Putting the old value back must restore full equality, which shows that no other field
        // was touched.
        rest.value = before.value;
        EXPECT_EQ(rest, before);
        EXPECT_EQ(c.axis, before);
    }
}

// The default goes out as "defaultValue", the key that reading prefers to "default" in the "slnt"
// row above, so a written axis keeps its default when read again.
TEST(TypographyAxis, dictionaryWritesEveryFieldWithNumbersAsNumbers)
{
    const SarnTypographyAxis wdth{u"wdth"_s, u"Width"_s, 75, 125, 100, 0.5, 87.5};
    EXPECT_EQ(QJsonValue(wdth.dictionary()), QJsonValue(QJsonObject{{u"tag"_s, u"wdth"_s},
                                                                    {u"label"_s, u"Width"_s},
                                                                    {u"min"_s, 75},
                                                                    {u"max"_s, 125},
                                                                    {u"defaultValue"_s, 100},
                                                                    {u"step"_s, 0.5},
                                                                    {u"value"_s, 87.5}}));
}

// Whole values are written without decimals and others with two, so -7.456 becomes -7.46. Single
// quotes are dropped from a tag, since they would end the quoted CSS string early. No axes at all
// gives "normal".
TEST(TypographyState, fontVariationSettingsQuotesTagsAndWritesControlNumbers)
{
    const std::pair<QList<SarnTypographyAxis>, const char *> cases[] = {
        {{}, "normal"},
        {{axis("wght", 100, 900, 1, 650), axis("wdth", 75, 125, 0, 87.5)},
         "'wght' 650, 'wdth' 87.50"},
        {{axis("'wg'ht'", 100, 900, 1, 400)}, "'wght' 400"},
        {{axis("slnt", -15, 0, 0, -7.456), axis("ital", 0, 1, 1, 0)}, "'slnt' -7.46, 'ital' 0"},
        // Whole values beyond 64-bit integers keep the two-decimal form, still a CSS number.
        {{axis("XTRA", 0, 1e21, 0, 1e20)}, "'XTRA' 100000000000000000000.00"},
    };
    for (const auto &[axes, expected] : cases)
        EXPECT_EQ(SarnTypographyState::fontVariationSettings(axes), text(expected)) << expected;
}

TEST(CssFontFamilyStack, quotesNamesThatAreNotPlainWordsAndAppendsTheFallback)
{
    // Each row holds family, fallback and expected stack. Both inputs are trimmed, and a blank
    // fallback becomes serif. Letters and hyphens alone stay bare, as in sans-serif, while a
    // space, a digit or an accented letter brings quotes. A family with a comma is a finished list
    // and gets no fallback appended.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"", "monospace", "monospace"},
        {" \n", "  ", "serif"},
        {"Georgia", "serif", "Georgia, serif"},
        {"  sans-serif\t", " monospace ", "sans-serif, monospace"},
        {"Georgia", "", "Georgia, serif"},
        {"Times New Roman", "serif", R"("Times New Roman", serif)"},
        {"Roboto2", "sans-serif", R"("Roboto2", sans-serif)"},
        {"\u00c9toile", "serif", "\"\u00c9toile\", serif"},
        {R"(My "Odd" Font)", "cursive", R"("My \"Odd\" Font", cursive)"},
        {R"(Back\slash)", "serif", R"("Back\slash", serif)"},
        // Already a list, or already quoted: taken as written.
        {"Inter, Arial, sans-serif", "serif", "Inter, Arial, sans-serif"},
        {" 'My Font' ", "serif", "'My Font', serif"},
        {R"("My Font)", "serif", R"("My Font, serif)"},
    };
    for (const auto &[family, fallback, expected] : cases) {
        EXPECT_EQ(sarn::cssFontFamilyStack(text(family), text(fallback)), text(expected))
            << family << " | " << fallback;
    }
}

} // namespace typographyface_test
