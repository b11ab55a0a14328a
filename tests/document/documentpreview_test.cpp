/*
 * Checks the summary that SarnPreview builds from a document: a title, a dimensions text, the
 * bytes of a cover image and the text itself. A helper puts a text into a SarnDocument and hands
 * it to SarnPreview::fromDocument, and the tables then compare a single field of the result. A
 * field that cannot be filled is expected as std::nullopt, so the rows also show where a search
 * gives up. The last two tests compare a whole SarnPreview, which also catches a field that is
 * filled when it should stay empty.
 */
#include <document/documentpreview.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the text directly, without parsing it first, so a broken or plain text reaches fromDocument
// too. The display name is set, yet no test expects it as a title: a document without a usable
// title has none.
SarnPreview previewOf(const QString &text)
{
    SarnDocument document;
    document.displayName = u"cover.sarn"_s;
    document.text = text.toUtf8();
    return SarnPreview::fromDocument(document);
}

// QJsonObject keeps its keys sorted, so the text depends on the content and not on the order of
// insertion.
QString jsonText(const QJsonObject &root)
{
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

const QString helloURL = u"data:image/png;base64,aGVsbG8="_s; // "hello"

} // namespace

// The rows fix the order root title, root name, metadata title, metadata name. A candidate counts
// only if it is a string and not empty; otherwise the search moves on to the next. Spaces are not
// trimmed, neither for the result nor otherwise.
TEST(DocumentPreview, takesTheFirstNonEmptyTitleStringFromRootThenMetadata)
{
    const struct
    {
        const char *name;
        QString json;
        std::optional<QString> title;
    } cases[] = {
        {"an empty title falls through to the name", uR"({"title":"","name":"Orbit"})"_s,
         u"Orbit"_s},
        {"a number title falls through to the metadata name",
         uR"({"title":7,"metadata":{"name":"Waves"}})"_s, u"Waves"_s},
        {"the root name wins over the metadata title",
         uR"({"name":"Root","metadata":{"title":"Meta"}})"_s, u"Root"_s},
        {"the metadata title wins over the metadata name",
         uR"({"metadata":{"name":"Second","title":"First"}})"_s, u"First"_s},
        {"a title is kept untrimmed", uR"({"title":"  Spaced  "})"_s, u"  Spaced  "_s},
        {"a metadata text is not searched", uR"({"metadata":"Loose"})"_s, std::nullopt},
        {"only empty or mistyped candidates give none",
         uR"({"title":"","name":null,"metadata":{"title":["x"],"name":""}})"_s, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(previewOf(row.json).title, row.title);
    }
}

// Width and height are looked up separately, so they may come from different holders: a root width
// of 1920 joins a canvas height of 1080. The root comes before its size object, that before the
// canvas, and the metadata also serves. If either side is not found, there is no dimensions text
// at all.
TEST(DocumentPreview, joinsWidthAndHeightFoundOnTheRootOrInItsSizeHolders)
{
    const struct
    {
        const char *name;
        QString json;
        std::optional<QString> dimensions;
    } cases[] = {
        {"a root width with a whole real canvas height",
         uR"({"width":1920,"canvas":{"height":1080.0}})"_s, u"1920 x 1080"_s},
        {"a fractional width with a text height", uR"({"width":12.5,"height":"auto"})"_s,
         u"12.5 x auto"_s},
        {"a width without any height", uR"({"width":1920,"size":{"w":1}})"_s, std::nullopt},
        {"the size object before the canvas object",
         uR"({"size":{"width":800,"height":600},"canvas":{"width":1,"height":2}})"_s,
         u"800 x 600"_s},
        {"an empty or mistyped root value falls through to the metadata",
         uR"({"width":"","height":{"px":3},"metadata":{"width":640,"height":"480"}})"_s,
         u"640 x 480"_s},
        {"a size holder that is not an object is passed over",
         uR"({"size":[1,2],"canvas":{"width":3,"height":4}})"_s, u"3 x 4"_s},
        {"a whole width too large for 64-bit integers still gives a text",
         uR"({"width":1e300,"height":5})"_s, u"1e+300 x 5"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(previewOf(row.json).dimensions, row.dimensions);
    }
}

// A whole real loses its decimal point and negative zero its sign. The string case keeps its
// spaces, since " 50% " comes back unchanged, while null, a missing value, an object and an array
// give no text.
TEST(DocumentPreview, writesOneSideAsTheShortestNumberTextOrANonEmptyString)
{
    const struct
    {
        const char *name;
        QJsonValue value;
        std::optional<QString> text;
    } cases[] = {
        {"integer", 1920, u"1920"_s},
        {"whole real", 1080.0, u"1080"_s},
        {"negative zero", -0.0, u"0"_s},
        {"fraction", 12.5, u"12.5"_s},
        {"text", u"auto"_s, u"auto"_s},
        {"text with spaces", u" 50% "_s, u" 50% "_s},
        {"empty text", u""_s, std::nullopt},
        {"null", QJsonValue::Null, std::nullopt},
        {"missing", QJsonValue::Undefined, std::nullopt},
        {"object", QJsonObject{{u"value"_s, 3}}, std::nullopt},
        {"array", QJsonArray{3}, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SarnPreview::dimensionText(row.value), row.text);
    }
}

// The limit counts grapheme clusters, not UTF-16 code units. A flag takes four units, so the flag
// row is four times the limit in units and is still kept whole. An accented letter written as "e"
// plus a combining mark takes two units, and the cut must never part them.
TEST(DocumentPreview, keepsTextsUpToTheLimitOfUserPerceivedCharactersAndCutsLongerOnes)
{
    const qsizetype limit = SarnPreview::textCharacterLimit;
    const struct
    {
        const char *name;
        QString character;
        qsizetype count;
        bool cut;
    } cases[] = {
        {"plain letters at the limit", u"x"_s, limit, false},
        {"plain letters one past the limit", u"x"_s, limit + 1, true},
        {"flags at the limit, though longer in code units", u"🇵🇹"_s, limit, false},
        {"accented letters one past the limit, cut between whole letters", u"e\u0301"_s, limit + 1,
         true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString text = row.character.repeated(row.count);
        const QString expected =
            row.cut ? row.character.repeated(limit) + SarnPreview::truncationNotice() : text;
        EXPECT_EQ(previewOf(text).text, expected);
    }
    // The rows above build their expectation with truncationNotice itself, so a changed wording
    // would pass there. Here it is pinned literally.
    EXPECT_EQ(SarnPreview::truncationNotice(),
              u"\n\n...\n\nPreview truncated for performance. The file loaded successfully."_s);
}

// A rejected candidate does not end the search: the next key is tried, then the nested values.
// Breadth first means that the root's thumbnail beats a poster inside "a". The payload must be
// strict base64: "aGVsbG8=" gives "hello", but without its "=" it gives no image. The \n in the
// line break row is a JSON escape, so the payload holds a real line break once parsed.
TEST(DocumentPreview, decodesTheCoverOfTheFirstImageDataURLFoundBreadthFirst)
{
    const struct
    {
        const char *name;
        QString json;
        std::optional<QByteArray> image;
    } cases[] = {
        {"a poster whose data URL is written in capitals",
         uR"({"posterDataUrl":"DATA:IMAGE/PNG;BASE64,aGVsbG8="})"_s, "hello"},
        {"an SVG poster gives way to the preview",
         uR"({"posterDataUrl":"data:image/svg+xml;base64,PHN2Zz4=",
              "previewDataUrl":"data:image/jpeg;base64,cHJldmlldw=="})"_s,
         "preview"},
        {"rejected root keys give way to a nested thumbnail",
         uR"({"posterDataUrl":"data:image/gif;base64,R0lG","thumbnail":"https://x.test/a.png",
              "versions":[{"thumbnail":"data:image/webp;base64,bmVzdGVk"}]})"_s,
         "nested"},
        {"the root's thumbnail wins over a nested poster",
         uR"({"a":{"posterDataUrl":"data:image/png;base64,bmVzdGVk"},
              "thumbnail":"data:image/png;base64,aGVsbG8="})"_s,
         "hello"},
        {"a payload with a line break", uR"({"thumbnail":"data:image/png;base64,aGVs\nbG8="})"_s,
         std::nullopt},
        {"a payload without its padding", uR"({"thumbnail":"data:image/png;base64,aGVsbG8"})"_s,
         std::nullopt},
        {"a payload with a character outside the alphabet",
         uR"({"thumbnail":"data:image/png;base64,aGVs*G8="})"_s, std::nullopt},
        {"a payload outside Latin-1", uR"({"thumbnail":"data:image/png;base64,aGVsbG€="})"_s,
         std::nullopt},
        {"an empty payload", uR"({"thumbnail":"data:image/png;base64,"})"_s, std::nullopt},
        {"no data URL at all", uR"({"thumbnail":"cover.png"})"_s, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(previewOf(row.json).imageData, row.image);
    }
}

