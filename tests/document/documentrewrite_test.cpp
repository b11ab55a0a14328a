/*
 * Checks the functions that write a changed state back into a document's JSON text and then reads
 * the result again. Editor state, tool schemas and thumbnails go into the root object and into the
 * active entry of its history, while the other entries must come out as they were. The tests
 * mostly run tables of documents through a rewrite and compare the JSON trees before and after.
 * Failures are compared by the kind of SarnDocumentReadError thrown. A further group compares the
 * faster route, which makes a document from a written text without parsing it again, with the
 * route that parses.
 */
#include "support/jsonfixtures.h"

#include <document/documentrewrite.h>
#include <document/editorstaterewrite.h>
#include <document/jsontext.h>
#include <document/sarndocument.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

// Named after the file, so files compiled together keep their helpers apart.
namespace documentrewrite_test {

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

using sarn::test::json;
using sarn::test::qs;
using sarn::test::rootOf;

using Kind = SarnDocumentReadError::Kind;
using EditorState = SarnDocument::EditorState;
using EditorRewrite = QByteArray (SarnDocument::*)(const EditorState &) const;

// JSON has no way to write NaN, so this value stands for content that cannot be saved as it is.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The two rewrites share a signature, so tests can run the same table through both by pointer to
// member. What they write apart from assets has to be the same.
const struct
{
    const char *name;
    EditorRewrite rewrite;
} kEditorRewrites[] = {
    {"withAssets", &SarnDocument::applyingEditorState},
    {"withoutAssets", &SarnDocument::applyingEditorStateWithoutAssets},
};

// An index or key that does not exist gives an empty object instead of an error, so a comparison
// with expected content fails without a crash.
QJsonObject entryAt(const QJsonObject &root, qsizetype index)
{
    return root.value(u"history").toArray().at(index).toObject();
}

// Goes through withText, so the text is parsed and the session is filled as for an opened
// document. A broken text throws here already; tests that need one use unparsed instead.
SarnDocument document(const char *text,
                      const SarnDocumentSource &source = SarnDocumentSource::local(),
                      const std::optional<QString> &title = std::nullopt)
{
    return SarnDocument{}.withText(qs(text), QUrl::fromLocalFile(u"/tmp/x.sarn"_s), source, title);
}

// A document holding a text that was never parsed (withText refuses broken texts).
SarnDocument unparsed(const char *text)
{
    SarnDocument broken;
    broken.text = QByteArray(text);
    return broken;
}

// Gives std::nullopt if the call returns normally, so comparing the result with a Kind also fails
// when nothing was thrown. Exceptions of other types pass through to the test framework.
std::optional<Kind> failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const SarnDocumentReadError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// The state a save typically carries: a ratio, a fixed resolution and one control value.
EditorState typicalState()
{
    // Assets, typography and camera stay unset, so neither rewrite has a reason to refuse this
    // state or to touch those keys.
    EditorState state;
    state.ratio = u"4:3"_s;
    state.resolution = SarnRenderResolution(SarnRenderResolution::Mode::Custom, 800, 600, true);
    state.controlValues.insert(u"speed"_s, SarnControlValue::fromNumber(3));
    return state;
}

// The keys written whatever the state holds, even when it leaves their part at its default.
// Assets, controlLayout, typographyUi and webcamUi are not listed because they are written only
// under conditions that have tests of their own.
const char *const kWrittenKeys[] = {
    "ratio",        "resolution",    "cfg",
    "stage",        "postEffects",   "imageOverlays",
    "textOverlays", "sarnInstances", "overlayLayerOrder",
};

// An empty dataUrl together with no url makes an item without any source, which is what the tests
// for refused saves need.
SarnAssetItem assetItem(const char *dataUrl, std::optional<QString> url = std::nullopt,
                        std::optional<QString> fieldKey = std::nullopt)
{
    return SarnAssetItem(u"i1"_s, u"image"_s, fieldKey, u"photo.png"_s, u"image/png"_s, 3,
                         QByteArray(dataUrl), url);
}

// One entry that is not an object makes the whole history unusable. In the third document
// activeVersionId names the entry "a", yet because of the 1 beside it nothing in the list is
// written. The history must then come back exactly as it was, while the root still receives the
// complete state.
TEST(EditorStateRewrite, writesOnlyTheRootWhenThereIsNoUsableHistory)
{
    const char *const documents[] = {
        R"({"title":"T"})",
        R"({"title":"T","history":[]})",
        R"({"title":"T","history":[1,{"id":"a"}],"activeVersionId":"a"})",
        R"({"title":"T","history":"a"})",
    };
    for (const auto &rewrite : kEditorRewrites) {
        for (const char *text : documents) {
            SCOPED_TRACE(std::string(rewrite.name) + " " + text);
            const QJsonObject before = rootOf(qs(text));
            const QByteArray written = (document(text).*rewrite.rewrite)(typicalState());
            const QJsonObject after = rootOf(written);
            // The text ends with a line break after the closing brace.
            EXPECT_TRUE(written.endsWith("}\n"));
            EXPECT_EQ(after.value(u"ratio"), u"4:3"_s);
            // The mode is stored in lower case, and previousRatio is written as "free" although
            // the state never sets it.
            EXPECT_EQ(after.value(u"resolution"),
                      json(R"({"aspectLocked":true,"height":600,"mode":"custom",
                               "previousRatio":"free","width":800})"));
            // No document here declares a tool schema, so the control is written with its value
            // and without a type or label.
            EXPECT_EQ(after.value(u"cfg"), json(R"({"speed":{"value":3}})"));
            for (const char *key : kWrittenKeys)
                EXPECT_TRUE(after.contains(qs(key))) << key;
            EXPECT_EQ(after.value(u"history"), before.value(u"history"));
            EXPECT_EQ(after.value(u"title"), u"T"_s);
        }
    }
}

// An id is compared after trimming, and a number is compared by its text, so 5 matches "5". An
// entry without an id answers to its position, which makes "version-1" the entry at index 0. With
// no active id, or one that matches nothing, the last entry is the active one.
TEST(EditorStateRewrite, writesTheActiveEntryAndLeavesTheOtherEntriesAlone)
{
    const struct
    {
        const char *name;
        const char *text;
        qsizetype active;
    } cases[] = {
        {"namedActive",
         R"({"activeVersionId":"a","history":[{"id":"a"},{"id":"b","ratio":"1:1"}]})", 0},
        {"noActiveIdMeansLast", R"({"history":[{"id":"a","ratio":"1:1"},{"id":"b"}]})", 1},
        {"unknownActiveIdMeansLast",
         R"({"activeVersionId":"zz","history":[{"id":"a","ratio":"1:1"},{"id":"b"}]})", 1},
        {"idStoredWithSpaces",
         R"({"activeVersionId":"a","history":[{"id":" a "},{"id":"b","ratio":"1:1"}]})", 0},
        {"numberId", R"({"activeVersionId":"5","history":[{"id":5},{"id":"b","ratio":"1:1"}]})", 0},
        {"positionalId", R"({"activeVersionId":"version-1","history":[{},{"ratio":"1:1"}]})", 0},
    };
    for (const auto &rewrite : kEditorRewrites) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(rewrite.name) + " " + c.name);
            const QJsonObject before = rootOf(qs(c.text));
            const QJsonObject after = rootOf((document(c.text).*rewrite.rewrite)(typicalState()));
            const QJsonObject entry = entryAt(after, c.active);
            // The active entry must hold the same values as the root, since both receive the same
            // state.
            for (const char *key : kWrittenKeys)
                EXPECT_EQ(entry.value(qs(key)), after.value(qs(key))) << key;
            // The id is matched in a tidied form but stored as it was: " a " keeps its spaces and
            // 5 stays a number.
            EXPECT_EQ(entry.value(u"id"), entryAt(before, c.active).value(u"id"));
            // Each history here has two entries, so 1 - active is the index of the other one.
            EXPECT_EQ(entryAt(after, 1 - c.active), entryAt(before, 1 - c.active));
            EXPECT_EQ(after.value(u"activeVersionId"), before.value(u"activeVersionId"));
        }
    }
}

