/*
 * Tests the typography state of a document version: how it is read from the code, the embedded
 * metadata and the settings stored by the editor, and how it is written again. The reader tests go
 * through one helper that assembles these three sources, then check which source wins for each
 * field and what damaged input falls back to. The state tests cover three written forms, a full
 * dictionary, a renderer text and a persisted form without the fonts of this machine. The last
 * tests change an axis value, which has to update the stored value, the axes and the CSS fields
 * together, and compare update messages.
 */
#include <document/jsontext.h>
#include <document/sessionmetadata.h>
#include <document/typographyreader.h>

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Named after the file, so files compiled together keep their helpers apart.
namespace typographystate_test {

using namespace Qt::Literals::StringLiterals;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A literal of another JSON type becomes an empty object here, so a slip in it shows up as missing
// keys.
QJsonObject object(const char *json)
{
    return sarn::parseJson(QByteArray(json)).toObject();
}

// Reads a document's active version holding the given code and "typographyUi" JSON, with the
// given embedded metadata JSON (none when null).
SarnTypographyState read(const char *code, const char *metadata = nullptr,
                         const char *editorJson = nullptr)
{
    QJsonObject active{{u"code"_s, text(code)}};
    // Without editor JSON the key is absent, not null, as in a version whose typography was never
    // edited.
    if (editorJson)
        active.insert(u"typographyUi"_s, sarn::parseJson(QByteArray(editorJson)));
    // Stays empty when no metadata is given, which the reader can tell from metadata that is an
    // empty object.
    std::optional<QJsonObject> embedded;
    if (metadata)
        embedded = object(metadata);
    return sarn::parseTypography(active, embedded);
}

QStringList keysOf(const QList<SarnTypographyFace> &faces)
{
    QStringList keys;
    for (const SarnTypographyFace &face : faces)
        keys.append(face.key);
    return keys;
}

// The label repeats the tag and the default repeats min; the value is taken as given, without
// clamping or snapping.
SarnTypographyAxis axis(const char *tag, double min, double max, double step, double value)
{
    return {text(tag), text(tag), min, max, min, step, value};
}

void PrintTo(const SarnTypographyState &state, std::ostream *out)
{
    PrintTo(QJsonValue(state.dictionary()), out);
}

TEST(TypographyReader, codeThatDrawsTextGetsTheFallbackFamilyWithRegularSelected)
{
    // Starting from the default state names just the fields that a marker changes; the final
    // comparison then covers all the others too. The family stays empty, so the source is
    // "fallback" and the faces are those of an unknown family, 400 and 700.
    SarnTypographyState expected = SarnTypographyState::defaultState();
    expected.enabled = true;
    expected.required = true;
    expected.fontSelectable = true;
    expected.source = u"fallback"_s;
    expected.faces = SarnTypographyFace::builtInFaces(QString());
    expected.faceKey = u"400"_s;
    expected.faceLabel = u"Regular"_s;

    // Markers count in any letter case and anywhere, comments included.
    for (const char *code :
         {"ctx.font = '20px serif';", "CTX.FONT = '20px serif';", "// no fillText( here",
          "<svg><TSpan>hi</TSpan></svg>", "window.__sarn_typography_runtime.ready()",
          "sarn_typography_request_local_fonts()", "el.style.FontFamily = x"}) {
        const SarnTypographyState state = read(code);
        EXPECT_EQ(state, expected) << code;
        EXPECT_EQ(keysOf(state.faces), (QStringList{u"400"_s, u"700"_s})) << code;
    }
}

// Either "required" or "enabled" in the capability turns both flags on, and the capability is
// found directly in the metadata or under "capabilities". "YES" counts as true, but " yes" with a
// leading space does not. fontSelectable is true when missing and false when null. The
// "font_family" row shows that a spelling with an underscore is no marker.
TEST(TypographyReader, enablesOnlyFromCapabilityOrMarkers)
{
    const struct
    {
        const char *code;
        const char *metadata;
        const char *editor;
        bool enabled;
        bool fontSelectable;
    } cases[] = {
        {"draw()", nullptr, nullptr, false, true},
        // The flags the editor stored are not read back.
        {"draw()", nullptr, R"({"enabled":true,"required":true})", false, true},
        {"draw()", R"({"capabilities":{"typography":{"required":"YES"}}})", nullptr, true, true},
        {"draw()", R"({"typography":{"enabled":1,"fontSelectable":false}})", nullptr, true, false},
        {"draw()", R"({"typography":{"required":" yes","fontSelectable":null}})", nullptr, false,
         false},
        {"draw()", R"({"typography":{"fontSelectable":"on"}})", nullptr, false, true},
        {"font_family", nullptr, nullptr, false, true},
    };
    for (const auto &c : cases) {
        const SarnTypographyState state = read(c.code, c.metadata, c.editor);
        // GoogleTest prints a null character pointer as "(null)", so rows without metadata can be
        // streamed as they are.
        EXPECT_EQ(state.enabled, c.enabled) << c.code << c.metadata;
        // Compared with the expected enabled flag on purpose: the two flags agree in every row,
        // whichever of them the capability stated.
        EXPECT_EQ(state.required, c.enabled) << c.code << c.metadata;
        EXPECT_EQ(state.fontSelectable, c.fontSelectable) << c.code << c.metadata;
        // Being selectable is not enough: in the first row fontSelectable is true, yet the
        // typography is not in use.
        if (!c.enabled) {
            EXPECT_FALSE(state.isInUse()) << c.code << c.metadata;
        }
    }
}

// A "basic:" prefix is dropped from face keys in any letter case, but the rest must match exactly:
// "B" does not select "b". When no key matches, a regular face is chosen, which a label such as
// "Book Condensed" can supply, and failing that the first face. Listed entries without a usable
// key are skipped, "basic:" included, since nothing is left after the prefix.
TEST(TypographyReader, choosesFamilyFaceAndCssFromEditorThenCapability)
{
    const struct
    {
        const char *name;
        const char *metadata;
        const char *editor;
        const char *family;
        const char *source;
        // Empty for the local family: its faces are not made up from the built-in list, and the
        // stored key and label are kept as they are, with the CSS derived from "Light Italic".
        QStringList faceKeys;
        const char *faceKey;
        const char *faceLabel;
        const char *css; // weight/style/stretch
        const char *familyStack;
    } cases[] = {
        {"capability font family",
         R"({"typography":{"fontFamily":"Georgia"}})",
         "{}",
         "Georgia",
         "default",
         {u"400"_s, u"700"_s},
         "400",
         "Regular",
         "400/normal/normal",
         "Georgia, serif"},
        {"default family and fallback win",
         R"({"typography":{"defaultFamily":"Helvetica","fontFamily":"Georgia","fallback":"sans-serif"}})",
         "{}",
         "Helvetica",
         "default",
         {u"300"_s, u"400"_s, u"700"_s},
         "400",
         "Regular",
         "400/normal/normal",
         "Helvetica, sans-serif"},
        {"prefixed key in capitals",
         nullptr,
         R"({"faceKey":"BASIC:700"})",
         "",
         "fallback",
         {u"400"_s, u"700"_s},
         "700",
         "Bold",
         "700/normal/normal",
         "serif"},
        {"stored label kept",
         nullptr,
         R"({"faceKey":"basic:700","faceLabel":"Heavy Italic"})",
         "",
         "fallback",
         {u"400"_s, u"700"_s},
         "700",
         "Heavy Italic",
         "700/normal/normal",
         "serif"},
        {"local family without faces",
         nullptr,
         R"({"family":"Inter","source":"local","faceKey":"Inter-LI","faceLabel":"Light Italic"})",
         "Inter",
         "local",
         {},
         "Inter-LI",
         "Light Italic",
         "300/italic/normal",
         "Inter, serif"},
        {"listed faces, book selected by label",
         nullptr,
         R"({"family":"Brand Sans","faceKey":"nope","faces":[{"key":"basic:Thin","label":"Hairline"},
            {"key":" "},{"key":"basic:"},"x",{"label":"keyless"},
            {"key":"Book Cond","label":"Book Condensed","fontWeight":450}]})",
         "Brand Sans",
         "default",
         {u"Thin"_s, u"Book Cond"_s},
         "Book Cond",
         "Book Condensed",
         "450/normal/condensed",
         R"("Brand Sans", serif)"},
        {"listed faces, first when none is regular",
         nullptr,
         R"({"faces":[{"key":"a","label":"Light"},{"key":"b","label":"Bold"}],"faceKey":"B"})",
         "",
         "fallback",
         {u"a"_s, u"b"_s},
         "a",
         "Light",
         "300/normal/normal",
         "serif"},
        {"editor css and stack win",
         nullptr,
         R"({"family":"X","familyStack":"X, Y","fontWeight":"bold","fontStyle":" oblique ","fontStretch":90})",
         "X",
         "default",
         {u"400"_s, u"700"_s},
         "400",
         "Regular",
         "bold/oblique/90",
         "X, Y"},
    };
    for (const auto &c : cases) {
        // The code is empty and holds no marker, so these fields are filled even while typography
        // is not enabled.
        const SarnTypographyState state = read("", c.metadata, c.editor);
        // In the row with the stored label "Heavy Italic" the result is still 700/normal/normal,
        // because the built-in face states all three fields and the label is not consulted.
        const QString css = state.fontWeight + u'/' + state.fontStyle + u'/' + state.fontStretch;
        EXPECT_EQ(state.family, text(c.family)) << c.name;
        EXPECT_EQ(state.source, text(c.source)) << c.name;
        EXPECT_EQ(keysOf(state.faces), c.faceKeys) << c.name;
        EXPECT_EQ(state.faceKey, text(c.faceKey)) << c.name;
        EXPECT_EQ(state.faceLabel, text(c.faceLabel)) << c.name;
        EXPECT_EQ(css, text(c.css)) << c.name;
        EXPECT_EQ(state.familyStack, text(c.familyStack)) << c.name;
    }
}

