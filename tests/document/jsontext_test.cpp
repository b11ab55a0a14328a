/*
 * Checks the JSON reading and writing helpers against literal texts, and JsonTextWriter against
 * what QJsonDocument::toJson gives for the same value. The JsonText tests pass bytes to parseJson
 * or its more lenient sibling and look at the value, at the failure message, or at the value
 * written out again. Most of the JsonTextWriter tests need no literal text: writerText and qtText
 * turn one value into bytes, and the two must be equal. longMixedString feeds two of those tests
 * with text long enough to run across the writer's pieces. The tests share no state, so they can
 * run in any order.
 */
#include <document/jsontext.h>
#include <document/jsontextwriter.h>

#include <QJsonDocument>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

TEST(JsonText, readsOnlyObjectsAndArraysWithNothingAfterThem)
{
    EXPECT_TRUE(parseJson(QByteArray(R"({"a":1})")).isObject());
    EXPECT_TRUE(parseJson(QByteArray("[1,2]")).isArray());
    // Bare scalars are valid JSON but are refused here, because a document has to be an object or
    // an array. 1e999 is refused for its range: the largest double is about 1.8e308.
    for (const char *bad : {"1", "\"text\"", "null", "{\"a\":1} x", "[] ; alert(1)", "{", "",
                            "{\"a\":1e999}", "{\"a\":NaN}"}) {
        // Declared inside the loop, so a message left by one text cannot satisfy the check for the
        // next.
        JsonParseFailure failure;
        EXPECT_TRUE(parseJson(QByteArray(bad), &failure).isUndefined()) << bad;
        EXPECT_FALSE(failure.message.isEmpty()) << bad;
    }
}

TEST(JsonText, canReadNumbersBeyondAnyFloatAsNullAndNothingElse)
{
    // Numbers too large and too small for a double both turn into null: [1E+400,2.5e-999,1.5e3]
    // gives [null,null,1500]. The last one is in range, so it stays a number and only its spelling
    // changes when it is written again.
    const struct
    {
        const char *text;
        const char *read; // compact, or nullptr when the text stays unreadable
    } cases[] = {
        {R"({"min":-1e999,"max":10})", R"({"max":10,"min":null})"},
        {R"([1E+400,2.5e-999,1.5e3])", "[null,null,1500]"},
        {R"({"a":[{"b":1e999}],"c":true})", R"({"a":[{"b":null}],"c":true})"},
        // Strings keep their text, escaped quotes included.
        {R"({"s":"-1e999","t":"a\"1e999","u":1e999})", R"({"s":"-1e999","t":"a\"1e999","u":null})"},
        {R"({"a":1})", R"({"a":1})"},
        // What is not a well-formed number stays as unreadable as before.
        {R"({"a":1e999,"b":1e})", nullptr},
        {R"({"a":1e999,"b":NaN})", nullptr},
        {R"({"a":1e999,"b":01})", nullptr},
        {R"({"a":1e999} x)", nullptr},
        {"1e999", nullptr},
    };
    for (const auto &row : cases) {
        JsonParseFailure failure;
        const QJsonValue value =
            parseJsonReadingHugeNumbersAsNull(QString::fromUtf8(row.text), &failure);
        // Only the range of a number is forgiven. A malformed number or trailing text beside a
        // huge number must still fail with a message, and so must a bare 1e999, which is no object
        // or array.
        if (!row.read) {
            EXPECT_TRUE(value.isUndefined()) << row.text;
            EXPECT_FALSE(failure.message.isEmpty()) << row.text;
            continue;
        }
        EXPECT_EQ(compactJsonText(value), QString::fromUtf8(row.read)) << row.text;
    }
}