// Root and entry start with different ratios, 16:9 and 1:1. That shows that a missing or blank
// ratio leaves each place with its own value and does not copy one over the other. A ratio that is
// written loses its outer white space but is not translated, so A3 stays A3.
TEST(EditorStateRewrite, writesARatioOnlyWhenItHoldsMoreThanWhiteSpace)
{
    const struct
    {
        const char *name;
        std::optional<QString> ratio;
        const char *root;
        const char *entry;
    } cases[] = {
        {"none", std::nullopt, "16:9", "1:1"},
        {"blank", u" \t\n "_s, "16:9", "1:1"},
        {"trimmed", u" 4:3 \n"_s, "4:3", "4:3"},
        {"notNormalised", u"A3"_s, "A3", "A3"},
    };
    const char *const text =
        R"({"ratio":"16:9","activeVersionId":"a","history":[{"id":"a","ratio":"1:1"}]})";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditorState state;
        state.ratio = c.ratio;
        const QJsonObject after = rootOf(document(text).applyingEditorState(state));
        EXPECT_EQ(after.value(u"ratio"), qs(c.root));
        EXPECT_EQ(entryAt(after, 0).value(u"ratio"), qs(c.entry));
    }
}

// An empty layout is written as null, and only if the root or the active entry already has the
// key, even with null as its value. Otherwise no key appears. A layout held by another entry
// neither counts as an earlier one nor changes. An arranged layout is written to both places in
// any case.
TEST(EditorStateRewrite, writesTheControlLayoutOrClearsAnEarlierOne)
{
    SarnControlLayout arranged;
    arranged.cardOrder = {u"c"_s};
    // Names the null pointer for the rows, where a missing key has to be told apart from the text
    // "null", which stands for a stored JSON null.
    const char *const undefined = nullptr;
    const struct
    {
        const char *name;
        SarnControlLayout layout;
        const char *text;
        const char *root;   // nullptr: no key
        const char *active; // entry "a"
        const char *other;  // entry "b"
    } cases[] = {
        {"emptyAndHeldNowhere", SarnControlLayout::empty(),
         R"({"activeVersionId":"a","history":[{"id":"a"},{"id":"b"}]})", undefined, undefined,
         undefined},
        {"emptyAndHeldByTheActiveEntry", SarnControlLayout::empty(),
         R"({"activeVersionId":"a","history":[{"id":"a","controlLayout":{"cardOrder":["x"]}},
                                              {"id":"b"}]})",
         "null", "null", undefined},
        {"emptyAndHeldByTheRoot", SarnControlLayout::empty(),
         R"({"controlLayout":{"cardOrder":["x"]},"activeVersionId":"a",
             "history":[{"id":"a"},{"id":"b"}]})",
         "null", "null", undefined},
        {"emptyAndHeldAsNull", SarnControlLayout::empty(),
         R"({"controlLayout":null,"activeVersionId":"a","history":[{"id":"a"},{"id":"b"}]})",
         "null", "null", undefined},
        {"emptyAndHeldOnlyByAnotherEntry", SarnControlLayout::empty(),
         R"({"activeVersionId":"a",
             "history":[{"id":"a"},{"id":"b","controlLayout":{"cardOrder":["x"]}}]})",
         undefined, undefined, R"({"cardOrder":["x"]})"},
        {"arranged", arranged,
         R"({"controlLayout":null,"activeVersionId":"a",
             "history":[{"id":"a"},{"id":"b","controlLayout":{"cardOrder":["x"]}}]})",
         R"({"cardOrder":["c"]})", R"({"cardOrder":["c"]})", R"({"cardOrder":["x"]})"},
    };
    // QJsonObject::value gives Undefined for a missing key, and Undefined does not equal Null. So
    // a row without a text passes only if the key is really absent.
    const auto expected = [](const char *text) {
        return text ? json(text) : QJsonValue(QJsonValue::Undefined);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditorState state;
        state.controlLayout = c.layout;
        const QJsonObject after = rootOf(document(c.text).applyingEditorState(state));
        EXPECT_EQ(after.value(u"controlLayout"), expected(c.root));
        EXPECT_EQ(entryAt(after, 0).value(u"controlLayout"), expected(c.active));
        EXPECT_EQ(entryAt(after, 1).value(u"controlLayout"), expected(c.other));
    }
}