// The first state has settings from both sides, the second leaves more to the tool. Whether an
// editor key is missing, blank or of the wrong type decides where the fallback comes from.
TEST(TypographyReader, readsTextsListsAndCountsWithTheirFallbacks)
{
    const SarnTypographyState fromEditor = read("", R"({"typography":{"targets":["title"],
        "sampleText":"Tool sample","hint":"Tool hint"}})",
                                                R"({"sampleText":" \n ","targets":[],
        "localFonts":[" Inter ","",3,null,{}],"localFontsCount":3.9,"localFontsSupported":null,
        "fontVariationSettings":"'wght' 700","variableAxesError":"no axes","localFontsBusy":"on"})");
    // The blank editor text hides the tool's sample and yields the default sentence; the tool's
    // text is used when the editor key is missing, as in the second state below.
    EXPECT_EQ(fromEditor.sampleText, u"The quick brown fox jumps over the lazy dog"_s);
    // An empty list is a valid choice and wins over the tool's targets, whereas the text "all"
    // further down is no list and lets them through.
    EXPECT_EQ(fromEditor.targets, QStringList());
    // Entries are trimmed and numbers become texts, while null and objects are dropped. The empty
    // text stays, so the list has three entries.
    EXPECT_EQ(fromEditor.localFonts, (QStringList{u"Inter"_s, QString(), u"3"_s}));
    // Taken from the stored 3.9 with its fraction cut off, not from the length of the list.
    EXPECT_EQ(fromEditor.localFontsCount, 3);
    // An explicit null reads as false; a missing key, as in the second state, leaves the default
    // of true.
    EXPECT_FALSE(fromEditor.localFontsSupported);
    EXPECT_EQ(fromEditor.fontVariationSettingsText, u"'wght' 700"_s);
    EXPECT_EQ(fromEditor.axisError, u"no axes"_s);
    EXPECT_EQ(fromEditor.hint, u"Tool hint"_s);
    EXPECT_TRUE(fromEditor.localFontsBusy);
    EXPECT_FALSE(fromEditor.localFontsLoaded);

    const SarnTypographyState fromTool = read("", R"({"typography":{"targets":[" title ",2],
        "sampleText":"Tool sample"}})",
                                              R"({"localFonts":["A","B"],"targets":"all"})");
    EXPECT_EQ(fromTool.sampleText, u"Tool sample"_s);
    EXPECT_EQ(fromTool.targets, (QStringList{u"title"_s, u"2"_s}));
    // No count is stored here, so the two listed fonts are counted.
    EXPECT_EQ(fromTool.localFontsCount, 2);
    EXPECT_TRUE(fromTool.localFontsSupported);
    EXPECT_EQ(fromTool.fontVariationSettingsText, u"normal"_s);

    // A count no 64-bit integer holds is unreadable and falls back to the fonts listed.
    for (const char *count : {R"("1e300")", "-1e19", R"("inf")", R"("nan")", R"("")"}) {
        // The rows are raw JSON, so the quoted ones arrive as texts and -1e19 as a number. It lies
        // below the smallest 64-bit integer, about -9.2e18, and converting it directly would be
        // undefined in C++.
        const QByteArray editor =
            R"({"localFonts":["A"],"localFontsCount":)" + QByteArray(count) + "}";
        EXPECT_EQ(read("", nullptr, editor.constData()).localFontsCount, 1) << count;
    }
    // The fraction is cut towards zero: rounding down would give -3.
    EXPECT_EQ(read("", nullptr, R"({"localFontsCount":"-2.7"})").localFontsCount, -2);
}