TEST(JsonText, writesTheThreeFormsWithSortedKeysAndUnescapedSlashes)
{
    const QJsonObject object{{u"b"_s, 1},
                             {u"a"_s, u"x/y"_s},
                             {u"c"_s, 3.0},
                             {u"d"_s, QJsonObject{{u"z"_s, true}, {u"y"_s, QJsonValue::Null}}}};
    // QJsonObject keeps its keys sorted, so b, a, c, d come out as a, b, c, d, and z, y inside d
    // as y, z. The double 3.0 is written as 3.
    EXPECT_EQ(compactJsonText(object), uR"({"a":"x/y","b":1,"c":3,"d":{"y":null,"z":true}})"_s);

    const auto document = documentJsonText(object);
    ASSERT_TRUE(document);
    // The document form ends in exactly one newline, while the pretty form further down ends
    // directly in its closing bracket.
    EXPECT_TRUE(document->endsWith(u"}\n"_s));
    EXPECT_FALSE(document->endsWith(u"\n\n"_s));
    EXPECT_TRUE(document->contains(u"\"x/y\""_s));
    EXPECT_EQ(parseJson(*document), QJsonValue(object));

    const auto pretty = prettyJsonText(QJsonArray{1, 2});
    ASSERT_TRUE(pretty);
    EXPECT_TRUE(pretty->endsWith(u"]"_s));
}

TEST(JsonText, isDeterministicWhateverTheInsertionOrder)
{
    // Alpha and alpha are two different keys with different values, so the result must also keep
    // keys apart that differ only in case.
    QJsonObject first;
    first.insert(u"zeta"_s, 1);
    first.insert(u"Alpha"_s, 2);
    first.insert(u"alpha"_s, 3);
    QJsonObject second;
    second.insert(u"alpha"_s, 3);
    second.insert(u"zeta"_s, 1);
    second.insert(u"Alpha"_s, 2);
    EXPECT_EQ(compactJsonText(first), compactJsonText(second));
}

TEST(JsonText, refusesToWriteNonFiniteNumbersAndScalars)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The infinity sits in an object in an array in an object, so a check that looked only at the
    // top level would miss it.
    const QJsonValue nested(QJsonObject{{u"list"_s, QJsonArray{1, QJsonObject{{u"x"_s, inf}}}}});
    EXPECT_FALSE(isWritableJson(nested));
    EXPECT_FALSE(compactJsonText(nested));
    EXPECT_FALSE(documentJsonText(nested));
    EXPECT_FALSE(compactJsonText(QJsonArray{std::numeric_limits<double>::quiet_NaN()}));
    EXPECT_FALSE(compactJsonText(QJsonValue(1)));
    EXPECT_FALSE(compactJsonText(QJsonValue(u"x"_s)));
    // A bare null passes here although parseJson refuses the text null, so isWritableJson does not
    // ask for an object or an array.
    EXPECT_TRUE(isWritableJson(QJsonValue(QJsonValue::Null)));
}

TEST(JsonText, escapesSlashesForScripts)
{
    // An HTML parser ends a script element at the first closing script tag, even inside a string
    // literal. Written as \/ the slash no longer forms that tag, and JSON reads it back as the
    // same slash.
    EXPECT_EQ(escapingSlashes(uR"({"a":"</script>"})"_s), uR"({"a":"<\/script>"})"_s);
    EXPECT_EQ(jsonStringLiteral(u"a/b"_s), uR"("a\/b")"_s);
    // The input holds a real line break, while the raw literal expects a backslash followed by n.
    // The é stays as it is: this function does not reduce text to ASCII.
    EXPECT_EQ(jsonStringLiteral(u"line\nquote\"é"_s), uR"("line\nquote\"é")"_s);
}

TEST(JsonText, writesEveryCharacterBeyondAsciiAsAnEscapeThatReadsBackTheSame)
{
    const QByteArray plain = R"({"a":"plain text","b":[1,2]})";
    // Both sides are const char pointers, so EXPECT_EQ compares addresses and not text. It passes
    // only if the result shares the storage of its input.
    EXPECT_EQ(asciiJsonBytes(plain).constData(), plain.constData()) << "plain text is not copied";

    const QJsonObject object{{u"é"_s, u"Grüße — “quoted” 🌊 \u2028"_s},
                             {u"list"_s, QJsonArray{u"ü"_s}}};
    const QByteArray ascii = asciiJsonBytes(*documentJsonBytes(object));
    // Where char is signed, a byte from 0x80 up is negative and would pass the comparison without
    // the cast to uchar.
    EXPECT_TRUE(std::all_of(ascii.cbegin(), ascii.cend(), [](char c) { return uchar(c) < 0x80; }));
    // The wave is U+1F30A. Less 0x10000 that leaves 0xF30A, whose upper ten bits 0x3C give d83c
    // and whose lower ten bits 0x30A give df0a.
    EXPECT_TRUE(ascii.contains(R"(\ud83c\udf0a)")) << "beyond the first plane: a surrogate pair";
    EXPECT_TRUE(ascii.contains(R"("\u00e9")"));
    EXPECT_EQ(parseJson(ascii), QJsonValue(object));
}