// Assets are written as a whole or the save is refused. An item can be saved if it has embedded
// data or an address that is more than blank. Items of a slot set to "none" are not checked, but
// items of a field are, even with both slots off. An absent asset state leaves the stored assets
// alone, whereas an empty one replaces them.
TEST(EditorStateRewrite, writesAssetsOnlyWhenEveryItemCanBeSaved)
{
    const char *const text = R"({"assets":{"old":1},"activeVersionId":"a",
        "history":[{"id":"a","assets":{"old":2}},{"id":"b","assets":{"old":3}}]})";
    // Has neither data nor an address. It appears in the row where the slot is off, to show that
    // this item does not block the save.
    const SarnAssetItem sourceless = assetItem("");
    const struct
    {
        const char *name;
        std::optional<SarnAssetState> assets;
        bool fails;
    } cases[] = {
        {"noAssetState", std::nullopt, false},
        {"emptyState", SarnAssetState::defaultState(), false},
        {"embeddedData", SarnAssetState(u"single-image"_s, u"none"_s, 1, {assetItem("data:x")}),
         false},
        {"webAddressOnly",
         SarnAssetState(u"single-image"_s, u"none"_s, 1, {assetItem("", u"https://a/b.png"_s)}),
         false},
        {"blankDataAndAddress",
         SarnAssetState(u"single-image"_s, u"none"_s, 1, {assetItem(" ", u" "_s)}), true},
        {"sourcelessItemWhileTheSlotIsOff", SarnAssetState(u"none"_s, u"none"_s, 1, {sourceless}),
         false},
        {"sourcelessFieldItem",
         SarnAssetState(
             u"none"_s, u"none"_s, 1, {},
             {{u"photo"_s, SarnAssetFieldState(u"photo"_s, u"image"_s, std::nullopt, std::nullopt,
                                               1, {assetItem("", {}, u"photo"_s)})}}),
         true},
    };
    const SarnDocument original = document(text);
    const QJsonObject before = rootOf(original.text);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditorState state;
        state.assets = c.assets;
        if (c.fails) {
            // The refusal is an exception, so no partly written text is returned.
            EXPECT_EQ(failureOf([&] { original.applyingEditorState(state); }),
                      Kind::MissingEmbeddedAssetData);
            continue;
        }
        const QJsonObject after = rootOf(original.applyingEditorState(state));
        // Without an asset state the root keeps {"old":1} and the entry {"old":2}. With one, both
        // hold the same new object.
        const QJsonValue written =
            c.assets ? QJsonValue(c.assets->jsonObject()) : before.value(u"assets");
        EXPECT_EQ(after.value(u"assets"), written);
        EXPECT_EQ(entryAt(after, 0).value(u"assets"),
                  c.assets ? written : entryAt(before, 0).value(u"assets"));
        EXPECT_EQ(entryAt(after, 1).value(u"assets"), json(R"({"old":3})"));
    }
    // The message is compared in full, so a change to this wording has to be made here as well.
    EXPECT_EQ(SarnDocumentReadError(Kind::MissingEmbeddedAssetData).message(),
              u"This Sarn references a local asset, but Sarn Viewer does not have the embedded "
              u"asset data needed to save it."_s);
}

// The text as it was written before the assets were written in place: the state put into the
// root as a tree, the whole tree written.
QByteArray treeWrittenText(const SarnDocument &original, const EditorState &state)
{
    // The state must hold assets, because they are read below without a check. The steps write
    // separate keys, and QJsonObject sorts its keys, so the text does not depend on the order of
    // the calls.
    QJsonObject root = original.jsonRoot();
    writeSharedState(root, state);
    setInRootAndActiveEntry(root, u"assets"_s, state.assets->jsonObject());
    writeTypographyAndCamera(root, state);
    return writeDocumentText(root);
}

// Asset states of every shape: one item, and fields whose items hold texts beyond ASCII, broken
// UTF-8 in a data URL, SVG text and a manifest.
QList<SarnAssetState> writtenAssetStates()
{
    // Chosen to strain the writer. \xc3\xa9 is a valid UTF-8 letter, while \xff cannot occur in
    // UTF-8 at all; the quote and the line break must be escaped in a JSON string. Both ways of
    // writing have to treat these bytes alike, or the texts compared below would differ.
    const SarnAssetItem wide(
        u"i\u00e9"_s, u"svg"_s, u"backdrop"_s, u"\u00e9t\u00e9.svg"_s, u"image/svg+xml"_s, 12,
        QByteArray("data:image/svg+xml,\xc3\xa9\xff\"<\n"), u"https://example.invalid/a"_s,
        u"<svg>\u00e9</svg>"_s, u"{\"b\":[1,2.5],\"a\":\"\u00e9\"}"_s, u"made"_s);
    // The second field has no items and a key beyond ASCII, so an empty list and a key that is not
    // plain text are written too.
    const QMap<QString, SarnAssetFieldState> fields{
        {u"backdrop"_s,
         SarnAssetFieldState(u"backdrop"_s, u"image"_s, u"Backdrop"_s, std::nullopt, 2, {wide})},
        {u"\u00e9mpty"_s,
         SarnAssetFieldState(u"\u00e9mpty"_s, u"image"_s, std::nullopt, u"role"_s, 0, {})},
    };
    // In the second state the wide item stands both in the item list and in a field, so the same
    // item is written in two places.
    return {SarnAssetState(u"single-image"_s, u"none"_s, 1, {assetItem("data:x")}),
            SarnAssetState(u"fields"_s, u"single-image"_s, 3, {assetItem("data:y"), wide}, fields)};
}