// "axes" is a text here and no list, so "variableAxes" is read instead. Its last two entries, an
// object without a tag and a bare text, give no axis.
TEST(TypographyReader, readsAxesWithTheSavedValues)
{
    const SarnTypographyState state = read("", nullptr, R"({
        "variationValues":{"wght":"650","wdth":true,"opsz":[1],"slnt":" 3"},
        "axes":"none",
        "variableAxes":[{"tag":"wght","min":100,"max":900,"value":400},
                        {"tag":"wdth","min":75,"max":125,"step":0.5,"value":90},
                        {"min":1},"wght"]})");
    // Saved values are read loosely: "650" is a number and true counts as 1, but the array and "
    // 3" with its space are dropped. The map keeps the raw 1 even though the axis below shows 75.
    EXPECT_EQ(state.variationValues, (QMap<QString, double>{{u"wght"_s, 650}, {u"wdth"_s, 1}}));
    ASSERT_EQ(state.axes.size(), 2);
    // The saved 650 replaces the 400 that the axis object states.
    EXPECT_EQ(state.axes[0].value, 650);
    EXPECT_EQ(state.axes[1].value, 75); // the saved 1, clamped to the range
}

// A crafted or damaged "variationValues" entry must neither empty the renderer's typography nor
// make the document unsavable.
TEST(TypographyState, unwritableVariationValuesNeverSpoilTheWrittenForms)
{
    // These texts name or overflow to values that are not finite, 1e999 being beyond the range of
    // double, so the reader drops them and "slnt" alone remains.
    const SarnTypographyState parsed = read("ctx.font = x", nullptr, R"({"family":"Fira/Code",
        "variationValues":{"wght":"nan","wdth":"inf","opsz":"1e999","GRAD":"-Infinity","slnt":"-5"}})");
    EXPECT_EQ(parsed.variationValues, (QMap<QString, double>{{u"slnt"_s, -5}}));

    // Puts the bad values in behind the reader's back, so the writing side has to filter them on
    // its own.
    SarnTypographyState built = parsed;
    built.variationValues.insert(u"wght"_s, kNaN);
    built.variationValues.insert(u"wdth"_s, std::numeric_limits<double>::infinity());

    for (const SarnTypographyState &state : {parsed, built}) {
        const QString renderer = state.rendererJSON();
        // The renderer text writes a slash as \/, which JSON reads back as a plain slash; the
        // family check below confirms that.
        EXPECT_TRUE(renderer.contains(u"\"Fira\\/Code\""_s)) << renderer.toStdString();
        const QJsonObject back = sarn::parseJson(renderer).toObject();
        // Bad entries are left out altogether rather than written as null, and the good one next
        // to them survives.
        EXPECT_EQ(back.value(u"variationValues"_s), QJsonValue(QJsonObject{{u"slnt"_s, -5}}));
        EXPECT_EQ(back.value(u"family"_s), u"Fira/Code"_s);
        EXPECT_TRUE(sarn::documentJsonText(state.dictionary()));
    }
}

