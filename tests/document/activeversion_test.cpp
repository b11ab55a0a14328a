/*
 * Checks what is derived from a document's JSON text: the base64 payload for the renderer, the
 * tool's code, the snapshot of control values and the embedded preview image. The first three
 * depend on choosing the active history entry and laying it over the root, so many rows vary
 * identifiers, absent keys and wrongly typed values. Test documents carry only their text, and
 * payloads are decoded and parsed again before they are compared. Unreadable text is treated
 * differently by each: the payload passes it on, the code and the snapshot throw, and the preview
 * search answers false.
 */
#include "support/jsonfixtures.h"

#include <document/activeversion.h>
#include <document/documenterror.h>
#include <document/jsontext.h>
#include <document/sarndocument.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

// Named after the file, so files compiled together keep their helpers apart.
namespace activeversion_test {

using namespace Qt::Literals::StringLiterals;

using Kind = SarnDocumentReadError::Kind;

using sarn::test::qs;

// A failed expectation does not end the test. The caller then goes on with an empty object, and
// the message names the text at fault.
QJsonObject object(const char *json)
{
    const QJsonValue value = sarn::parseJson(QByteArray(json));
    EXPECT_TRUE(value.isObject()) << json;
    return value.toObject();
}

// A document holding the text as it is; nothing here reads the parsed session.
SarnDocument documentWithText(const QString &text)
{
    SarnDocument document;
    document.text = text.toUtf8();
    return document;
}

SarnDocument document(const char *json)
{
    return documentWithText(qs(json));
}

// Broken base64 decodes to an empty text rather than to a partial one, so an encoding fault cannot
// pass for a slightly different payload.
QString payloadText(const SarnDocument &doc)
{
    return QString::fromUtf8(
        QByteArray::fromBase64(doc.rendererPayload(), QByteArray::AbortOnBase64DecodingErrors));
}

QJsonObject payloadObject(const SarnDocument &doc)
{
    const QJsonValue value = sarn::parseJson(payloadText(doc));
    EXPECT_TRUE(value.isObject()) << doc.text.toStdString();
    return value.toObject();
}

// Runs the call and returns the kind of SarnDocumentReadError it threw, or nothing.
template<typename Call>
std::optional<Kind> thrownKind(Call &&call)
{
    try {
        // Only SarnDocumentReadError is caught. Another exception goes on to the test framework,
        // which fails the test.
        call();
    } catch (const SarnDocumentReadError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// The search is expected to judge the start of the URL, so the data after the comma need not be a
// complete picture.
const char *kPng = "data:image/png;base64,iVBORw0KGgo=";

TEST(RendererPayload, sendsADocumentWithoutHistoryWithAnEmptyHistoryAndNoDefaults)
{
    // In the third row the history holds an object and the number 3. That one stray item makes the
    // whole history count as absent: the root's code is sent although entry 7 exists, and the
    // identifier stays the number 7 instead of becoming a text.
    const struct
    {
        const char *document;
        const char *payload;
    } cases[] = {
        {R"({"code":"<p>a/b</p>","defaults":{"size":1},"cfg":{"size":{"value":2}}})",
         R"({"code":"<p>a/b</p>","cfg":{"size":{"value":2}},"history":[]})"},
        {R"({"activeVersionId":"x","history":[],"unknown":[1,{"a":null}]})",
         R"({"activeVersionId":"x","history":[],"unknown":[1,{"a":null}]})"},
        {R"({"activeVersionId":7,"history":[{"id":7,"code":"entry"},3],"code":"root"})",
         R"({"activeVersionId":7,"history":[],"code":"root"})"},
        {"{}", R"({"history":[]})"},
    };
    for (const auto &row : cases) {
        const QString text = payloadText(document(row.document));
        // Exactly the document text form: pretty, slashes as they are, one final line break.
        EXPECT_EQ(text, sarn::documentJsonText(object(row.payload))) << row.document;
        EXPECT_TRUE(text.endsWith(u"}\n"_s) && !text.endsWith(u"\n\n"_s)) << row.document;
    }
}

TEST(RendererPayload, laysTheActiveEntryOverTheRootAndNamesIt)
{
    // Entry b supplies code and ratio. It has no cfg, so the root's stays, and its title is not
    // taken over: "Root" remains. The defaults of both levels are dropped, and the history is
    // emptied because the chosen entry is already merged in.
    const QJsonObject payload = payloadObject(document(R"({
        "activeVersionId":"b", "code":"root code", "ratio":"free", "cfg":{"size":{"value":1}},
        "title":"Root", "defaults":{"size":{"value":0}},
        "history":[{"id":"a","code":"a code"},
                   {"id":"b","code":"b code","ratio":"4:3","title":"B","defaults":{}},
                   {"id":"c","code":"c code"}]})"));
    EXPECT_EQ(payload, object(R"({"activeVersionId":"b", "code":"b code", "ratio":"4:3",
                                  "cfg":{"size":{"value":1}}, "title":"Root", "history":[]})"));

    // An identifier that matches no entry selects the last one. The payload then names the entry
    // actually used, as text: 7 becomes "7" and 2.5 becomes "2.5". If that entry has no id, the
    // document's own identifier is kept, or an explicit null is sent when there is none.
    const struct
    {
        const char *document;
        const char *code;
        QJsonValue activeVersionId;
    } cases[] = {
        {R"({"activeVersionId":"zzz","history":[{"id":"a","code":"a"},{"code":"last"}]})", "last",
         u"zzz"_s},
        {R"({"history":[{"id":"a","code":"a"},{"code":"last"}]})", "last", QJsonValue::Null},
        {R"({"activeVersionId":7,"history":[{"id":7,"code":"seven"},{"id":"z","code":"z"}]})",
         "seven", u"7"_s},
        {R"({"activeVersionId":"7","history":[{"id":7,"code":"seven"},{"id":"z","code":"z"}]})",
         "seven", u"7"_s},
        // One rule names entries everywhere: the trimmed id, which the payload then carries.
        {R"({"activeVersionId":"a","history":[{"id":" a ","code":"a"},{"id":"z","code":"z"}]})",
         "a", u"a"_s},
        {R"({"activeVersionId":" z\n","history":[{"id":"a","code":"a"},{"id":"z","code":"z"}]})",
         "z", u"z"_s},
        {R"({"activeVersionId":"x","history":[{"id":"a","code":"a"},{"id":2.5,"code":"z"}]})", "z",
         u"2.5"_s},
    };
    for (const auto &row : cases) {
        const QJsonObject reduced = payloadObject(document(row.document));
        EXPECT_EQ(reduced.value(u"code"), qs(row.code)) << row.document;
        EXPECT_EQ(reduced.value(u"activeVersionId"), row.activeVersionId) << row.document;
        EXPECT_EQ(reduced.value(u"history"), QJsonArray()) << row.document;
    }
}

TEST(RendererPayload, dropsTheSettingsOfAssetControlsFromCfg)
{
    // The keys " k " and "k" differ only in spaces, which shows whether a descriptor's key is
    // trimmed before it is compared.
    const char *cfg = R"({"photo":{"value":"a"},"size":{"value":1}," k ":{"value":2},
                          "k":{"value":3}})";
    const struct
    {
        // The type is matched without regard to case or surrounding space, the key exactly: " k "
        // removes only " k ". A descriptor that has no key, or is no object, removes nothing.
        const char *descriptor;
        // Listed in sorted order, as QJsonObject::keys() returns them; the space puts " k " first.
        QStringList kept;
    } cases[] = {
        {R"({"type":"asset","key":"photo"})", {u" k "_s, u"k"_s, u"size"_s}},
        {R"({"type":"ASSET","key":"photo"})", {u" k "_s, u"k"_s, u"size"_s}},
        {R"({"type":" Asset\n","key":"photo"})", {u" k "_s, u"k"_s, u"size"_s}},
        {R"({"type":"asset","key":" k "})", {u"k"_s, u"photo"_s, u"size"_s}},
        {R"({"type":"image","key":"photo"})", {u" k "_s, u"k"_s, u"photo"_s, u"size"_s}},
        {R"({"type":"asset"})", {u" k "_s, u"k"_s, u"photo"_s, u"size"_s}},
        {R"("photo")", {u" k "_s, u"k"_s, u"photo"_s, u"size"_s}},
    };
    for (const auto &row : cases) {
        // A slider stands before the descriptor under test, so the schema has to be searched
        // beyond its first control, and size must survive in each row.
        const QByteArray schema =
            QByteArray(R"({"controls":[{"type":"slider","key":"size"},)") + row.descriptor + "]}";
        const QByteArray json = QByteArray(R"({"cfg":)") + cfg + R"(,"toolSchema":)" + schema +
                                R"(,"defaults":)" + cfg + "}";
        const QJsonObject reduced = payloadObject(document(json.constData()));
        EXPECT_EQ(reduced.value(u"cfg").toObject().keys(), row.kept) << row.descriptor;
        EXPECT_FALSE(reduced.contains(u"defaults")) << row.descriptor;
    }
}

TEST(RendererPayload, sendsTheSchemaEmbeddedInTheActiveCode)
{
    // The schema sits in a script element inside the entry's code, not in a field of the entry.
    const QJsonObject entry{
        {u"id"_s, u"b"_s},
        {u"code"_s, uR"(<script id="sarn-metadata" type="application/json">
             {"toolSchema":{"controls":[{"type":"asset","key":"photo"}]}}</script>)"_s},
    };
    // The root's own schema lists no controls. Had it been used, photo would stay in cfg, so its
    // removal shows that the embedded schema also drives the filter.
    const QJsonObject root{
        {u"toolSchema"_s, QJsonObject{{u"controls"_s, QJsonArray()}}},
        {u"cfg"_s, QJsonObject{{u"photo"_s, QJsonObject{{u"value"_s, 1}}},
                               {u"size"_s, QJsonObject{{u"value"_s, 2}}}}},
        {u"history"_s, QJsonArray{entry}},
    };
    // The dereference relies on the object being writable as JSON, which holds for these small
    // literals.
    const QJsonObject reduced = payloadObject(documentWithText(*sarn::compactJsonText(root)));
    EXPECT_EQ(reduced.value(u"toolSchema"),
              object(R"({"controls":[{"type":"asset","key":"photo"}]})"));
    EXPECT_EQ(reduced.value(u"cfg"), object(R"({"size":{"value":2}})"));
    EXPECT_EQ(reduced.value(u"code"), entry.value(u"code"));
}

TEST(RendererPayload, sendsATextThatIsNoJSONObjectUnchanged)
{
    // Covers an array root, plain words, an empty text, a number too large for a double, and an
    // object followed by further text.
    for (const QString &text : {u"[{\"code\":\"x\"}]"_s, u"not json"_s, QString(),
                                u"{\"a\":1e999}"_s, u"{\"é\":\"ü\"} trailing"_s}) {
        const SarnDocument doc = documentWithText(text);
        // The bytes are compared in base64, so a payload that was parsed and written again would
        // be noticed.
        EXPECT_EQ(doc.rendererPayload(), text.toUtf8().toBase64()) << text.toStdString();
        EXPECT_EQ(payloadText(doc), text);
    }
}

// The code is what the page is given: the active version's (the entry's when it holds one, else
// the root's), as stored, and only a text is code. A number or an object draws nothing.
TEST(ToolCode, takesTheCodeThePageIsGivenAndOnlyAText)
{
    // A key that is present counts as held even when its value is null, so such an entry yields an
    // empty code and not the root's. Only an absent key falls back. In the sixth row entry a is
    // active without code, and the root's is used rather than that of the later entry b.
    const struct
    {
        const char *document;
        const char *code;
    } cases[] = {
        {R"({"code":"root","history":[{"id":"a","code":" entry\n"}]})", " entry\n"},
        {R"({"code":"root","history":[{"id":"a"}]})", "root"},
        {R"({"code":"root","history":[{"id":"a","code":null}]})", ""},
        {R"({"code":"root","history":[{"id":"a","code":7}]})", ""},
        {R"({"code":"root","history":[{"id":"a","code":{"html":"x"}}]})", ""},
        {R"({"code":"root","activeVersionId":"a","history":[{"id":"a"},{"id":"b","code":"b"}]})",
         "root"},
        {R"({"history":[{"id":"a"}]})", ""},
        {R"({"code":"  "})", "  "},
        {R"({"code":3})", ""},
        {R"({"code":true})", ""},
        {R"({"code":["<p>"]})", ""},
        {R"({"code":{"html":"x"}})", ""},
        {"{}", ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(document(row.document).toolCode(), qs(row.code)) << row.document;
}

TEST(ToolCode, refusesTextsThatAreNotJSONObjects)
{
    // An array is valid JSON with the wrong root, while an empty or cut-off text is no JSON at
    // all; the two kinds keep these apart.
    const struct
    {
        const char *text;
        Kind kind;
    } cases[] = {
        {"[]", Kind::InvalidRoot},
        {"", Kind::NotJSON},
        {"{\"code\":", Kind::NotJSON},
    };
    for (const auto &row : cases) {
        const SarnDocument doc = document(row.text);
        EXPECT_EQ(thrownKind([&] { doc.toolCode(); }), row.kind) << row.text;
        // The snapshot has to refuse the same texts with the same kind, since it reads the
        // document in the same way.
        EXPECT_EQ(thrownKind([&] { doc.controlValuesSnapshotJSON(); }), row.kind) << row.text;
    }
}

TEST(ControlValuesSnapshot, keepsValueTypeLabelAndGroupOfEntriesThatHoldAValue)
{
    // A null value still counts as a value, but an entry without the key is left out. Absent type,
    // label and group become empty texts; present ones are kept as they are, even a number or
    // null. Other keys such as min and unit are dropped. An entry's cfg replaces the root's as a
    // whole, so an empty object leaves nothing, whereas one that is no object lets the root's
    // through.
    const struct
    {
        const char *document;
        const char *snapshot; // nullptr for an empty text
    } cases[] = {
        {R"({"cfg":{"size":{"value":2,"label":"Size","min":0},"bare":5}})",
         R"({"size":{"value":2,"type":"","label":"Size","group":""}})"},
        {R"({"cfg":{"a":{"value":null,"type":"toggle","label":3,"group":null,"unit":"px"}}})",
         R"({"a":{"value":null,"type":"toggle","label":3,"group":null}})"},
        {R"({"cfg":{"a":{"label":"no value"},"b":[1],"c":"x"}})", nullptr},
        {R"({"cfg":{}})", nullptr},
        {R"({"cfg":[{"value":1}]})", nullptr},
        {"{}", nullptr},
        {R"({"cfg":{"root":{"value":1}},"history":[{"id":"a","cfg":{"entry":{"value":2}}}]})",
         R"({"entry":{"value":2,"type":"","label":"","group":""}})"},
        {R"({"cfg":{"root":{"value":1}},"history":[{"id":"a","cfg":"x"}]})",
         R"({"root":{"value":1,"type":"","label":"","group":""}})"},
        {R"({"cfg":{"root":{"value":1}},"history":[{"id":"a","cfg":{}}]})", nullptr},
    };
    for (const auto &row : cases) {
        const QString snapshot = document(row.document).controlValuesSnapshotJSON();
        // A null pointer stands for the empty text, which is expected instead of "{}" when no
        // control holds a value.
        if (!row.snapshot) {
            EXPECT_EQ(snapshot, QString()) << row.document;
            continue;
        }
        // Compared as text, so indentation and key order count as well as the values.
        EXPECT_EQ(snapshot, sarn::prettyJsonText(object(row.snapshot))) << row.document;
        EXPECT_FALSE(snapshot.endsWith(u'\n')) << row.document;
    }
}

TEST(EmbeddedPreview, findsTheFirstImageDataURLBreadthFirst)
{
    // Only certain keys are looked at: an image under "image" or "x" is not found, though an
    // object stored under thumbnail is still searched. A poster wins over the other keys, and one
    // that is unusable gives way to the thumbnail. Levels are finished in turn, so the root's
    // thumbnail R beats N under "a", and S one level down beats D two levels down, although "a"
    // sorts before "z".
    const struct
    {
        const char *name;
        QJsonValue value;
        std::optional<QString> found;
    } cases[] = {
        {"png thumbnail", QJsonObject{{u"thumbnail"_s, qs(kPng)}}, qs(kPng)},
        {"capital prefix", QJsonObject{{u"previewDataUrl"_s, u"DATA:IMAGE/JPEG;BASE64,/9j/"_s}},
         u"DATA:IMAGE/JPEG;BASE64,/9j/"_s},
        {"gif skipped for a later webp",
         QJsonArray{QJsonObject{{u"thumbnail"_s, u"data:image/gif;base64,R0"_s}},
                    QJsonObject{{u"thumbnail"_s, u"data:image/webp;base64,UklG"_s}}},
         u"data:image/webp;base64,UklG"_s},
        {"gif", QJsonObject{{u"thumbnail"_s, u"data:image/gif;base64,R0lGOD"_s}}, std::nullopt},
        {"web address", QJsonObject{{u"thumbnail"_s, u"https://example.com/a.png"_s}},
         std::nullopt},
        {"prefix not at the start", QJsonObject{{u"thumbnail"_s, u" data:image/png;base64,AA"_s}},
         std::nullopt},
        {"not base64", QJsonObject{{u"thumbnail"_s, u"data:image/png,AA"_s}}, std::nullopt},
        {"a key of its own",
         QJsonObject{{u"image"_s, qs(kPng)}, {u"thumbnail"_s, QJsonObject{{u"x"_s, qs(kPng)}}}},
         std::nullopt},
        {"poster before thumbnail",
         QJsonObject{{u"thumbnail"_s, u"data:image/png;base64,T"_s},
                     {u"previewDataUrl"_s, u"data:image/png;base64,P"_s},
                     {u"posterDataUrl"_s, u"data:image/png;base64,Q"_s}},
         u"data:image/png;base64,Q"_s},
        {"unusable poster",
         QJsonObject{{u"posterDataUrl"_s, 1}, {u"thumbnail"_s, u"data:image/png;base64,T"_s}},
         u"data:image/png;base64,T"_s},
        {"root before nested",
         QJsonObject{{u"a"_s, QJsonObject{{u"posterDataUrl"_s, u"data:image/png;base64,N"_s}}},
                     {u"thumbnail"_s, u"data:image/png;base64,R"_s}},
         u"data:image/png;base64,R"_s},
        {"shallow before deep",
         QJsonObject{{u"a"_s, QJsonObject{{u"b"_s, QJsonObject{{u"thumbnail"_s,
                                                                u"data:image/png;base64,D"_s}}}}},
                     {u"z"_s, QJsonObject{{u"thumbnail"_s, u"data:image/png;base64,S"_s}}}},
         u"data:image/png;base64,S"_s},
        {"not a container", QJsonValue(qs(kPng)), std::nullopt},
        {"no value", QJsonValue(QJsonValue::Undefined), std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(sarn::embeddedPreviewDataURL(row.value), row.found) << row.name;
}

TEST(EmbeddedPreview, examinesAtMostTwoThousandContainers)
{
    // The root and the list are the first two containers examined; the objects follow.
    const auto rootWithObjects = [](qsizetype count) {
        // Puts count - 1 empty objects before the one with the picture, so the picture is in the
        // count-th object.
        QJsonArray items;
        for (qsizetype i = 1; i < count; ++i)
            items.append(QJsonObject());
        items.append(QJsonObject{{u"thumbnail"_s, qs(kPng)}});
        return QJsonObject{{u"items"_s, items}};
    };
    // The picture is in container 2 + 1998 = 2000, the last one examined. With 1999 objects it
    // would be number 2001 and is no longer reached.
    EXPECT_EQ(sarn::embeddedPreviewDataURL(rootWithObjects(1998)), qs(kPng));
    EXPECT_EQ(sarn::embeddedPreviewDataURL(rootWithObjects(1999)), std::nullopt);
    // The same limit holds when the search starts from a document's text.
    EXPECT_TRUE(
        documentWithText(*sarn::compactJsonText(rootWithObjects(1998))).hasEmbeddedPreviewImage());
    EXPECT_FALSE(
        documentWithText(*sarn::compactJsonText(rootWithObjects(1999))).hasEmbeddedPreviewImage());
}

TEST(EmbeddedPreview, answersForADocumentTextAndFalseOnAnyFailure)
{
    // A bare prefix with no data after it is enough for true, since the picture is not decoded. An
    // array root gives false even though its item holds a usable thumbnail, because a document has
    // to be an object. Cut-off and empty texts also give false and do not throw.
    const struct
    {
        const char *text;
        bool found;
    } cases[] = {
        {R"({"history":[{"id":"a","thumbnail":"data:image/jpg;base64,AA"}]})", true},
        {R"({"thumbnail":"data:image/png;base64,"})", true},
        {R"({"thumbnail":null,"history":[{"thumbnail":"https://x/y.png"}]})", false},
        {R"([{"thumbnail":"data:image/png;base64,AA"}])", false},
        {R"({"thumbnail":"data:image/png;base64,AA")", false},
        {"", false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(document(row.text).hasEmbeddedPreviewImage(), row.found) << row.text;
}

TEST(ActiveVersionHelpers, readIdentifiersAndTextsOfLooseValues)
{
    // Text is returned untrimmed, and an empty text is still a text, distinct from no result.
    // Booleans read as "1" and "0", whereas null, objects and undefined values have no text.
    const struct
    {
        const char *name;
        QJsonValue value;
        std::optional<QString> text;
    } cases[] = {
        {"text as stored", u" a "_s, u" a "_s},
        {"empty text", QString(), QString()},
        {"whole number", 3, u"3"_s},
        {"fraction", 2.5, u"2.5"_s},
        {"true", true, u"1"_s},
        {"false", false, u"0"_s},
        {"null", QJsonValue::Null, std::nullopt},
        {"object", QJsonObject(), std::nullopt},
        {"no value", QJsonValue::Undefined, std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(sarn::untrimmedStringValue(row.value), row.text) << row.name;

    // The first and last entries share the identifier "a" once trimmed, the second has none, and
    // the third has a number.
    const QJsonArray entries{object(R"({"id":" a "})"), object("{}"), object(R"({"id":7})"),
                             object(R"({"id":"a"})")};
    // Surrounding space is ignored on both sides, and of two equal identifiers the first entry
    // wins, so "a" gives 0 and not 3. An entry without an id answers to its position counted from
    // one: index 1 is "version-2". "version-3" finds nothing because the third entry has its own
    // id, 7. Case matters, and an empty or absent identifier matches no entry.
    const struct
    {
        std::optional<QString> identifier;
        std::optional<qsizetype> index;
    } lookups[] = {
        {u"a"_s, 0},
        {u" a\n"_s, 0},
        {u"version-2"_s, 1},
        {u"7"_s, 2},
        {u"version-3"_s, std::nullopt},
        {u"A"_s, std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &row : lookups)
        EXPECT_EQ(sarn::historyEntryIndex(row.identifier, entries), row.index)
            << row.identifier.value_or(u"(none)"_s).toStdString();
    EXPECT_EQ(sarn::historyEntryIndex(u"a"_s, QJsonArray()), std::nullopt);
}

} // namespace activeversion_test