// The document a written text makes without a second parse is the one parsing it makes, for
// every kind of root a save meets and wherever the document goes, and the text is the one the
// whole tree gave.
TEST(EditorStateRewrite, aWrittenTextMakesTheDocumentItsParseMakes)
{
    QList<QByteArray> texts = {
        R"({"title":"T"})",
        R"({"title":"T","ratio":"1:1","cfg":{"speed":{"value":1.5,"type":"range"}}})",
        R"({"title":"T","assets":{"old":1},"activeVersionId":"a","notes":"\u00e9\n",
            "history":[{"id":"a","title":"Version 1","code":"<p>a</p>","assets":{"old":2}},
                       {"id":"b","code":"<p>b</p>","cfg":{"n":{"value":3}}}]})",
    };
    // An absent url or source means that the document keeps its own, so "inPlace" changes nothing
    // but the text.
    const struct
    {
        const char *name;
        std::optional<QUrl> url;
        std::optional<SarnDocumentSource> source;
        std::optional<QString> title;
    } places[] = {
        {"inPlace", std::nullopt, std::nullopt, std::nullopt},
        {"toTheLibrary", std::nullopt, SarnDocumentSource::mySarns(u"item-1"_s), u"Stored"_s},
        {"toTheLibraryUntitled", std::nullopt, SarnDocumentSource::mySarns(u"item-2"_s),
         std::nullopt},
        {"toAnotherFile", QUrl::fromLocalFile(u"/tmp/y.sarn"_s), std::nullopt, std::nullopt},
    };
    for (const SarnAssetState &assets : writtenAssetStates()) {
        EditorState state = typicalState();
        state.assets = assets;
        // Documents that already hold these assets, in the root alone or in the active entry too
        // (as a save leaves them), where the root keeps what it holds.
        QJsonObject holding = json(R"({"title":"T","activeVersionId":"a",
                                         "history":[{"id":"a","assets":{"old":2}}]})")
                                  .toObject();
        holding.insert(u"assets"_s, assets.jsonObject());
        // Copied for each asset state, so the two documents added below hold the assets of this
        // round only. That makes five texts, each tried in four places.
        QList<QByteArray> held = texts;
        held.append(writeDocumentText(holding));
        // Saves the state once and uses the result as the next starting point. Here the root and
        // the active entry both already hold the assets about to be written.
        held.append(SarnDocument{}.withText(writeDocumentText(holding)).applyingEditorState(state));
        for (const QByteArray &text : held) {
            const SarnDocument original =
                SarnDocument{}.withText(text, QUrl::fromLocalFile(u"/tmp/x.sarn"_s));
            // Returns the text along with what withWrittenText needs to make a document from it
            // without parsing.
            const SarnDocument::WrittenText written = original.writingEditorState(state);
            EXPECT_EQ(written.text, original.applyingEditorState(state));
            // The text must match byte for byte, not just as JSON, so escapes, spacing and key
            // order are covered as well.
            EXPECT_EQ(written.text, treeWrittenText(original, state)) << text.constData();
            for (const auto &place : places) {
                SCOPED_TRACE(text.toStdString() + " " + place.name);
                const SarnDocument made =
                    original.withWrittenText(written, place.url, place.source, place.title);
                const SarnDocument parsed =
                    original.withText(written.text, place.url, place.source, place.title);
                // The tree and the renderer payload are compared on their own too, so a difference
                // in either shows up under its own name.
                EXPECT_EQ(made, parsed);
                EXPECT_EQ(made.jsonRoot(), parsed.jsonRoot());
                EXPECT_EQ(made.rendererPayload(), parsed.rendererPayload());
                // Moving a finished document into the library with heldBy must give the same as
                // naming the library while making it. That applies to rows that change the source
                // but not the file.
                if (place.source && !place.url) {
                    EXPECT_EQ(original.withWrittenText(written).heldBy(*place.source, place.title),
                              parsed);
                }
            }
        }
    }
}

// The state holds an item without any source, so the rewrite with assets refuses it. The one
// without assets accepts the same state and removes the key from the root and from each entry of a
// usable history, not just the active one. In the last row the 2 makes the history unusable, so
// even its "assets":{} stays.
TEST(EditorStateRewrite, withoutAssetsRemovesAssetsFromEveryVersion)
{
    EditorState state = typicalState();
    state.assets = SarnAssetState(u"single-image"_s, u"none"_s, 1, {assetItem("")});
    const struct
    {
        const char *name;
        const char *text;
    } cases[] = {
        {"history", R"({"assets":{"old":1},"activeVersionId":"a",
                        "history":[{"id":"a","assets":{"old":2}},{"id":"b","assets":{"old":3}}]})"},
        {"noHistory", R"({"assets":{"old":1}})"},
        {"unusableHistory", R"({"assets":{"old":1},"history":[{"id":"a","assets":{}},2]})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject before = rootOf(qs(c.text));
        const SarnDocument original = document(c.text);
        // Confirms that the state really is one that cannot be saved with its assets; otherwise
        // the rest would show little.
        EXPECT_EQ(failureOf([&] { original.applyingEditorState(state); }),
                  Kind::MissingEmbeddedAssetData);
        const QJsonObject after = rootOf(original.applyingEditorStateWithoutAssets(state));
        EXPECT_FALSE(after.contains(u"assets"));
        // Tells the two outcomes apart: historyEntries gives something only for a usable history.
        // With no history at all, both sides of the comparison below are Undefined.
        if (SarnSessionMetadata::historyEntries(before)) {
            for (const QJsonValue &entry : after.value(u"history").toArray())
                EXPECT_FALSE(entry.toObject().contains(u"assets"));
        } else {
            EXPECT_EQ(after.value(u"history"), before.value(u"history"));
        }
        EXPECT_EQ(after.value(u"ratio"), u"4:3"_s);
    }
}

// Typography counts as used when it is enabled, required or has a family, and a camera when it is
// required or has features. One of these is enough, so each has a row of its own. Anything less
// leaves the stored keys as they are instead of clearing them.
TEST(EditorStateRewrite, writesTypographyAndCameraOnlyWhenTheToolUsesThem)
{
    SarnTypographyState enabled;
    enabled.enabled = true;
    SarnTypographyState required;
    required.required = true;
    SarnTypographyState family;
    family.family = u"Inter"_s;
    SarnWebcamCapability requiredCamera;
    requiredCamera.required = true;
    SarnWebcamCapability featureCamera;
    featureCamera.features = {u"hands"_s};

    const struct
    {
        const char *name;
        std::optional<SarnTypographyState> typography;
        std::optional<SarnWebcamState> camera;
        std::optional<QJsonObject> typographyUi; // absent: unchanged
        std::optional<QJsonObject> webcamUi;
    } cases[] = {
        {"neither", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"unusedTypography", SarnTypographyState::defaultState(), std::nullopt, std::nullopt,
         std::nullopt},
        {"enabledTypography", enabled, std::nullopt, enabled.persistedDictionary(), std::nullopt},
        {"requiredTypography", required, std::nullopt, required.persistedDictionary(),
         std::nullopt},
        {"typographyWithFamily", family, std::nullopt, family.persistedDictionary(), std::nullopt},
        {"unrequestedCamera", std::nullopt, SarnWebcamState::defaultState(), std::nullopt,
         std::nullopt},
        {"requiredCamera", std::nullopt, SarnWebcamState(requiredCamera), std::nullopt,
         SarnWebcamState(requiredCamera).persistedDictionary()},
        {"cameraWithFeatures", std::nullopt, SarnWebcamState(featureCamera), std::nullopt,
         SarnWebcamState(featureCamera).persistedDictionary()},
    };
    // The first document already holds both keys, with different values in root and entry, and the
    // second holds neither. Unused state must therefore keep old content in place and must not
    // create a key.
    const char *const documents[] = {
        R"({"typographyUi":{"old":1},"webcamUi":{"old":1},"activeVersionId":"a",
            "history":[{"id":"a","typographyUi":{"old":2},"webcamUi":{"old":2}}]})",
        R"({"activeVersionId":"a","history":[{"id":"a"}]})",
    };
    for (const auto &rewrite : kEditorRewrites) {
        for (const auto &c : cases) {
            for (const char *text : documents) {
                SCOPED_TRACE(std::string(rewrite.name) + " " + c.name + " " + text);
                EditorState state;
                state.typography = c.typography;
                state.camera = c.camera;
                const QJsonObject before = rootOf(qs(text));
                const QJsonObject after = rootOf((document(text).*rewrite.rewrite)(state));
                for (const auto &[key, written] : {std::pair{u"typographyUi"_s, c.typographyUi},
                                                   std::pair{u"webcamUi"_s, c.webcamUi}}) {
                    // For the second document the earlier value is Undefined, so this also checks
                    // that no key was added.
                    EXPECT_EQ(after.value(key), written ? QJsonValue(*written) : before.value(key))
                        << key.toStdString();
                    EXPECT_EQ(entryAt(after, 0).value(key),
                              written ? QJsonValue(*written) : entryAt(before, 0).value(key))
                        << key.toStdString();
                }
            }
        }
    }
}