TEST(TypographyState, dictionaryHoldsEveryFieldUnderItsName)
{
    // The values are matched to the fields by position, so this list has to follow the declaration
    // order of the state. Neighbouring texts and flags mostly differ, which lets a swap of two
    // fields show up in the comparison.
    const SarnTypographyState state{true,
                                    false,
                                    true,
                                    u"Inter"_s,
                                    u"700"_s,
                                    u"Bold"_s,
                                    u"local"_s,
                                    u"sans-serif"_s,
                                    u"Inter, sans-serif"_s,
                                    u"700"_s,
                                    u"italic"_s,
                                    u"87.50%"_s,
                                    u"'wdth' 87.50"_s,
                                    {{u"wdth"_s, 87.5}},
                                    {{u"700"_s, u"Bold"_s, u"700"_s, std::nullopt, std::nullopt}},
                                    {axis("wdth", 75, 125, 0.5, 87.5)},
                                    u"hint"_s,
                                    u"sample"_s,
                                    {u"title"_s},
                                    true,
                                    false,
                                    true,
                                    {u"Inter"_s, u"Arial"_s},
                                    2,
                                    u"oops"_s};
    // The field fontVariationSettingsText is written under "fontVariationSettings", and the face
    // leaves out the style and stretch that it does not state.
    const QJsonObject expected = object(R"({
        "enabled":true,"required":false,"fontSelectable":true,"family":"Inter","faceKey":"700",
        "faceLabel":"Bold","source":"local","fallbackFamily":"sans-serif",
        "familyStack":"Inter, sans-serif","fontWeight":"700","fontStyle":"italic",
        "fontStretch":"87.50%","fontVariationSettings":"'wdth' 87.50",
        "variationValues":{"wdth":87.5},"faces":[{"key":"700","label":"Bold","fontWeight":"700"}],
        "axes":[{"tag":"wdth","label":"wdth","min":75,"max":125,"defaultValue":75,"step":0.5,
                 "value":87.5}],
        "hint":"hint","sampleText":"sample","targets":["title"],"localFontsLoaded":true,
        "localFontsBusy":false,"localFontsSupported":true,"localFonts":["Inter","Arial"],
        "localFontsCount":2,"axisError":"oops"})");
    EXPECT_EQ(state.dictionary(), expected);
    // A field added to the dictionary has to be added to the expected JSON and to this count, and
    // the persisted count of 19 in the next test has to be looked at as well.
    EXPECT_EQ(state.dictionary().size(), 25);
    EXPECT_TRUE(state.dictionary().value(u"localFontsCount"_s).isDouble());
    EXPECT_EQ(sarn::parseJson(state.rendererJSON()).toObject(), expected);
    // The renderer text has to be a single line.
    EXPECT_FALSE(state.rendererJSON().contains(u'\n'));
}

