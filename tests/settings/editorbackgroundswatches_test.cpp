// The editor background strip's swatches and the text a picked custom colour is stored as.
#include "settings/editorbackgroundswatches.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace editorbackgroundswatches_test {

// The returned swatches are split into parallel lists, so a wrong order, fill or mark fails with
// the whole list shown.
TEST(EditorBackgroundSwatches, showEachModeInOrderWithItsColourAndMarks)
{
    const struct
    {
        const char *name;
        QString customHex;
        bool isDark;
        QStringList fills; // "" for the split default swatch
        QList<bool> light;
    } rows[] = {
        {"a light window, a light custom grey",
         u"#949494"_s,
         false,
         {u""_s, u"#ffffff"_s, u"#000000"_s, u"#73757a"_s, u"#949494"_s},
         {true, true, false, false, true}},
        {"a dark window, a custom text that is no colour",
         u"12 456"_s,
         true,
         {u""_s, u"#ffffff"_s, u"#000000"_s, u"#73757a"_s, u"#ff2304"_s},
         {false, true, false, false, false}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The blank inside 12 456 makes it unreadable, so the second row's custom swatch falls
        // back to #ff2304 and counts as dark.
        const QList<SarnEditorBackgroundSwatch> swatches =
            sarn::editorBackgroundSwatches(row.customHex, row.isDark);
        QStringList raw;
        QStringList fills;
        QList<bool> light;
        for (const SarnEditorBackgroundSwatch &swatch : swatches) {
            raw << swatch.rawValue;
            // QColor::name() gives lower-case #rrggbb; a swatch without a fill adds a null
            // QString, which compares equal to the row's empty text.
            fills << (swatch.fill ? swatch.fill->name() : QString());
            light << swatch.isLight;
        }
        EXPECT_EQ(raw, (QStringList{u"default"_s, u"white"_s, u"black"_s, u"gray"_s, u"custom"_s}));
        EXPECT_EQ(fills, row.fills);
        EXPECT_EQ(light, row.light);
        // value(3) returns a default-constructed swatch if the list is too short, so a wrong count
        // fails without reading out of bounds.
        EXPECT_EQ(swatches.value(3).title, u"Gray"_s);
    }
}

TEST(EditorBackgroundSwatches, storeAPickedColourAsSixUpperCaseDigits)
{
    // A red of 127.5 rounds up to 128, hexadecimal 80; an invalid QColor gives no text.
    const struct
    {
        const char *name;
        QColor color;
        std::optional<QString> text;
    } rows[] = {
        {"pure red", QColor(255, 0, 0), u"#FF0000"_s},
        {"a half step rounds up", QColor::fromRgbF(127.5f / 255.f, 0.f, 1.f), u"#8000FF"_s},
        {"another colour space", QColor::fromHsv(120, 255, 255), u"#00FF00"_s},
        {"no colour", QColor(), std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sarn::editorBackgroundHexText(row.color), row.text);
    }
    // Three digits are not widened to six: the fallback colour comes back.
    EXPECT_EQ(sarn::editorBackgroundCustomColor(u"#abc"_s), QColor(0xff, 0x23, 0x04));
    EXPECT_EQ(sarn::editorBackgroundCustomColor(u" 00ff00\n"_s), QColor(0, 0xff, 0));
}

} // namespace editorbackgroundswatches_test