// The list of installed fonts and the loading flags belong to the running program, so a saved
// document must not carry them. The chosen family and its source do belong to the document and
// have to survive the trip through the text.
TEST(EditorStateRewrite, typographyKeepsNoFontsOfThisMachineAndNothingUnderWay)
{
    SarnTypographyState local;
    local.enabled = true;
    local.required = true;
    local.fontSelectable = true;
    local.family = u"DejaVu Serif"_s;
    local.source = u"local"_s;
    local.localFontsLoaded = true;
    local.localFontsBusy = true;
    local.localFontsSupported = false;
    local.localFonts = {u"DejaVu Sans"_s, u"DejaVu Serif"_s};
    local.localFontsCount = 2;
    local.axisError = u"No axes"_s;
    const char *text = R"({"activeVersionId":"a","history":[{"id":"a"}]})";
    for (const auto &rewrite : kEditorRewrites) {
        SCOPED_TRACE(rewrite.name);
        EditorState state;
        state.typography = local;
        const QByteArray written = (document(text).*rewrite.rewrite)(state);
        const QJsonObject root = rootOf(written);
        for (const QJsonObject &stored : {root.value(u"typographyUi"_s).toObject(),
                                          entryAt(root, 0).value(u"typographyUi"_s).toObject()}) {
            for (const char *key : {"localFonts", "localFontsCount", "localFontsLoaded",
                                    "localFontsBusy", "localFontsSupported", "axisError"})
                EXPECT_FALSE(stored.contains(qs(key))) << key;
            EXPECT_EQ(stored.value(u"family"_s), u"DejaVu Serif"_s);
            EXPECT_EQ(stored.value(u"source"_s), u"local"_s);
            // The count pins the whole set of stored keys. A new field in the persisted form fails
            // here even if the list above does not name it, so whoever adds one must decide
            // whether it may be saved.
            EXPECT_EQ(stored.size(), 19);
        }
        // Opened again, the document knows no fonts and nothing loading.
        const SarnTypographyState read = document(written.constData()).session.typography;
        EXPECT_EQ(read.family, u"DejaVu Serif"_s);
        EXPECT_EQ(read.source, u"local"_s);
        EXPECT_TRUE(read.localFonts.isEmpty());
        EXPECT_FALSE(read.localFontsBusy);
        EXPECT_FALSE(read.localFontsLoaded);
        // The state was saved with false. As the key is not stored, reading falls back to true.
        EXPECT_TRUE(read.localFontsSupported);
    }
}

// A control that the cfg does not hold yet is written with the description from the schema. One it
// already holds, even as a bare number or null, gets only its value. Buttons and assets are
// skipped, and if nothing else remains the result is std::nullopt, so that the caller can leave
// the cfg as it is. A cfg that is not an object counts as empty.
TEST(ControlValueMerge, writesValuesAndDescribesNewDeclaredControls)
{
    const SarnControlValue four = SarnControlValue::fromNumber(4);
    const struct
    {
        const char *name;
        const char *cfg;
        QMap<QString, SarnControlValue> values;
        const char *merged; // nullptr: nothing written
        // Rows that leave out the last member use this schema. The rows that end in "null" replace
        // it to run without one.
        const char *schema = R"({"controls":[
            {"type":"slider","key":"speed","label":"Speed","group":"Motion",
             "min":0,"max":10,"step":1},
            {"type":"dropdown","key":"shape","options":["circle","square"],"unit":"px"},
            {"type":"toggle","key":"on"},
            {"type":"button","key":"go"},
            {"type":"asset","key":"photo"}]})";
    } cases[] = {
        {"noValues", R"({"speed":{"value":1}})", {}, nullptr},
        {"onlyButtonsAndAssets",
         R"({"photo":{"value":"1"}})",
         {{u"go"_s, SarnControlValue::fromBool(true)},
          {u"photo"_s, SarnControlValue::fromText(u"2"_s)}},
         nullptr},
        {"newSlider",
         "{}",
         {{u"speed"_s, four}},
         R"({"speed":{"type":"slider","label":"Speed","group":"Motion",
                      "min":0,"max":10,"step":1,"value":4}})"},
        {"newDropdownWithUnit",
         "{}",
         {{u"shape"_s, SarnControlValue::fromText(u"square"_s)}},
         R"({"shape":{"type":"dropdown","label":"shape","group":"General",
                      "options":["circle","square"],"unit":"px","value":"square"}})"},
        {"newToggle",
         "{}",
         {{u"on"_s, SarnControlValue::fromBool(true)}},
         R"({"on":{"type":"toggle","label":"on","group":"General","value":true}})"},
        {"heldEntryKeepsItsKeys",
         R"({"speed":{"label":"Mine","value":1,"extra":[1]},"other":{"value":2}})",
         {{u"speed"_s, four}},
         R"({"speed":{"label":"Mine","value":4,"extra":[1]},"other":{"value":2}})"},
        {"bareNumberEntry", R"({"speed":5})", {{u"speed"_s, four}}, R"({"speed":{"value":4}})"},
        {"nullEntry", R"({"speed":null})", {{u"speed"_s, four}}, R"({"speed":{"value":4}})"},
        {"undeclaredKey",
         R"({"speed":{"value":1}})",
         {{u"free"_s, SarnControlValue::fromText(u"text"_s)}},
         R"({"speed":{"value":1},"free":{"value":"text"}})"},
        {"cfgNotAnObject",
         R"("junk")",
         {{u"speed"_s, four}},
         R"({"speed":{"type":"slider","label":"Speed","group":"Motion",
                      "min":0,"max":10,"step":1,"value":4}})"},
        {"buttonsSkippedBesideValues",
         "{}",
         {{u"go"_s, SarnControlValue::fromBool(true)}, {u"free"_s, four}},
         R"({"free":{"value":4}})"},
        {"nonFiniteNumber",
         R"({"speed":{"value":1}})",
         {{u"speed"_s, SarnControlValue::fromNumber(kNaN)}},
         R"({"speed":{"value":null}})"},
        {"noSchema", "{}", {{u"speed"_s, four}}, R"({"speed":{"value":4}})", "null"},
        {"buttonDeclaredByTheCfg",
         R"({"go":{"type":"button","label":"Go"}})",
         {{u"go"_s, SarnControlValue::fromBool(true)}},
         nullptr,
         "null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto merged = cfgMergingControlValues(c.values, json(c.cfg), json(c.schema));
        if (!c.merged) {
            // Nothing to write is std::nullopt and not an empty object, which a caller could
            // mistake for a cfg to store.
            EXPECT_EQ(merged, std::nullopt);
            continue;
        }
        ASSERT_TRUE(merged);
        EXPECT_EQ(QJsonValue(*merged), json(c.merged));
    }
}

