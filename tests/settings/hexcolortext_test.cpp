// Colour texts read by the one rule every caller shares: six ASCII hexadecimal digits, or eight
// with opacity where the caller takes it; blanks around and number signs ignored, nothing a number
// parser would also take.
#include <settings/hexcolortext.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace hexcolortext_test {

TEST(HexColorText, readsSixDigitsOrEightWithOpacityAndNothingANumberParserWouldAlsoTake)
{
    const QColor a1b2c3(0xA1, 0xB2, 0xC3);
    const struct
    {
        const char *name;
        QString text;
        std::optional<QColor> opaque;    // alpha refused
        std::optional<QColor> withAlpha; // alpha taken
    } cases[] = {
        {"upper case", u"#A1B2C3"_s, a1b2c3, a1b2c3},
        {"lower case without a sign", u"a1b2c3"_s, a1b2c3, a1b2c3},
        {"blanks around", u" #a1b2c3 "_s, a1b2c3, a1b2c3},
        {"tabs and line breaks around", u"\t#a1b2c3\n"_s, a1b2c3, a1b2c3},
        {"number signs anywhere", u"##A1#B2C3"_s, a1b2c3, a1b2c3},
        {"an opacity pair", u"#A1B2C380"_s, std::nullopt, QColor(0xA1, 0xB2, 0xC3, 0x80)},
        {"a C prefix", u"0x1234"_s, std::nullopt, std::nullopt},
        {"a C prefix on eight", u"0x123456"_s, std::nullopt, std::nullopt},
        {"a plus sign", u"+12345"_s, std::nullopt, std::nullopt},
        {"a minus sign on eight", u"-1234567"_s, std::nullopt, std::nullopt},
        {"a blank inside", u"12 345"_s, std::nullopt, std::nullopt},
        {"five digits", u"#12345"_s, std::nullopt, std::nullopt},
        {"seven digits", u"#1234567"_s, std::nullopt, std::nullopt},
        {"nine digits", u"#123456789"_s, std::nullopt, std::nullopt},
        {"three digits", u"#0F0"_s, std::nullopt, std::nullopt},
        {"full-width letters", u"ｆｆｆｆｆｆ"_s, std::nullopt, std::nullopt},
        {"full-width digits", u"１２３４５６"_s, std::nullopt, std::nullopt},
        {"not hexadecimal", u"#00FF7G"_s, std::nullopt, std::nullopt},
        {"a colour name", u"orange"_s, std::nullopt, std::nullopt},
        {"only a sign", u"#"_s, std::nullopt, std::nullopt},
        {"nothing", QString(), std::nullopt, std::nullopt},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(sarn::colorFromHexText(row.text), row.opaque) << row.name;
        EXPECT_EQ(sarn::colorFromHexText(row.text, SarnHexAlpha::Taken), row.withAlpha) << row.name;
        const std::optional<QString> normalized = sarn::normalizedHexColorText(row.text);
        EXPECT_EQ(normalized.has_value(), row.opaque.has_value()) << row.name;
        if (normalized && row.opaque) {
            EXPECT_EQ(*normalized, row.opaque->name(QColor::HexRgb).toUpper()) << row.name;
        }
    }
    // Eight bits a channel: 7F reads back as exactly 127/255.
    EXPECT_EQ(sarn::colorFromHexText(u"#00FF7F"_s)->blueF(), float(127.0 / 255.0));
}

} // namespace hexcolortext_test
