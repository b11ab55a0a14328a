// The selected overlay as the options panel reads it: found by id and kind, every value read
// leniently, defaulted and clamped, its faces and axes, and the corner radius that fits it.
#include "support/jsonfixtures.h"

#include <editor/canvas/overlayselection.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sarn::test::rootOf;

namespace {

// A state with one overlay of the kind holding the given keys; its id is "sel".
SarnOverlayState stateWith(const char *kind, const QString &keys)
{
    // The keys are joined behind a comma only when there are some, since a trailing comma would
    // make the JSON invalid. Each item carries both a dataUrl and a text, so one template serves
    // all three kinds.
    const QString item = u"{\"id\": \"sel\", \"dataUrl\": \"data:,\", \"text\": \"Hi\""_s +
                         (keys.isEmpty() ? QString() : u", "_s + keys) + u'}';
    const QLatin1StringView name(kind);
    // A kind other than image or text lands in the instance list, so a misspelt kind in a row
    // builds an instance instead of failing here.
    const QString list = name == u"image"  ? u"imageOverlays"_s
                         : name == u"text" ? u"textOverlays"_s
                                           : u"sarnInstances"_s;
    return SarnOverlayState::fromObject(rootOf(u"{\""_s + list + u"\": ["_s + item + u"]}"_s));
}

// Builds the state and looks the overlay up with the same kind, so the lookup by id is not what
// these tests vary. Without a size the parser gets no render size, which matters only to the
// corner radius bound. The result stays optional: check it before reading a field.
std::optional<NativeOverlaySelection> select(const char *kind, const QString &keys,
                                             const std::optional<SarnRenderSize> &size = {})
{
    return NativeOverlaySelection::parse(stateWith(kind, keys), size, u"sel"_s,
                                         QString::fromLatin1(kind));
}

// Walks one shared state with pairs of id and kind, from a missing id to a missing kind.
TEST(NativeOverlaySelection, findsTheOverlayByIdAndKindOrNone)
{
    // The stored ids are deliberately uneven: one has blanks around it and one is the number 7.
    // They are found as "pic" and "7", so ids are compared in their trimmed text form.
    const SarnOverlayState state = SarnOverlayState::fromObject(rootOf(QByteArray(R"({
        "imageOverlays": [{"id": " pic ", "dataUrl": "data:,"}],
        "textOverlays": [{"id": 7, "text": "Hi"}, {"id": "words", "text": "Hi"}],
        "sarnInstances": [{"id": "sarn-layer"}, {"id": "copy"}]})")));
    // A given kind limits the search to its own list: "words" asked for as an image gives no
    // record although a text has that id, and the unknown kind "video" does not fall back to the
    // other lists. A missing or empty kind searches all of them.
    const struct
    {
        const char *name;
        std::optional<QString> id;
        std::optional<QString> kind;
        std::optional<QString> foundKind; // none: no record
    } rows[] = {
        {"noId", std::nullopt, u"image"_s, std::nullopt},
        {"emptyId", u""_s, u"image"_s, std::nullopt},
        {"deletedOverlay", u"gone"_s, u"image"_s, std::nullopt},
        {"trimmedIdOfAnImage", u"pic"_s, u"image"_s, u"image"_s},
        {"numberIdOfAText", u"7"_s, u"text"_s, u"text"_s},
        {"videoIsNoKindOfItsOwn", u"pic"_s, u"video"_s, std::nullopt},
        {"kindGivenWrongly", u"words"_s, u"image"_s, std::nullopt},
        {"withoutKindAnImage", u"pic"_s, std::nullopt, u"image"_s},
        {"withoutKindAText", u"words"_s, u""_s, u"text"_s},
        {"withoutKindAnInstance", u"copy"_s, std::nullopt, u"sarn"_s},
        {"withoutKindNowhere", u"gone"_s, std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto selection = NativeOverlaySelection::parse(state, {}, row.id, row.kind);
        // Has to stop the test on a mismatch, because the next lines dereference foundKind and the
        // id, which are empty in some rows.
        ASSERT_EQ(selection.has_value(), row.foundKind.has_value());
        if (selection) {
            EXPECT_EQ(selection->kind, *row.foundKind);
            // The record holds the id in its trimmed form: the stored " pic " comes back as "pic".
            EXPECT_EQ(selection->id, *row.id);
        }
    }
}

TEST(NativeOverlaySelection, readsEveryValueLenientlyWithDefaultsAndClamps)
{
    // The overlay has nothing but its id, dataUrl and text, so each value below is a default.
    const auto defaults = select("text", {});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->name, u"Text"_s);
    EXPECT_EQ(defaults->opacity, 1);
    EXPECT_EQ(defaults->cornerRadius, 0);
    EXPECT_EQ(defaults->blendMode, u"normal"_s);
    EXPECT_EQ(defaults->fitMode, u"fill"_s);
    EXPECT_EQ(defaults->textColor, u"#111111"_s);
    EXPECT_EQ(defaults->fontFamily, u"Helvetica"_s);
    EXPECT_EQ(defaults->fontSource, u"default"_s);
    EXPECT_EQ(defaults->fallbackFamily, u"Arial, sans-serif"_s);
    // The expected stack comes from the shared helper, so this pins which family and fallback go
    // in, not how the resulting text is spelt.
    EXPECT_EQ(defaults->familyStack,
              sarn::cssFontFamilyStack(u"Helvetica"_s, u"Arial, sans-serif"_s));
    EXPECT_EQ(defaults->fontWeight, u"700"_s);
    EXPECT_EQ(defaults->fontVariationSettings, u"normal"_s);
    EXPECT_EQ(defaults->fontSize, 0.072);
    // With no stored line height, the value is 1.08 times the font size: 0.072 gives 0.07776.
    EXPECT_DOUBLE_EQ(defaults->lineHeight, 0.072 * 1.08);
    EXPECT_EQ(defaults->tracking, 0);
    EXPECT_FALSE(defaults->allCaps);
    EXPECT_EQ(defaults->textAlign, u"left"_s);

    // Numbers may be stored as text, but not with a blank in front: "0.5" reads as 0.5 while "
    // 0.5" falls back to the default 1. A flag is not converted either, or false would give 0
    // instead of 1. Values that do read are then clamped, such as 1.7 to 1 and a tracking of -1 to
    // -0.08.
    const struct
    {
        const char *name;
        const char *kind;
        const char *keys;
        // A pointer to a member lets one loop check a different field in each row; a field that is
        // not a double needs a table of its own.
        double NativeOverlaySelection::*field;
        double expected;
    } numbers[] = {
        {"opacityOverOne", "image", R"("opacity": 1.7)", &NativeOverlaySelection::opacity, 1},
        {"opacityUnderZero", "image", R"("opacity": -0.2)", &NativeOverlaySelection::opacity, 0},
        {"opacityAsText", "image", R"("opacity": "0.5")", &NativeOverlaySelection::opacity, 0.5},
        {"textWithABlankIsNoNumber", "image", R"("opacity": " 0.5")",
         &NativeOverlaySelection::opacity, 1},
        {"aFlagIsNoNumber", "image", R"("opacity": false)", &NativeOverlaySelection::opacity, 1},
        {"cornerRadiusBeyondItsLimit", "sarn", R"("cornerRadius": 20000)",
         &NativeOverlaySelection::cornerRadius, 10000},
        {"fontSizeOverHalf", "text", R"("fontSize": 0.9)", &NativeOverlaySelection::fontSize, 0.5},
        {"lineHeightFromTheClampedSize", "text", R"("fontSize": 0.1)",
         &NativeOverlaySelection::lineHeight, 0.108},
        {"lineHeightAtItsLimit", "text", R"("lineHeight": 3)", &NativeOverlaySelection::lineHeight,
         0.8},
        {"trackingUnderItsLimit", "text", R"("tracking": -1)", &NativeOverlaySelection::tracking,
         -0.08},
    };
    for (const auto &row : numbers) {
        SCOPED_TRACE(row.name);
        const auto selection = select(row.kind, QString::fromUtf8(row.keys));
        ASSERT_TRUE(selection);
        EXPECT_DOUBLE_EQ((*selection).*row.field, row.expected);
    }

    // Names are trimmed, and one that is blank or empty gives way to a name for the kind.
    // Alignment and font source must match exactly, case included: "Center" becomes left and
    // "Local" becomes default. A weight stored as the number 300 is read as the text "300".
    const struct
    {
        const char *name;
        const char *kind;
        const char *keys;
        QString NativeOverlaySelection::*field;
        QString expected;
    } texts[] = {
        {"blankNameByKind", "image", R"("name": "   ")", &NativeOverlaySelection::name, u"Image"_s},
        {"emptyNameByKind", "text", R"("name": "")", &NativeOverlaySelection::name, u"Text"_s},
        {"nameTrimmed", "text", R"("name": " Title ")", &NativeOverlaySelection::name, u"Title"_s},
        {"centerKept", "text", R"("textAlign": "center")", &NativeOverlaySelection::textAlign,
         u"center"_s},
        {"capitalCenterIsLeft", "text", R"("textAlign": "Center")",
         &NativeOverlaySelection::textAlign, u"left"_s},
        {"unknownAlignIsLeft", "text", R"("textAlign": "justify")",
         &NativeOverlaySelection::textAlign, u"left"_s},
        {"localSource", "text", R"("fontSource": "local")", &NativeOverlaySelection::fontSource,
         u"local"_s},
        {"otherSourceIsDefault", "text", R"("fontSource": "Local")",
         &NativeOverlaySelection::fontSource, u"default"_s},
        {"numberWeightAsText", "text", R"("fontWeight": 300)", &NativeOverlaySelection::fontWeight,
         u"300"_s},
        {"stackFromFamilyAndFallback", "text",
         R"("fontFamily": "Georgia", "fallbackFamily": "serif")",
         &NativeOverlaySelection::familyStack, sarn::cssFontFamilyStack(u"Georgia"_s, u"serif"_s)},
    };
    for (const auto &row : texts) {
        SCOPED_TRACE(row.name);
        const auto selection = select(row.kind, QString::fromUtf8(row.keys));
        ASSERT_TRUE(selection);
        EXPECT_EQ((*selection).*row.field, row.expected);
    }

    // Unlike the alignment, the flag given as text ignores case and outer blanks, so " YeS " is
    // true. A number such as 2 counts as true, and null as false.
    const struct
    {
        const char *keys;
        bool allCaps;
    } flags[] = {{R"("allCaps": " YeS ")", true},
                 {R"("allCaps": "no")", false},
                 {R"("allCaps": 2)", true},
                 {R"("allCaps": true)", true},
                 {R"("allCaps": null)", false}};
    for (const auto &row : flags) {
        SCOPED_TRACE(row.keys);
        // Dereferences without a check, which holds because the overlay built for each row has the
        // id that is looked up.
        EXPECT_EQ(select("text", QString::fromUtf8(row.keys))->allCaps, row.allCaps);
    }
}

TEST(NativeOverlaySelection, readsStoredFacesOrTheBuiltInOnesAndAxesWithSavedValues)
{
    // Four entries leave two faces. The "basic:" prefix is cut off in either case, and the rest
    // also serves as the label when none is stored. The second entry has no key left after the cut
    // and the third is no object, so both are dropped. An empty fontStyle equals a missing one.
    const auto prefixed = select(
        "text",
        uR"("faces": [{"key": "BASIC:Semibold"}, {"key": "basic:"}, 3, {"key": "x", "label": "Ex", "fontWeight": "500", "fontStyle": ""}])"_s);
    ASSERT_TRUE(prefixed);
    ASSERT_EQ(prefixed->faces.size(), 2);
    EXPECT_EQ(prefixed->faces.at(0),
              (SarnTypographyFace{u"Semibold"_s, u"Semibold"_s, {}, {}, {}}));
    EXPECT_EQ(prefixed->faces.at(1), (SarnTypographyFace{u"x"_s, u"Ex"_s, u"500"_s, {}, {}}));

    // An empty list of faces is filled with the built-in ones of the family only for the default
    // source; a local font below stays without faces.
    const auto builtIn = select("text", uR"("fontFamily": "Georgia", "faces": [])"_s);
    EXPECT_EQ(builtIn->faces, SarnTypographyFace::builtInFaces(u"Georgia"_s));
    const auto localWithout = select("text", uR"("fontSource": "local", "faces": [])"_s);
    EXPECT_TRUE(localWithout->faces.isEmpty());

    // The saved value wins over the axis's own: " wght " is trimmed to match the tag and "650"
    // read as a number, so 650 replaces 400. The axis with an empty tag is dropped, and
    // variableAxes is not added to a usable axes list, which leaves one axis.
    const auto axes = select("text", uR"("variationValues": {" wght ": "650", "wdth": true, "": 3},
        "axes": [{"tag": "wght", "min": 100, "max": 900, "value": 400}, {"tag": ""}],
        "variableAxes": [{"tag": "wdth", "min": 50, "max": 100}])"_s);
    ASSERT_EQ(axes->axes.size(), 1);
    EXPECT_EQ(axes->axes.at(0).tag, u"wght"_s);
    EXPECT_EQ(axes->axes.at(0).value, 650);
    // Here axes is a text and no list, so variableAxes is read in its place.
    const auto variable = select(
        "text", uR"("axes": "none", "variableAxes": [{"tag": "wdth", "min": 50, "max": 100}])"_s);
    ASSERT_EQ(variable->axes.size(), 1);
    EXPECT_EQ(variable->axes.at(0).tag, u"wdth"_s);
}

TEST(NativeOverlaySelection, boundsTheCornerRadiusByTheDrawnSize)
{
    // The image and text rows work out with both sides as fractions of the canvas width. A height
    // of 0.25 is 480 of 1920 pixels, half of which is 240; taken from the canvas height it would
    // be 135. A width of 0.0011 is 2.112 pixels, so its half, 1.056, is rounded up to 2.
    const SarnRenderSize fullHD{1920, 1080};
    // Instances scale the canvas instead, without regard to the sign: 1000 x 2 x 1 is 2000 wide
    // and 800 x 2 x 0.5 is 800 high, so the bound is 400. The limit of 10000 matches that of the
    // radius itself, and without a render size the bound is 100.
    const struct
    {
        const char *name;
        const char *kind;
        const char *keys;
        std::optional<SarnRenderSize> size;
        double bound;
    } rows[] = {
        {"halfOfTheShorterDrawnSide", "image", R"("width": 0.5, "height": 0.25)", fullHD, 240},
        {"wholeCanvasWithoutASize", "image", "", fullHD, 540},
        {"textLikeImages", "text", R"("width": 0.1, "height": 0.5)", fullHD, 96},
        {"roundedUp", "image", R"("width": 0.0011, "height": 1)", fullHD, 2},
        {"instanceByZoomAndScale", "sarn", R"("zoomLevel": 2, "scaleX": -1, "scaleY": 0.5)",
         SarnRenderSize{1000, 800}, 400},
        {"veryLargeAtTheLimit", "image", R"("width": 100, "height": 100)", fullHD, 10000},
        {"noRenderSize", "image", R"("width": 0.5)", std::nullopt, 100},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto selection = select(row.kind, QString::fromUtf8(row.keys), row.size);
        ASSERT_TRUE(selection);
        EXPECT_EQ(selection->cornerRadiusSliderUpperBound, row.bound);
    }
}

// Follows the choice of the face to show through each fallback in turn, for built-in faces and for
// those of a local font.
TEST(NativeOverlaySelection, showsTheStoredFaceElseOneOfTheWeightElse400ElseTheFirst)
{
    // An unfinished list of keys: rows that use it append their own, starting with a comma.
    // Neither face has the weight 400.
    const QString local = uR"("fontSource": "local", "faces": [
        {"key": "A-Light", "fontWeight": "300"}, {"key": "A-Bold", "fontWeight": "700"}])"_s;
    // The built-in faces are keyed by weight, so the key " 700 " matches once trimmed and beats
    // the weight 300. The key "none" matches nothing and leaves the choice to the weight; 950 has
    // no face and gives 400. The local font has no 400 to fall to, so a weight of 100 gives its
    // first face, and no faces at all give an empty key.
    const struct
    {
        const char *name;
        QString keys;
        QString expected;
    } rows[] = {
        {"storedKeyTrimmedBeforeWeight", uR"("faceKey": " 700 ", "fontWeight": "300")"_s, u"700"_s},
        {"byWeight", uR"("faceKey": "none", "fontWeight": "300")"_s, u"300"_s},
        {"fallsTo400", uR"("faceKey": "none", "fontWeight": "950")"_s, u"400"_s},
        {"localByWeight", local + uR"(, "fontWeight": "700")"_s, u"A-Bold"_s},
        {"localFirstWithout400", local + uR"(, "fontWeight": "100")"_s, u"A-Light"_s},
        {"localWithoutFaces", uR"("fontSource": "local")"_s, u""_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(select("text", row.keys)->selectedFaceKey(), row.expected);
    }
    // A basic family offers its built-in faces, whatever faces the overlay stored.
    const auto stored = select("text", uR"("faces": [{"key": "only"}])"_s);
    // The overlay names no font, so the default family Helvetica with the default source decides
    // the list.
    EXPECT_EQ(stored->faceList(), SarnTypographyFace::builtInFaces(u"Helvetica"_s));
}

} // namespace