// Root and entry describe the same control with different labels, so the label that appears shows
// whose description was used. Entry "a" uses its own schema. Entry "b" already holds speed as the
// bare number 7 and gets only a value. Entry "c" has neither a cfg nor a schema and ends up with
// the root's label.
TEST(ControlValueMerge, mergesIntoTheRootAndTheActiveEntryEachWithItsOwnSchema)
{
    const char *const rootSchema =
        R"({"controls":[{"type":"slider","key":"speed","label":"Root"}]})";
    const char *const entrySchema =
        R"({"controls":[{"type":"slider","key":"speed","label":"Entry"}]})";
    // The call with two arguments fills %1 and %2 here and leaves %3, which takes the active id
    // later, once per case.
    const QString text = uR"({"toolSchema":%1,"cfg":{},"activeVersionId":"%3",
        "history":[{"id":"a","toolSchema":%2,"cfg":{}},{"id":"b","cfg":{"speed":7}},{"id":"c"}]})"_s
                             .arg(qs(rootSchema), qs(entrySchema));
    const struct
    {
        const char *active;
        qsizetype index;
        const char *label; // nullptr: value only
    } cases[] = {
        {"a", 0, "Entry"},
        {"b", 1, nullptr},
        {"c", 2, "Root"},
    };
    const QMap<QString, SarnControlValue> values{{u"speed"_s, SarnControlValue::fromNumber(2)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.active);
        QJsonObject root = rootOf(text.arg(qs(c.active)));
        const QJsonObject before = root;
        applyControlValuesToCfg(values, root);
        // The root is merged in each case, whichever entry is active, and keeps to its own label.
        EXPECT_EQ(root.value(u"cfg").toObject().value(u"speed").toObject().value(u"label"),
                  u"Root"_s);
        const QJsonObject entry =
            entryAt(root, c.index).value(u"cfg").toObject().value(u"speed").toObject();
        EXPECT_EQ(entry.value(u"value"), 2);
        EXPECT_EQ(entry.value(u"label"),
                  c.label ? QJsonValue(qs(c.label)) : QJsonValue(QJsonValue::Undefined));
        // Compares the two entries that are not active with their state before the merge.
        for (qsizetype other = 0; other < 3; ++other) {
            if (other != c.index) {
                EXPECT_EQ(entryAt(root, other), entryAt(before, other)) << other;
            }
        }
    }
}

// The root's cfg is a string, which a merge with a usable value would replace by an object. With
// no values, or with values for a button and an asset only, it has to stay. Entry "a" has no
// schema of its own, so only the root's tells that "go" is a button, and its false must not turn
// into true.
TEST(ControlValueMerge, leavesEveryCfgUntouchedWhenNoValueCanBeWritten)
{
    const char *const text = R"({"cfg":"junk","activeVersionId":"a",
        "toolSchema":{"controls":[{"type":"button","key":"go"},{"type":"asset","key":"photo"}]},
        "history":[{"id":"a","cfg":{"go":{"value":false}}}]})";
    const QMap<QString, SarnControlValue> valueSets[] = {
        {},
        {{u"go"_s, SarnControlValue::fromBool(true)},
         {u"photo"_s, SarnControlValue::fromText(u"1"_s)}},
    };
    for (const auto &values : valueSets) {
        SCOPED_TRACE(values.size());
        EditorState state;
        state.controlValues = values;
        const QJsonObject before = rootOf(qs(text));
        const QJsonObject after = rootOf(document(text).applyingEditorState(state));
        EXPECT_EQ(after.value(u"cfg"), u"junk"_s);
        EXPECT_EQ(entryAt(after, 0).value(u"cfg"), entryAt(before, 0).value(u"cfg"));
    }
}

// An absent value and an Undefined one both remove the key, while Null is stored as a value.
// Callers can thus clear a key without confusing that with writing null.
TEST(RewriteHelpers, setOrRemoveKeysInTheRootAndTheActiveEntry)
{
    const struct
    {
        const char *name;
        std::optional<QJsonValue> value;
        const char *stored; // nullptr: removed
    } cases[] = {
        {"absent", std::nullopt, nullptr},
        {"undefined", QJsonValue(QJsonValue::Undefined), nullptr},
        {"null", QJsonValue(QJsonValue::Null), "null"},
        {"text", QJsonValue(u"x"_s), R"("x")"},
        {"object", json(R"({"a":[1]})"), R"({"a":[1]})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonValue expected = c.stored ? json(c.stored) : QJsonValue(QJsonValue::Undefined);

        QJsonObject object = json(R"({"k":1,"other":2})").toObject();
        setJSONValue(c.value, u"k"_s, object);
        EXPECT_EQ(object.value(u"k"), expected);
        // The neighbouring key shows that a removal or a write touches the named key alone.
        EXPECT_EQ(object.value(u"other"), 2);

        QJsonObject root =
            json(R"({"k":1,"activeVersionId":"b","history":[{"id":"a","k":1},{"id":"b","k":1}]})")
                .toObject();
        // The active id is "b", so the entry at index 1 changes and the one at index 0 keeps its
        // 1.
        setInRootAndActiveEntry(root, u"k"_s, c.value);
        EXPECT_EQ(root.value(u"k"), expected);
        EXPECT_EQ(entryAt(root, 1).value(u"k"), expected);
        EXPECT_EQ(entryAt(root, 0).value(u"k"), 1);
    }
}

// For a missing, empty or mixed history, or one that is not an array, there is no active entry to
// fall back on. The callback must then not run at all, and the root must not gain an empty history
// or an entry.
TEST(RewriteHelpers, changeNoEntryWithoutAUsableHistory)
{
    for (const char *text : {R"({"k":1})", R"({"history":[]})", R"({"history":[{"id":"a"},3]})",
                             R"({"history":{"id":"a"}})"}) {
        SCOPED_TRACE(text);
        QJsonObject root = json(text).toObject();
        const QJsonObject before = root;
        bool called = false;
        updateActiveHistoryEntry(root, [&](QJsonObject &) { called = true; });
        removeControlLayoutFromActiveHistoryEntry(root);
        EXPECT_FALSE(called);
        EXPECT_EQ(root, before);
    }

    // With a usable history the removal is confined to the active entry. The root and entry "b"
    // keep their layouts, so a caller that wants the root cleared has to do that itself.
    QJsonObject root = json(R"({"controlLayout":{},"activeVersionId":"a",
        "history":[{"id":"a","controlLayout":{}},{"id":"b","controlLayout":{}}]})")
                           .toObject();
    removeControlLayoutFromActiveHistoryEntry(root);
    EXPECT_TRUE(root.contains(u"controlLayout"));
    EXPECT_FALSE(entryAt(root, 0).contains(u"controlLayout"));
    EXPECT_TRUE(entryAt(root, 1).contains(u"controlLayout"));
}