TEST(DocumentPreview, findsACoverOnlyWithinTheFirstTwoThousandValuesExamined)
{
    // The root is the first value examined and the list the second, so filler k is value k + 2.
    for (const auto &[fillers, found] : {std::pair{1997, true}, std::pair{1998, false}}) {
        SCOPED_TRACE(fillers);
        QJsonArray items;
        for (int index = 0; index < fillers; ++index)
            items.append(QJsonObject{{u"n"_s, index}});
        // With 1997 fillers this object is value 2000 and still examined; with 1998 it is value
        // 2001 and missed.
        items.append(QJsonObject{{u"thumbnail"_s, helloURL}});
        const SarnPreview preview = previewOf(jsonText({{u"items"_s, items}}));
        EXPECT_EQ(preview.imageData.has_value(), found);
    }
}

// The first text holds a title, a size and a poster, but inside an array, so none of them may be
// picked up. The second is an object that never closes.
TEST(DocumentPreview, summarisesATextThatIsNoJsonObjectByItsTextAlone)
{
    const QString texts[] = {
        uR"([{"title":"T","width":1,"height":2,"posterDataUrl":"data:image/png;base64,aGVsbG8="}])"_s,
        uR"({"title":"Cut short")"_s,
        u"plain words"_s,
        QString(),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        SarnPreview expected;
        expected.text = text;
        EXPECT_EQ(previewOf(text), expected);
    }
}

TEST(DocumentPreview, summarisesAFullDocument)
{
    const QString text = uR"({"title":"Orbit","width":1920,"height":1080,"posterDataUrl":")"_s +
                         helloURL + uR"(","history":[]})"_s;
    // The members are set by position: title, dimensions, image bytes, text.
    const SarnPreview expected{u"Orbit"_s, u"1920 x 1080"_s, QByteArray("hello"), text};
    EXPECT_EQ(previewOf(text), expected);
}