// Six fields describe the fonts of this machine or work in progress, so the persisted form has 25
// - 6 = 19 keys.
TEST(TypographyState, persistedFormLeavesOutThisMachinesFontsAndWhatIsUnderWay)
{
    SarnTypographyState state;
    state.family = u"Inter"_s;
    state.source = u"local"_s;
    state.localFontsLoaded = true;
    state.localFontsBusy = true;
    // Set to false because the default is true; only then can the comparison below show that
    // persistedState puts the default back.
    state.localFontsSupported = false;
    state.localFonts = {u"Inter"_s};
    state.localFontsCount = 1;
    state.axisError = u"oops"_s;

    // Derived from the full dictionary by removing keys, so the other fields must be written
    // exactly as they are there.
    QJsonObject expected = state.dictionary();
    for (const QString &key : {u"localFontsLoaded"_s, u"localFontsBusy"_s, u"localFontsSupported"_s,
                               u"localFonts"_s, u"localFontsCount"_s, u"axisError"_s})
        expected.remove(key);
    EXPECT_EQ(state.persistedDictionary(), expected);
    EXPECT_EQ(state.persistedDictionary().size(), 19);

    // The persisted state differs from the default in the stored fields only.
    SarnTypographyState stored;
    stored.family = u"Inter"_s;
    stored.source = u"local"_s;
    EXPECT_EQ(state.persistedState(), stored);
    // Persisting twice changes nothing: the result already holds the defaults in the fields left
    // out.
    EXPECT_EQ(stored.persistedState(), stored);
    // Only the renderer still hears of this machine's fonts.
    EXPECT_EQ(sarn::parseJson(state.rendererJSON()).toObject().value(u"localFonts"_s),
              QJsonValue(QJsonArray{u"Inter"_s}));
}

TEST(TypographyState, defaultStateAndDerivedValues)
{
    const SarnTypographyState &base = SarnTypographyState::defaultState();
    // One shared instance is returned, so callers copy it before making changes, as is done with
    // "chosen" below.
    EXPECT_EQ(&base, &SarnTypographyState::defaultState());
    EXPECT_EQ(base.source, u"default"_s);
    EXPECT_TRUE(base.localFontsSupported);
    EXPECT_EQ(base.sampleText, u"The quick brown fox jumps over the lazy dog"_s);
    EXPECT_FALSE(base.isInUse());
    // With no family set, the name to display comes from the fallback.
    EXPECT_EQ(base.displayFamily(), u"serif"_s);

    SarnTypographyState chosen = base;
    chosen.family = u"Inter"_s;
    chosen.required = true;
    chosen.fontSelectable = true;
    chosen.source = u"local"_s;
    chosen.faceKey = u"700"_s;
    chosen.faceLabel = u"Stored"_s;
    EXPECT_TRUE(chosen.isInUse());
    EXPECT_TRUE(chosen.canSelectFont());
    EXPECT_TRUE(chosen.usesLocalFonts());
    EXPECT_FALSE(chosen.hasAxes());
    EXPECT_EQ(chosen.displayFamily(), u"Inter"_s);
    // No faces are listed yet, so the stored label is all there is to show.
    EXPECT_EQ(chosen.selectedFaceLabel(), u"Stored"_s);
    chosen.faces = SarnTypographyFace::builtInFaces(chosen.family);
    // Once the list has a face with key 700, its own label wins over the stored one.
    EXPECT_EQ(chosen.selectedFaceLabel(), u"Bold"_s);
    chosen.fontSelectable = false;
    EXPECT_FALSE(chosen.canSelectFont());
}