// The state is compared after reading it back, so the exact JSON form is free as long as nothing
// gets lost.
TEST(OverlayStateRewrite, writesOverlaysThatReadBackAsTheSameState)
{
    const SarnOverlayState overlays = SarnOverlayState::fromObject(json(R"({
        "stage":{"transparent":true,"color":"#112233","opacity":0.5},
        "postEffects":{"grain":{"enabled":true,"value":0.4}},
        "imageOverlays":[{"id":"img1","dataUrl":"data:image/png;base64,AA","x":1}],
        "textOverlays":[{"id":"t1","text":"hello"}],
        "overlayLayerOrder":["t1","img1"]})")
                                                                       .toObject());
    // The old stage and the image "gone" must be replaced, not merged with the new state; anything
    // left of them would make the overlays unequal.
    const char *const text = R"({"stage":{"old":1},"activeVersionId":"a",
        "history":[{"id":"a","imageOverlays":[{"id":"gone"}]},{"id":"b","textOverlays":[]}]})";

    QJsonObject root = json(text).toObject();
    writeOverlayState(overlays, root);
    EXPECT_EQ(SarnOverlayState::fromObject(root), overlays);
    EXPECT_EQ(SarnOverlayState::fromObject(entryAt(root, 0)), overlays);
    EXPECT_EQ(entryAt(root, 1), entryAt(json(text).toObject(), 1));

    EditorState state;
    state.overlays = overlays;
    // Repeats the check through a real save: write the text, parse it again and look at the
    // session, not at the JSON tree.
    const SarnDocument saved = document(text).withText(document(text).applyingEditorState(state));
    EXPECT_EQ(saved.session.overlays, overlays);
}

// The cfg and the schema are judged separately. A part that is empty, absent or contains a number
// JSON cannot hold is left out, and the other is still written. If neither remains, the call fails
// with InvalidRoot instead of returning an unchanged document.
TEST(ToolSchemaRewrite, writesWhatIsUsableAndRefusesAReportWithNothing)
{
    const QJsonObject cfg = json(R"({"speed":{"value":2}})").toObject();
    const QJsonObject schema =
        json(R"({"controls":[{"type":"slider","key":"speed","label":"Speed"}]})").toObject();
    // The NaN sits inside a nested object, so the check has to look deeper than the top level.
    const QJsonObject nonFinite{{u"speed"_s, QJsonObject{{u"value"_s, kNaN}}}};
    const char *const text = R"({"cfg":{"old":{}},"toolSchema":{"old":1},"activeVersionId":"a",
        "history":[{"id":"a"},{"id":"b","cfg":{"kept":{}}}]})";
    const struct
    {
        const char *name;
        QJsonObject cfg;
        std::optional<QJsonObject> schema;
        bool writesCfg;
        bool writesSchema;
    } cases[] = {
        {"both", cfg, schema, true, true},
        {"cfgOnly", cfg, std::nullopt, true, false},
        {"emptyCfgWithSchema", {}, schema, false, true},
        {"unwritableCfgWithSchema", nonFinite, schema, false, true},
        {"cfgWithUnwritableSchema", cfg, QJsonObject{{u"x"_s, kNaN}}, true, false},
        {"emptyCfgNoSchema", {}, std::nullopt, false, false},
        {"unwritableCfgNoSchema", nonFinite, std::nullopt, false, false},
    };
    const QJsonObject before = rootOf(qs(text));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.writesCfg && !c.writesSchema) {
            EXPECT_EQ(failureOf([&] { document(text).replacingToolSchema(c.cfg, c.schema); }),
                      Kind::InvalidRoot);
            // Refused before the text is read.
            EXPECT_EQ(failureOf([&] { unparsed("not json").replacingToolSchema(c.cfg, c.schema); }),
                      Kind::InvalidRoot);
            continue;
        }
        const SarnDocument updated = document(text).replacingToolSchema(c.cfg, c.schema);
        const QJsonObject after = rootOf(updated.text);
        // A part that was left out keeps the root's old value. Entry "a" had neither key, so there
        // the expected value is Undefined.
        const QJsonValue newCfg = c.writesCfg ? QJsonValue(cfg) : before.value(u"cfg");
        const QJsonValue newSchema =
            c.writesSchema ? QJsonValue(schema) : before.value(u"toolSchema");
        EXPECT_EQ(after.value(u"cfg"), newCfg);
        EXPECT_EQ(after.value(u"toolSchema"), newSchema);
        EXPECT_EQ(entryAt(after, 0).value(u"cfg"),
                  c.writesCfg ? newCfg : QJsonValue(QJsonValue::Undefined));
        EXPECT_EQ(entryAt(after, 0).value(u"toolSchema"),
                  c.writesSchema ? newSchema : QJsonValue(QJsonValue::Undefined));
        EXPECT_EQ(entryAt(after, 1), entryAt(before, 1));
    }
    // The returned document is already read again: its session lists the new control, with the
    // label from the schema and the value 2 from the cfg.
    const SarnDocument updated = document(R"({"cfg":{}})").replacingToolSchema(cfg, schema);
    ASSERT_EQ(updated.session.controls.size(), 1);
    EXPECT_EQ(updated.session.controls.front().label, u"Speed"_s);
    EXPECT_EQ(updated.session.controls.front().value, SarnControlValue::fromNumber(2));
}