namespace jsontext_test {

// Qt's own writer, which the document texts were written with before, as the measure.
QByteArray qtText(const QJsonValue &value, QJsonDocument::JsonFormat format)
{
    // QJsonDocument holds only an array or an object. A scalar passed here would become an empty
    // object, so callers pass containers.
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    QByteArray text = document.toJson(format);
    // Qt ends its indented form with a newline that JsonTextWriter does not write, so it is
    // dropped before the two are compared.
    if (format == QJsonDocument::Indented)
        text.chop(1);
    return text;
}

QByteArray writerText(const QJsonValue &value, JsonTextWriter::Format format)
{
    QByteArray text;
    JsonTextWriter writer(text, format);
    writer.value(value);
    return text;
}

// A string longer than the writer's pieces, with characters of every UTF-8 length (and an ASCII
// byte now and then) all along, so that pieces end next to each of them.
QString longMixedString()
{
    QString text;
    const QString pattern = u"abc\u00e9\u20ac\U0001F600\"\\\n/"_s;
    // The pattern is 11 UTF-16 units long and the remainder adds one or two digits, so a round
    // adds 12 or 13 units. The changing period keeps the characters from always falling at the
    // same place in a piece.
    while (text.size() < 300'000)
        text += pattern + QString::number(text.size() % 97);
    return text;
}

TEST(JsonTextWriter, writesTheBytesOfQtsWriterForEveryKindOfValue)
{
    // Each is half of a surrogate pair. Alone it is no valid character, so what has to be written
    // for it is whatever Qt writes.
    const QString loneHigh = QString(QChar(char16_t(0xd83d)));
    const QString loneLow = QString(QChar(char16_t(0xde00)));
    QString controls;
    // Covers the 32 control characters from U+0000 to U+001F. The line after the loop adds U+007F,
    // the quote, the backslash and the slash.
    for (char16_t unit = 0; unit < 0x20; ++unit)
        controls.append(QChar(unit));
    controls += u"\u007f\"\\/"_s;
    // The integers go past 2^53 because 2^53 + 1 has no double of its own: a writer that converted
    // it would print 9007199254740992. The literal 9007199254740993.0 among the doubles is already
    // rounded to that value when it is compiled.
    const struct
    {
        const char *name;
        QJsonValue value;
    } cases[] = {
        {"empty object", QJsonObject()},
        {"empty array", QJsonArray()},
        {"empty containers inside",
         QJsonObject{{u"a"_s, QJsonArray()},
                     {u"o"_s, QJsonObject()},
                     {u"n"_s, QJsonArray{QJsonArray(), QJsonObject(), QJsonArray{QJsonObject()}}}}},
        {"unicode", QJsonObject{{u"t\u00e9xt"_s, u"\u00e9\u20ac\U0001F600 \u4e2d\u6587"_s},
                                {u"\U0001F600"_s, u"key beyond the first plane"_s}}},
        {"control characters", QJsonArray{controls, QJsonObject{{controls, controls}}}},
        {"lone surrogates",
         QJsonArray{loneHigh, loneLow, QString(loneHigh + u"a"_s), QString(loneLow + loneHigh),
                    QString(u"x"_s + loneHigh), QString(loneHigh + loneHigh + loneLow)}},
        {"a long string", QJsonObject{{u"code"_s, longMixedString()}}},
        {"texts as members, read from their storage",
         QJsonObject{
             {u"ascii"_s, QString(u"data:image/png;base64,"_s + QString(100000, u'A') + u"/\"x"_s)},
             {u"high"_s, loneHigh},
             {u"pair"_s, QString(loneLow + loneHigh)},
             {u"script"_s, u"caf\u00e9 \U0001F600"_s},
             {u"empty"_s, u""_s}}},
        {"scalars", QJsonArray{true, false, QJsonValue::Null, u""_s}},
        {"integers",
         QJsonArray{0, -1, 42, qint64(1) << 53, (qint64(1) << 53) + 1,
                    std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}},
        {"doubles",
         QJsonArray{0.0, -0.0, 1.0, 1.5, -2.25, 0.1, 1.0 / 3, 1e20, 1e21, 1e-7, 123456.789, 5e-324,
                    std::numeric_limits<double>::max(), 9007199254740993.0}},
        {"numbers as read", parseJson(QByteArray(R"([1, 1.0, 1e2, 1E-2, -0, 12345678901234567890,
                                                    0.30000000000000004, 2.5e+10])"))},
        {"deep",
         QJsonObject{{u"a"_s, QJsonArray{QJsonObject{{u"b"_s, QJsonArray{1, QJsonArray{2}}}}}}}},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(writerText(row.value, JsonTextWriter::Format::Indented),
                  qtText(row.value, QJsonDocument::Indented))
            << row.name;
        EXPECT_EQ(writerText(row.value, JsonTextWriter::Format::Compact),
                  qtText(row.value, QJsonDocument::Compact))
            << row.name;
    }
}

TEST(JsonTextWriter, readsUtf8StringsAsQtReadsThemWhateverTheirBytes)
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator generator(58);
    QList<QByteArray> texts = {QByteArray(), QByteArray("data:image/png;base64,AAAA"),
                               longMixedString().toUtf8(), QByteArray("\xe2\x82", 2),
                               QByteArray("\xe2\x82"
                                          "a\x80\x80\x80\xff\xf0\x9f\x98",
                                          12)};
    // ASCII alone, every character of it (those escaped too), longer than a piece.
    QByteArray ascii;
    for (int i = 0; i < 200'000; ++i)
        ascii.append(char(i % 128));
    texts.append(ascii);
    // Broken and whole sequences of every kind, longer than a piece and ASCII only now and then.
    for (const int asciiEvery : {7, 5000, 0}) {
        QByteArray bytes;
        for (int i = 0; i < 200'000; ++i) {
            // The upper bound of bounded is exclusive, so the bytes run from 0x80 to 0xff and none
            // of them is ASCII.
            const char byte = char(generator.bounded(0x80, 0x100));
            // With 7 there is an a at every seventh byte, with 5000 only 40 in the whole text.
            // With 0 there is none, and testing asciiEvery first avoids a remainder by zero.
            bytes.append(asciiEvery && i % asciiEvery == 0 ? 'a' : byte);
        }
        texts.append(bytes);
    }
    for (const QByteArray &utf8 : texts) {
        QByteArray written;
        JsonTextWriter writer(written, JsonTextWriter::Format::Compact);
        writer.beginArray();
        writer.utf8String(utf8);
        writer.endArray();
        // QString::fromUtf8 puts replacement characters where the bytes are broken, so utf8String
        // has to break up and replace malformed sequences exactly as Qt does.
        EXPECT_EQ(written, qtText(QJsonArray{QString::fromUtf8(utf8)}, QJsonDocument::Compact))
            << utf8.size() << " bytes";
    }
}

TEST(JsonTextWriter, writesChangedMembersWhereTheChangedObjectWouldHoldThem)
{
    const QJsonObject stored{
        {u"b"_s, 1}, {u"d"_s, QJsonObject{{u"x"_s, 1}}}, {u"f"_s, u"old"_s}, {u"\u00e9"_s, 2}};
    const auto text = [](const QString &value) {
        // The callback runs later, inside object(), when the argument of this lambda is gone, so
        // it holds its own copy of the text.
        return JsonTextWriter::Member([value](JsonTextWriter &writer) { writer.string(value); });
    };
    const struct
    {
        const char *name;
        // A member with a callback replaces or adds its key, and std::nullopt removes it. Keys are
        // ordered by code unit, so an added z (0x7a) belongs before the stored é (0xe9).
        QMap<QString, JsonTextWriter::Member> changes;
        QJsonObject changed;
    } cases[] = {
        {"none", {}, stored},
        {"replaced",
         {{u"d"_s, text(u"new"_s)}},
         QJsonObject{{u"b"_s, 1}, {u"d"_s, u"new"_s}, {u"f"_s, u"old"_s}, {u"\u00e9"_s, 2}}},
        {"added first, between and last",
         {{u"a"_s, text(u"1"_s)}, {u"c"_s, text(u"2"_s)}, {u"z"_s, text(u"3"_s)}},
         QJsonObject{{u"a"_s, u"1"_s},
                     {u"b"_s, 1},
                     {u"c"_s, u"2"_s},
                     {u"d"_s, QJsonObject{{u"x"_s, 1}}},
                     {u"f"_s, u"old"_s},
                     {u"z"_s, u"3"_s},
                     {u"\u00e9"_s, 2}}},
        {"removed, and an absent key left absent",
         {{u"b"_s, std::nullopt}, {u"c"_s, std::nullopt}},
         QJsonObject{{u"d"_s, QJsonObject{{u"x"_s, 1}}}, {u"f"_s, u"old"_s}, {u"\u00e9"_s, 2}}},
        {"into an object nested deeper",
         {{u"d"_s, JsonTextWriter::Member([](JsonTextWriter &writer) {
               // The callback gets the writer at its current position, so a nested object() call
               // can merge changes one level down with the right indentation.
               writer.object(QJsonObject{{u"x"_s, 1}},
                             {{u"y"_s, JsonTextWriter::Member([](JsonTextWriter &inner) {
                                   inner.value(QJsonArray());
                               })}});
           })}},
         QJsonObject{{u"b"_s, 1},
                     {u"d"_s, QJsonObject{{u"x"_s, 1}, {u"y"_s, QJsonArray()}}},
                     {u"f"_s, u"old"_s},
                     {u"\u00e9"_s, 2}}},
    };
    for (const auto &row : cases) {
        for (const auto format :
             {JsonTextWriter::Format::Indented, JsonTextWriter::Format::Compact}) {
            QByteArray written;
            JsonTextWriter writer(written, format);
            // The surrounding array puts the object one level deep, so the indentation of merged
            // members is also checked away from the outermost level.
            writer.beginArray();
            writer.object(stored, row.changes);
            writer.endArray();
            EXPECT_EQ(written, writerText(QJsonArray{row.changed}, format)) << row.name;
        }
    }
}

TEST(JsonTextWriter, tellsWhetherAValueIsWrittenAsAGivenText)
{
    const QJsonObject value{{u"a"_s, QJsonArray{1, u"\u00e9"_s}}};
    const QByteArray atDepthTwo = [&] {
        QByteArray text;
        JsonTextWriter(text, JsonTextWriter::Format::Indented, 2).value(value);
        return text;
    }();
    EXPECT_TRUE(JsonTextWriter::writesAs(value, atDepthTwo, JsonTextWriter::Format::Indented, 2));
    // The same text at another starting depth has other indentation, so the depth is part of the
    // match.
    EXPECT_FALSE(JsonTextWriter::writesAs(value, atDepthTwo, JsonTextWriter::Format::Indented, 1));
    // One byte too few and, below, one byte too many must both fail: neither text may merely be
    // the beginning of the other.
    EXPECT_FALSE(JsonTextWriter::writesAs(value, atDepthTwo.chopped(1),
                                          JsonTextWriter::Format::Indented, 2));
    EXPECT_FALSE(JsonTextWriter::writesAs(value, QByteArray(atDepthTwo + ' '),
                                          JsonTextWriter::Format::Indented, 2));
    EXPECT_FALSE(JsonTextWriter::writesAs(QJsonObject{{u"a"_s, QJsonArray{1, u"e"_s}}}, atDepthTwo,
                                          JsonTextWriter::Format::Indented, 2));
    // A NaN has no JSON form, so it must not count as written even when the given text holds null
    // in its place.
    EXPECT_FALSE(JsonTextWriter::writesAs(QJsonArray{qQNaN()}, "[null]",
                                          JsonTextWriter::Format::Compact, 0));
}

} // namespace jsontext_test
