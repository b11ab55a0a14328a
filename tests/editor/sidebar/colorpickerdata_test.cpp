// The colour picker's arithmetic: hex texts with and without opacity, the round trip through
// hue, saturation and brightness, and the marks a grey or black keeps.
#include <editor/sidebar/colorpickerdata.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct HexCase
{
    const char *name;
    QColor color;
    std::optional<QString> rgb;
    std::optional<QString> rgba;
};

TEST(ColorPickerHex, writesUpperCasePairsRoundedHalfAwayFromZero)
{
    // The "half" row is the rounding case: 0.5 of 255 is 127.5, which is written as 80, or 128. An
    // invalid colour gives no text at all in either form, not a black one.
    const HexCase cases[] = {
        {"red", QColor(255, 0, 0), u"#FF0000"_s, u"#FF0000FF"_s},
        {"half", QColor::fromRgbF(0.5f, 0.5f, 0.5f), u"#808080"_s, u"#808080FF"_s},
        {"translucentDropsItsOpacity", QColor(0, 255, 127, 128), u"#00FF7F"_s, u"#00FF7F80"_s},
        {"invalid", QColor(), std::nullopt, std::nullopt},
    };
    for (const HexCase &row : cases) {
        EXPECT_EQ(sarn::hexColorString(row.color), row.rgb) << row.name;
        EXPECT_EQ(sarn::hexColorStringWithAlpha(row.color), row.rgba) << row.name;
    }
    // The three components of a grey must be exactly equal, so they are compared without a
    // tolerance.
    const std::optional<SarnRGBAComponents> grey = sarn::sRGBComponents(QColor(128, 128, 128));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->red, grey->green);
    EXPECT_EQ(grey->green, grey->blue);
}

TEST(ColorPickerHex, picksAColourAndBackToTheSameText)
{
    const QString texts[] = {u"#FF0000"_s, u"#336699"_s, u"#00FF7F"_s, u"#808080"_s,
                             u"#000000"_s, u"#FFFFFF"_s, u"#010203"_s, u"#FEDCBA"_s};
    for (const QString &text : texts) {
        const std::optional<QColor> color = sarn::colorFromPickerHexText(text, false);
        ASSERT_TRUE(color) << text.toStdString();
        // There is no earlier picker state to fall back on here. The greys, black and white in the
        // list have no hue of their own and must still come back as the same text.
        const SarnPickerHSV hsv = sarn::pickerHSVFromColor(*color, {});
        EXPECT_EQ(sarn::hexColorString(sarn::colorFromPickerHSV(hsv)), text) << text.toStdString();
    }
    // The opacity pair 80 has to pass through the picker's fourth component and come out
    // unchanged.
    const std::optional<QColor> translucent = sarn::colorFromPickerHexText(u"#33669980"_s, true);
    ASSERT_TRUE(translucent);
    EXPECT_EQ(sarn::hexColorStringWithAlpha(
                  sarn::colorFromPickerHSV(sarn::pickerHSVFromColor(*translucent, {}))),
              u"#33669980"_s);
    // A full turn of the hue strip is red again.
    EXPECT_EQ(sarn::hexColorString(sarn::colorFromPickerHSV({1, 1, 1, 1})), u"#FF0000"_s);
}

TEST(ColorPickerHSV, greysKeepTheHueAndBlackKeepsTheSaturationToo)
{
    // None of these values is one that the colours below would give by themselves, so a kept
    // component can be told from a computed one.
    const SarnPickerHSV previous{0.6, 0.7, 0.8, 1};

    const SarnPickerHSV grey = sarn::pickerHSVFromColor(QColor(128, 128, 128), previous);
    EXPECT_DOUBLE_EQ(grey.hue, 0.6);
    EXPECT_DOUBLE_EQ(grey.saturation, 0);
    // The tolerance leaves room for the precision in which QColor stores its channels; the value
    // is about 0.502.
    EXPECT_NEAR(grey.brightness, 128.0 / 255, 1e-4);

    // At brightness 0 every hue and saturation gives the same black, so both come from the
    // previous state. A grey has a real saturation of 0 and keeps only the hue.
    const SarnPickerHSV black = sarn::pickerHSVFromColor(QColor(0, 0, 0), previous);
    EXPECT_DOUBLE_EQ(black.hue, 0.6);
    EXPECT_DOUBLE_EQ(black.saturation, 0.7);
    EXPECT_DOUBLE_EQ(black.brightness, 0);

    // Red's hue is a real 0 and must not be mistaken for a missing one and replaced by 0.6.
    const SarnPickerHSV red = sarn::pickerHSVFromColor(QColor(255, 0, 0), previous);
    EXPECT_DOUBLE_EQ(red.hue, 0);
    EXPECT_DOUBLE_EQ(red.saturation, 1);
    EXPECT_DOUBLE_EQ(red.brightness, 1);
}

struct HexTextCase
{
    const char *name;
    QString text;
    // False admits six digits only; true admits six or eight.
    bool allowsAlpha;
    std::optional<QColor> color;
};

TEST(ColorPickerHex, fieldTakesSixDigitsOrEightWithOpacity)
{
    // "+1234567" and "1234 678" are both eight characters long, so a check of the length alone
    // would let them through; each character has to be a hex digit. Blanks are dropped at the ends
    // but not inside the text.
    const HexTextCase cases[] = {
        {"lowerCase", u"ff0000"_s, false, QColor(255, 0, 0)},
        {"blanksAndHash", u" #00FF7F \n"_s, false, QColor(0, 255, 127)},
        {"threeDigits", u"#F00"_s, false, std::nullopt},
        {"opacityPair", u"#FF000080"_s, true, QColor(255, 0, 0, 128)},
        {"opacityPairWithoutAlpha", u"#FF000080"_s, false, std::nullopt},
        {"sixDigitsWithAlpha", u"#FF0000"_s, true, QColor(255, 0, 0)},
        {"notHex", u"#GG000000"_s, true, std::nullopt},
        {"sign", u"+1234567"_s, true, std::nullopt},
        {"innerBlank", u"1234 678"_s, true, std::nullopt},
        {"empty", u""_s, true, std::nullopt},
    };
    for (const HexTextCase &row : cases)
        EXPECT_EQ(sarn::colorFromPickerHexText(row.text, row.allowsAlpha), row.color) << row.name;
}

} // namespace