// Just the start of the address is checked, in any case of letters: a png, jpeg, jpg or webp type
// followed by ";base64,". That is why an empty payload is accepted, while a leading space or a
// data URL without base64 is refused.
TEST(ThumbnailRewrite, acceptsOnlyPngJpegAndWebpDataUrls)
{
    const struct
    {
        const char *dataURL;
        bool accepted;
    } cases[] = {
        {"data:image/png;base64,iVBO", true},
        {"data:image/jpeg;base64,/9j/", true},
        {"data:image/jpg;base64,/9j/", true},
        {"data:image/webp;base64,UklG", true},
        {"DATA:IMAGE/PNG;BASE64,iVBO", true},
        {"data:image/png;base64,", true},
        {"data:image/svg+xml;base64,PHN2", false},
        {"data:image/gif;base64,R0lG", false},
        {"data:image/png,iVBO", false},
        {" data:image/png;base64,iVBO", false},
        {"https://example.com/a.png", false},
        {"", false},
    };
    const char *const text = R"({"thumbnail":null,"activeVersionId":"a",
        "history":[{"id":"a","thumbnail":"old"},{"id":"b","thumbnail":"kept"}]})";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dataURL);
        const QString dataURL = qs(c.dataURL);
        if (!c.accepted) {
            EXPECT_EQ(failureOf([&] { document(text).replacingThumbnail(dataURL); }),
                      Kind::InvalidRoot);
            // As with the tool schema, the argument is refused before the text is parsed; a parse
            // would give NotJSON.
            EXPECT_EQ(failureOf([&] { unparsed("not json").replacingThumbnail(dataURL); }),
                      Kind::InvalidRoot);
            continue;
        }
        const QJsonObject after = rootOf(document(text).replacingThumbnail(dataURL).text);
        // The root receives the image under two keys, thumbnail and previewDataUrl. The active
        // entry gets thumbnail alone, which the exact comparison of the entry below would reveal.
        EXPECT_EQ(after.value(u"thumbnail"), dataURL);
        EXPECT_EQ(after.value(u"previewDataUrl"), dataURL);
        EXPECT_EQ(entryAt(after, 0), (QJsonObject{{u"id"_s, u"a"_s}, {u"thumbnail"_s, dataURL}}));
        EXPECT_EQ(entryAt(after, 1), json(R"({"id":"b","thumbnail":"kept"})").toObject());
    }
}

// The list with an empty object and a 2 is not a usable history, so the empty object does not
// count as an active entry. The three histories must come back unchanged, including the missing
// one.
TEST(ThumbnailRewrite, writesTheRootAloneWithoutHistory)
{
    const QString dataURL = u"data:image/png;base64,iVBO"_s;
    for (const char *text : {R"({"title":"T"})", R"({"history":[]})", R"({"history":[{},2]})"}) {
        SCOPED_TRACE(text);
        const QJsonObject before = rootOf(qs(text));
        const QJsonObject after = rootOf(document(text).replacingThumbnail(dataURL).text);
        EXPECT_EQ(after.value(u"thumbnail"), dataURL);
        EXPECT_EQ(after.value(u"previewDataUrl"), dataURL);
        EXPECT_EQ(after.value(u"history"), before.value(u"history"));
    }
}

// The arguments are valid ones, so each failure comes from the text. A lone number counts as
// NotJSON, just like an empty text or one with something after the object. An array parses, but
// its root is not an object, so it gives InvalidRoot.
TEST(DocumentRewrites, failOnTextsThatAreNotADocument)
{
    const QJsonObject cfg{{u"k"_s, QJsonObject{{u"value"_s, 1}}}};
    // Wrapped in functions of one type so that the four rewrites, with their different arguments
    // and results, can run over the same texts. The state has no assets, so a missing asset cannot
    // be the reason for a failure.
    const std::function<void(const SarnDocument &)> rewrites[] = {
        [](const SarnDocument &d) { d.applyingEditorState(typicalState()); },
        [](const SarnDocument &d) { d.applyingEditorStateWithoutAssets(typicalState()); },
        [&](const SarnDocument &d) { d.replacingToolSchema(cfg, std::nullopt); },
        [](const SarnDocument &d) { d.replacingThumbnail(u"data:image/png;base64,AA"_s); },
    };
    const struct
    {
        const char *text;
        Kind kind;
    } cases[] = {
        {"not json", Kind::NotJSON},  {"", Kind::NotJSON},
        {"5", Kind::NotJSON},         {R"({"a":1} trailing)", Kind::NotJSON},
        {"[1,2]", Kind::InvalidRoot},
    };
    for (const auto &c : cases) {
        for (size_t i = 0; i < std::size(rewrites); ++i) {
            SCOPED_TRACE(std::string(c.text) + " rewrite " + std::to_string(i));
            EXPECT_EQ(failureOf([&] { rewrites[i](unparsed(c.text)); }), c.kind);
        }
    }
}

// The three documents are made with the same title. A local one does not keep it as an override,
// while gallery and library documents do, and a rewrite must leave this as it was.
TEST(DocumentRewrites, keepTheFileTheSourceAndTheTitleOfGalleryAndLibraryDocuments)
{
    const struct
    {
        const char *name;
        SarnDocumentSource source;
        std::optional<QString> title;
    } cases[] = {
        {"local", SarnDocumentSource::local(), std::nullopt},
        {"gallery", SarnDocumentSource::gallery(), u"Given title"_s},
        {"library", SarnDocumentSource::mySarns(u"item-1"_s), u"Given title"_s},
    };
    const QJsonObject cfg{{u"k"_s, QJsonObject{{u"value"_s, 1}}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SarnDocument original = document(R"({"title":"T"})", c.source, u"Given title"_s);
        for (const SarnDocument &updated :
             {original.replacingToolSchema(cfg, std::nullopt),
              original.replacingThumbnail(u"data:image/png;base64,AA"_s)}) {
            EXPECT_EQ(updated.url, original.url);
            EXPECT_EQ(updated.source, c.source);
            EXPECT_EQ(updated.displayTitleOverride, c.title);
            // A rewrite must equal a plain withText with the new text. This shows that the file,
            // source and title carry over and that nothing from the old parse remains.
            EXPECT_EQ(updated, original.withText(updated.text));
        }
    }
}

} // namespace documentrewrite_test
