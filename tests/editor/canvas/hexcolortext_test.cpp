// Stored colour texts read as colours: six hexadecimal digits, any number of "#" and blanks around.
#include <editor/canvas/hexcolortext.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(HexColorText, readsSixDigitsIgnoringBlanksAroundAndNumberSigns)
{
    const struct
    {
        QString text;
        std::optional<QColor> color;
    } rows[] = {
        {u"  #00ff7f\n"_s, QColor(0, 255, 127)},
        {u"00FF7F"_s, QColor(0, 255, 127)},
        {u"##00FF7F"_s, QColor(0, 255, 127)},
        {u"#80#8080"_s, QColor(128, 128, 128)},
        {u"#0F0"_s, std::nullopt},
        {u"#00FF7F80"_s, std::nullopt},
        {u"#00FF7G"_s, std::nullopt},
        {u"#00 FF7F"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const std::optional<QColor> color = sarn::colorFromHexString(row.text);
        ASSERT_EQ(color.has_value(), row.color.has_value());
        if (!color)
            continue;
        EXPECT_EQ(color->rgba(), row.color->rgba());
        EXPECT_EQ(color->alphaF(), 1);
    }
    // Each channel is its byte over 255, exactly.
    EXPECT_EQ(sarn::colorFromHexString(u"#00FF7F"_s)->blueF(), float(127.0 / 255.0));
}

} // namespace
