// The previewer's summary reader over good, odd and hostile documents, the size its window asks
// for around a cover, and the payload it hands the renderer.
#include <document/texttools.h>
#include <preview/view/previewfile.h>
#include <preview/view/previewpanelsize.h>
#include <preview/view/previewsummary.h>

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace previewsummary_test {

// Runs the same fromBytes path as real file contents, decoding included. It throws
// SarnPreviewReadError for bytes that are not UTF-8, so callers pass only valid UTF-8 here; the
// test for bad bytes calls fromBytes itself.
SarnPreviewSummary summaryOf(const QByteArray &text)
{
    return SarnPreviewFile::fromBytes(text).summary;
}

// Encodes a picture in memory, so the tests need no image file. Only the prefix varies: a caller
// can change its case while the base64 after it stays valid.
QString pngDataURL(const char *prefix = "data:image/png;base64,")
{
    // Width and height differ, so a reader that swapped them would be caught. The cover test
    // expects exactly this 4 x 2 size.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer keeps a pointer to bytes and writes into it, so bytes must be declared first and
    // outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(prefix) + QString::fromLatin1(bytes.toBase64());
}

// One whole document and what its summary must say. An expected std::nullopt means the summary has
// no value at all, which is not the same as an empty string.
struct NamingCase
{
    const char *name;
    QByteArray json;
    std::optional<QString> title;
    std::optional<QString> dimensions;
};

// Title and dimensions are looked up independently, so most rows exercise one and expect
// std::nullopt for the other. The rows cover which version counts as active, which key wins, and
// which values count as missing.
TEST(PreviewSummary, takesTheTitleAndDimensionsOfTheActiveVersion)
{
    // Two rows show that sources are combined with care. With resolution {"width":1920}, root
    // height 1080 and size width 800, the incomplete resolution is dropped whole, the width comes
    // from size and the height from the root: "800 x 1080". With a null title in the version, the
    // root's "Root" is overridden rather than restored, so the name "Rooted" is used.
    const NamingCase cases[] = {
        {"the active version named by its identifier",
         R"({"title":"Root","activeVersionId":"b","history":[{"id":"a","title":"First"},{"id":"b","title":"Second"}]})",
         u"Second"_s, std::nullopt},
        {"an active identifier that names no version: the last",
         R"({"title":"Root","activeVersionId":"z","history":[{"id":"a","title":"First"},{"id":"b","title":"Second"}]})",
         u"Second"_s, std::nullopt},
        {"a number identifier matches a text one",
         R"({"activeVersionId":5,"history":[{"id":"4","title":"Four"},{"id":"5","title":"Five"},{"id":"6","title":"Six"}]})",
         u"Five"_s, std::nullopt},
        {"no active identifier: the first version without one",
         R"({"history":[{"title":"Plain"},{"id":"x","title":"Named"}]})", u"Plain"_s, std::nullopt},
        {"a version's null title hides the root's",
         R"({"title":"Root","name":"Rooted","history":[{"title":null}]})", u"Rooted"_s,
         std::nullopt},
        {"the metadata's title when nothing else names it",
         R"({"title":"","history":[{"title":null}],"metadata":{"name":"Meta"}})", u"Meta"_s,
         std::nullopt},
        {"an empty base name is passed over", R"({"fileBaseName":"","title":"Titled"})",
         u"Titled"_s, std::nullopt},
        {"a history holding a non-object merges nothing",
         R"({"title":"Root","history":[{"title":"Version"},3]})", u"Root"_s, std::nullopt},
        {"a title of the wrong type counts as missing", R"({"title":7,"name":"Named"})", u"Named"_s,
         std::nullopt},
        {"the resolution first",
         R"({"resolution":{"width":1920,"height":1080},"width":5,"height":5})", std::nullopt,
         u"1920 x 1080"_s},
        {"a resolution without height drops its width too",
         R"({"resolution":{"width":1920},"height":1080,"size":{"width":800}})", std::nullopt,
         u"800 x 1080"_s},
        {"an automatic resolution holds no size",
         R"({"resolution":{"mode":"auto","width":0,"height":0},"canvas":{"width":300,"height":200}})",
         std::nullopt, u"300 x 200"_s},
        {"the active version's resolution",
         R"({"resolution":{"width":1,"height":1},"history":[{"resolution":{"width":640,"height":480}}]})",
         std::nullopt, u"640 x 480"_s},
        {"whole numbers without fraction, others shortest",
         R"({"width":1920.0,"canvas":{"height":1920.5}})", std::nullopt, u"1920 x 1920.5"_s},
        {"a text width as written, from the metadata",
         R"({"metadata":{"width":"wide","height":"12"}})", std::nullopt, u"wide x 12"_s},
        {"an empty text width counts as missing", R"({"width":"","height":10})", std::nullopt,
         std::nullopt},
        {"only a width: no dimensions", R"({"width":1920})", std::nullopt, std::nullopt},
        {"a huge width still reads", R"({"width":1e20,"height":-3})", std::nullopt,
         u"1e+20 x -3"_s},
    };
    for (const NamingCase &row : cases) {
        SCOPED_TRACE(row.name);
        const SarnPreviewSummary summary = summaryOf(row.json);
        EXPECT_EQ(summary.title, row.title);
        EXPECT_EQ(summary.dimensions, row.dimensions);
        // The text is the document as it was given, not the merged version. The rows are all far
        // below the character limit, so nothing is cut.
        EXPECT_EQ(summary.text, QString::fromUtf8(row.json));
    }
}

// An array, a document cut short, no bytes at all and a bare JSON string: none gives an object to
// read fields from, yet none is an error. The summary then has only its text, and the payload is
// the unchanged bytes in base64.
TEST(PreviewSummary, keepsOnlyTheTextOfWhatIsNoJsonObject)
{
    for (const QByteArray &text : {QByteArray("[1, 2]"), QByteArray("{\"title\": \"cut"),
                                   QByteArray(""), QByteArray("\"text\"")}) {
        SCOPED_TRACE(text.toStdString());
        // Keeps the whole file rather than just its summary, because the renderer's payload is
        // checked below as well.
        const SarnPreviewFile file = SarnPreviewFile::fromBytes(text);
        EXPECT_EQ(file.summary.title, std::nullopt);
        EXPECT_EQ(file.summary.dimensions, std::nullopt);
        EXPECT_FALSE(file.summary.image);
        EXPECT_EQ(file.summary.text, QString::fromUtf8(text));
        // The runtime is handed what there is, and refuses it itself.
        EXPECT_EQ(file.rendererPayload(), text.toBase64());
    }
}

TEST(PreviewSummary, refusesBytesThatAreNotUtf8)
{
    try {
        // The bytes 0xFF and 0xFE never occur in UTF-8, so the error must come from decoding,
        // before the JSON matters.
        SarnPreviewFile::fromBytes(QByteArray("{\"title\": \"\xff\xfe\"}"));
        // Reached only when fromBytes returned normally. Without it a missing exception would let
        // the test pass with nothing checked.
        FAIL() << "no error";
    } catch (const SarnPreviewReadError &error) {
        EXPECT_EQ(error.kind(), SarnPreviewReadError::Kind::NotUTF8);
        EXPECT_EQ(error.description(), u"This file doesn't look like a Sarn session."_s);
    }
}

// Both a path where nothing exists and a path that is a folder must end in the same Unreadable
// kind.
TEST(PreviewSummary, refusesWhatIsNoReadableFile)
{
    // Creates an empty folder and removes it when the test ends. Nothing is written into it, so
    // missing.sarn does not exist.
    const QTemporaryDir folder;
    for (const QString &path : {folder.filePath(u"missing.sarn"_s), folder.path()}) {
        SCOPED_TRACE(path.toStdString());
        try {
            SarnPreviewFile::read(path);
            FAIL() << "no error";
        } catch (const SarnPreviewReadError &error) {
            EXPECT_EQ(error.kind(), SarnPreviewReadError::Kind::Unreadable);
            // Checks only that there is a message, not its wording, unlike the fixed sentence for
            // bytes that are not UTF-8.
            EXPECT_FALSE(error.description().isEmpty());
        }
    }
}

struct CoverCase
{
    const char *name;
    QString json;
    bool hasImage;
};

// The search passes over strings that do not match, but stops at the first one that does, whether
// or not it decodes. That is the difference between the https poster, after which the nested
// thumbnail is still found, and the last row: "AAAA" is valid base64 for three zero bytes, which
// are no PNG, so the good thumbnail behind it is not tried.
TEST(PreviewSummary, findsTheFirstCoverBreadthFirstAndDecodesOnlyThatOne)
{
    const QString png = pngDataURL();
    QString broken = png;
    // Eight characters before the end lies inside the base64, not in the prefix. The break goes
    // into the document as a raw newline, not as a JSON escape.
    broken.insert(broken.size() - 8, u'\n');
    const CoverCase cases[] = {
        {"a root poster", uR"({"posterDataUrl":"%1"})"_s.arg(png), true},
        {"an upper-case prefix",
         uR"({"thumbnail":"%1"})"_s.arg(pngDataURL("DATA:IMAGE/PNG;BASE64,")), true},
        {"a GIF data URL is passed over", uR"({"thumbnail":"data:image/gif;base64,R0lG"})"_s,
         false},
        {"a cover under another key is never taken", uR"({"cover":"%1"})"_s.arg(png), false},
        {"nested in an array inside an object",
         uR"({"assets":{"items":[{"previewDataUrl":"%1"}]}})"_s.arg(png), true},
        {"a root poster that does not match and a nested thumbnail that does",
         uR"({"posterDataUrl":"https://example.org/p.png","inner":{"thumbnail":"%1"}})"_s.arg(png),
         true},
        {"a line break in the base64", uR"({"posterDataUrl":"%1"})"_s.arg(broken), false},
        {"a first candidate that does not decode ends the search",
         uR"({"posterDataUrl":"data:image/png;base64,AAAA","inner":{"thumbnail":"%1"}})"_s.arg(png),
         false},
    };
    for (const CoverCase &row : cases) {
        SCOPED_TRACE(row.name);
        const SarnPreviewSummary summary = summaryOf(row.json.toUtf8());
        // Has to be an ASSERT: the next check dereferences the image, which must not happen when
        // it is absent. A failure here also ends the test, so later rows are not run.
        ASSERT_EQ(summary.image.has_value(), row.hasImage);
        if (row.hasImage) {
            EXPECT_EQ(summary.image->size(), QSize(4, 2));
        }
    }
}

// Pins the limit from both sides. With 1998 empty objects the cover's object is number 1 + 1998 +
// 1 = 2000 and is still examined; with 1999 it is number 2001 and its thumbnail is not found.
TEST(PreviewSummary, searchesNoMoreThanTwoThousandContainers)
{
    // Breadth first, the cover's object is examined after the root and the empty objects before
    // it: the 2000th with 1998 of them.
    for (const int before : {1998, 1999}) {
        SCOPED_TRACE(before);
        QJsonObject root;
        // The number is padded to five digits, giving a00000, a00001 and so on. QJsonObject keeps
        // its keys sorted, so the order of the objects is the order of counting.
        for (int i = 0; i < before; ++i)
            root.insert(u"a%1"_s.arg(i, 5, 10, QChar(u'0')), QJsonObject());
        // "z" sorts after every "a" key, which puts the cover's object last at its level. A key
        // sorting earlier would be reached sooner and the count would no longer test the limit.
        root.insert(u"z"_s, QJsonObject{{u"thumbnail"_s, pngDataURL()}});
        const SarnPreviewSummary summary =
            summaryOf(QJsonDocument(root).toJson(QJsonDocument::Compact));
        EXPECT_EQ(summary.image.has_value(), before == 1998);
    }
}

// The text here is no JSON, so this also runs the path that keeps only the text.
TEST(PreviewSummary, cutsTheTextAfterItsLimitInCharacters)
{
    constexpr qsizetype limit = SarnPreviewSummary::textCharacterLimit;
    // "e" and a combining accent make one character of two code points.
    const QString accented = u"e\u0301"_s;
    // Exactly the limit must come through uncut; one character more is the smallest text that is
    // cut.
    for (const qsizetype count : {limit, limit + 1}) {
        SCOPED_TRACE(count);
        // The string holds 2 * count UTF-16 units. A limit counted in units or code points would
        // cut at half the expected length, and could separate an accent from its letter.
        const QString text = accented.repeated(count);
        const SarnPreviewSummary summary = summaryOf(text.toUtf8());
        // The marker is added after the full limit of characters, so a cut text is slightly longer
        // than the limit.
        EXPECT_EQ(summary.text, count > limit ? accented.repeated(limit) + u"\n\n...\n"_s : text);
    }
}

// The payload is JSON in base64, with the active version's code lifted to the top level and the
// identifier kept.
TEST(PreviewSummary, handsTheRendererTheActiveVersion)
{
    const SarnPreviewFile file = SarnPreviewFile::fromBytes(
        R"({"activeVersionId":"b","history":[{"id":"a","code":"<p>a</p>"},{"id":"b","code":"<p>b</p>"}]})");
    // If either decoding step failed, the object would be empty and the comparisons below would
    // fail on empty strings.
    const QJsonObject payload =
        QJsonDocument::fromJson(QByteArray::fromBase64(file.rendererPayload())).object();
    EXPECT_EQ(payload.value(u"code"_s).toString(), u"<p>b</p>"_s);
    EXPECT_EQ(payload.value(u"activeVersionId"_s).toString(), u"b"_s);
}

struct PanelCase
{
    const char *name;
    QSizeF cover;
    QSizeF panel;
};

// The expected sizes follow the cover's ratio until a bound takes over. For 16:9 the width is 1100
// and the height 1100 * 9 / 16 + 72 = 690.75; for a square it is 820 and 820 + 72 = 892. A 10:1
// cover would come to only 110 + 72 = 182 high, so it gets 480.
TEST(PreviewPanelSize, fitsTheCoverIntoTheWindow)
{
    const PanelCase cases[] = {
        {"16:9", {1600, 900}, {1100, 690.75}},
        {"square", {500, 500}, {820, 892}},
        {"tall past the ratio limit", {1, 20}, {680, 892}},
        {"very wide", {1000, 100}, {1100, 480}},
        {"less than a point high: sized by its width", {5, 0.5}, {1100, 480}},
        {"no size at all", {0, 0}, {680, 892}},
    };
    for (const PanelCase &row : cases) {
        SCOPED_TRACE(row.name);
        // QSizeF compares with a small tolerance, so rounding in the last digits does not fail a
        // row.
        EXPECT_EQ(sarn::preferredPreviewSize(row.cover), row.panel);
    }
}

} // namespace previewsummary_test