TEST(TypographyState, applyingAVariationValueConstrainsItAndUpdatesTheCss)
{
    SarnTypographyState base = SarnTypographyState::defaultState();
    // Two axes share the tag "wght" with different ranges. For 1000 the first ends at 900, which
    // becomes the stored value and the weight, and the second at its own limit of 500.
    base.axes = {axis("wght", 100, 900, 1, 400), axis("wdth", 75, 125, 0, 100),
                 axis("slnt", -15, 0, 0, 0),     axis("ital", 0, 1, 0, 0),
                 axis("opsz", 8, 144, 1, 14),    axis("wght", 0, 500, 1, 0)};
    base.variationValues = {{u"opsz"_s, 14}};

    const struct
    {
        const char *tag;
        double value;
        double stored;
        const char *weight;
        const char *style;
        const char *stretch;
    } cases[] = {
        {"slnt", -10, -10, "400", "oblique -10deg", "normal"},
        {"slnt", 0, 0, "400", "normal", "normal"},
        {"slnt", -0.0005, -0.0005, "400", "normal", "normal"},
        {"wdth", 87.5, 87.5, "400", "normal", "87.50%"},
        {"ital", 0.5, 0.5, "400", "italic", "normal"},
        {"ital", 0.49, 0.49, "400", "normal", "normal"},
        // The first axis of the tag decides; every axis of the tag is set.
        {"wght", 1000, 900, "900", "normal", "normal"},
        {"wght", kNaN, 100, "100", "normal", "normal"},
        {"opsz", 20.4, 20, "400", "normal", "normal"},
    };
    for (const auto &c : cases) {
        const SarnTypographyState next = base.applyingVariationValue(text(c.tag), c.value);
        EXPECT_EQ(next.variationValues.value(text(c.tag)), c.stored) << c.tag << ' ' << c.value;
        // The "opsz" entry was there before and has to survive changes to other tags. Its own row
        // stores 20, since 20.4 is 12.4 steps above 8 and rounds to 12.
        EXPECT_EQ(next.variationValues.value(u"opsz"_s), text(c.tag) == u"opsz" ? 20 : 14);
        EXPECT_EQ(next.fontWeight, text(c.weight)) << c.tag << ' ' << c.value;
        EXPECT_EQ(next.fontStyle, text(c.style)) << c.tag << ' ' << c.value;
        EXPECT_EQ(next.fontStretch, text(c.stretch)) << c.tag << ' ' << c.value;
        // The text has to be rebuilt from the changed axes, or the renderer would be given the old
        // settings.
        EXPECT_EQ(next.fontVariationSettingsText,
                  SarnTypographyState::fontVariationSettings(next.axes));
        for (qsizetype i = 0; i < next.axes.size(); ++i) {
            const SarnTypographyAxis &before = base.axes[i];
            // Each axis of the tag applies its own range and step, and axes of other tags stay
            // exactly as they were.
            EXPECT_EQ(next.axes[i], before.tag == text(c.tag) ? before.withValue(c.value) : before)
                << c.tag << ' ' << i;
        }
    }

    // No axis has this tag, so nothing is stored and nothing is rebuilt: the settings text stays
    // "normal" even though the state has axes.
    const SarnTypographyState unchanged = base.applyingVariationValue(u"GRAD"_s, 50);
    EXPECT_EQ(unchanged, base);
    EXPECT_EQ(unchanged.fontVariationSettingsText, u"normal"_s);
}

// Two updates made separately from the same state are equal, and a different family alone makes
// them differ.
TEST(TypographyUpdate, carriesTheStateAndComparesByIt)
{
    const SarnTypographyState &state = SarnTypographyState::defaultState();
    const SarnTypographyUpdate first(state);
    EXPECT_EQ(first.state, state);
    EXPECT_EQ(first, SarnTypographyUpdate(state));
    SarnTypographyState other = state;
    other.family = u"Inter"_s;
    EXPECT_NE(first, SarnTypographyUpdate(other));
}

} // namespace typographystate_test
