// Every reader of colour text in the editors and the settings reads it by the one rule of
// settings/hexcolortext.h: a text one takes, the others take as the same colour, and a text one
// refuses ("0x1234" and "+12345" among them, which a number parser takes), all refuse.
#include <editor/canvas/hexcolortext.h>
#include <editor/canvas/overlaylayerlist.h>
#include <editor/sidebar/colorpickerdata.h>
#include <settings/hexcolortext.h>
#include <settings/storedpreferences.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace colortextreaders_test {

TEST(ColorTextReaders, everyReaderTakesAndRefusesWhatTheOneRuleDoes)
{
    const QString texts[] = {u"#A1B2C3"_s,   u"a1b2c3"_s, u" #a1b2c3 "_s, u"##00FF7F"_s,
                             u"#A1B2C380"_s, u"0x1234"_s, u"0x123456"_s,  u"+12345"_s,
                             u"12 345"_s,    u"#12345"_s, u"#1234567"_s,  u"ｆｆｆｆｆｆ"_s,
                             u"#0F0"_s,      u"orange"_s, QString()};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<QColor> opaque = sarn::colorFromHexText(text);
        EXPECT_EQ(sarn::colorFromHexString(text), opaque) << "overlay colours";
        EXPECT_EQ(sarn::colorFromPickerHexText(text, false), opaque) << "colour picker";
        EXPECT_EQ(sarn::colorFromPickerHexText(text, true),
                  sarn::colorFromHexText(text, SarnHexAlpha::Taken))
            << "colour picker with opacity";
        EXPECT_EQ(sarn::colorFromNormalizedHex(text), opaque) << "stored colours";
        EXPECT_EQ(sarn::editorBackgroundNormalizedCustomHex(text),
                  sarn::normalizedHexColorText(text))
            << "stored editor background";
        // The stage background's swatch: an unreadable colour shows white.
        SarnStageBackgroundState stage = SarnStageBackgroundState::defaultState();
        stage.color = text;
        stage.opacity = 1;
        EXPECT_EQ(sarn::stageBackgroundSwatchColor(stage).rgba(),
                  opaque.value_or(QColor(Qt::white)).rgba())
            << "stage background";
    }
}

} // namespace colortextreaders_test
