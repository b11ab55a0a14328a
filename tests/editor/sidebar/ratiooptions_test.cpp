/*
 * Checks that the preset ratios keep their exact labels, ids and order, and that a stored ratio
 * string becomes the text shown for it.
 */
#include "support/jsonfixtures.h"

#include <editor/sidebar/ratiooptions.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sarn::test::qs;

TEST(AspectRatioOption, presetsAreTheNineFixedRatiosInOrder)
{
    // An option's id is checked against its value, so A3 is known by 297/420 and not by its label.
    const QList<SarnAspectRatioOption> expected{
        {u"Free"_s, u"free"_s}, {u"1:1"_s, u"1/1"_s},   {u"4:3"_s, u"4/3"_s},
        {u"3:4"_s, u"3/4"_s},   {u"16:9"_s, u"16/9"_s}, {u"9:16"_s, u"9/16"_s},
        {u"5:4"_s, u"5/4"_s},   {u"4:5"_s, u"4/5"_s},   {u"A3"_s, u"297/420"_s},
    };
    ASSERT_EQ(SarnAspectRatioOption::presets().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(SarnAspectRatioOption::presets().at(i).label, expected.at(i).label) << i;
        EXPECT_EQ(SarnAspectRatioOption::presets().at(i).id(), expected.at(i).value) << i;
    }
}

TEST(AspectRatioOption, displayLabelNamesPresetsAndShowsOtherRatiosWithColons)
{
    // Ratios are matched as text, not by value: 1920/1080 shows as 1920:1080, not 16:9. Outer
    // white space is trimmed but inner spaces stay, and an unknown word such as A4 comes back in
    // lower case.
    const struct
    {
        const char *ratio;
        const char *label;
    } cases[] = {
        {"16/9", "16:9"},
        {"16:9", "16:9"},
        {" 16:9\n", "16:9"},
        {"16 : 9", "16 : 9"},
        {"Free", "Free"},
        {"FREE", "Free"},
        {"", "Free"},
        {" \t", "Free"},
        {"A3", "A3"},
        {"297/420", "A3"},
        {"297:420", "A3"},
        {"2.39/1", "2.39:1"},
        {"1920/1080", "1920:1080"},
        {"A4", "a4"},
        {"9:16", "9:16"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SarnAspectRatioOption::displayLabel(qs(c.ratio)), qs(c.label)) << c.ratio;
}
