#include <document/jsontext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

TEST(JsonText, readsOnlyObjectsAndArraysWithNothingAfterThem)
{
    EXPECT_TRUE(parseJson(QByteArray(R"({"a":1})")).isObject());
    EXPECT_TRUE(parseJson(QByteArray("[1,2]")).isArray());
    for (const char *bad : {"1", "\"text\"", "null", "{\"a\":1} x", "[] ; alert(1)", "{", "",
                            "{\"a\":1e999}", "{\"a\":NaN}"}) {
        JsonParseFailure failure;
        EXPECT_TRUE(parseJson(QByteArray(bad), &failure).isUndefined()) << bad;
        EXPECT_FALSE(failure.message.isEmpty()) << bad;
    }
}

TEST(JsonText, canReadNumbersBeyondAnyFloatAsNullAndNothingElse)
{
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
    EXPECT_EQ(compactJsonText(object), uR"({"a":"x/y","b":1,"c":3,"d":{"y":null,"z":true}})"_s);

    const auto document = documentJsonText(object);
    ASSERT_TRUE(document);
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
    const QJsonValue nested(QJsonObject{{u"list"_s, QJsonArray{1, QJsonObject{{u"x"_s, inf}}}}});
    EXPECT_FALSE(isWritableJson(nested));
    EXPECT_FALSE(compactJsonText(nested));
    EXPECT_FALSE(documentJsonText(nested));
    EXPECT_FALSE(compactJsonText(QJsonArray{std::numeric_limits<double>::quiet_NaN()}));
    EXPECT_FALSE(compactJsonText(QJsonValue(1)));
    EXPECT_FALSE(compactJsonText(QJsonValue(u"x"_s)));
    EXPECT_TRUE(isWritableJson(QJsonValue(QJsonValue::Null)));
}

TEST(JsonText, escapesSlashesForScripts)
{
    EXPECT_EQ(escapingSlashes(uR"({"a":"</script>"})"_s), uR"({"a":"<\/script>"})"_s);
    EXPECT_EQ(jsonStringLiteral(u"a/b"_s), uR"("a\/b")"_s);
    EXPECT_EQ(jsonStringLiteral(u"line\nquote\"é"_s), uR"("line\nquote\"é")"_s);
}

TEST(JsonText, writesEveryCharacterBeyondAsciiAsAnEscapeThatReadsBackTheSame)
{
    const QByteArray plain = R"({"a":"plain text","b":[1,2]})";
    EXPECT_EQ(asciiJsonBytes(plain).constData(), plain.constData()) << "plain text is not copied";

    const QJsonObject object{{u"é"_s, u"Grüße — “quoted” 🌊 \u2028"_s},
                             {u"list"_s, QJsonArray{u"ü"_s}}};
    const QByteArray ascii = asciiJsonBytes(*documentJsonBytes(object));
    EXPECT_TRUE(std::all_of(ascii.cbegin(), ascii.cend(), [](char c) { return uchar(c) < 0x80; }));
    EXPECT_TRUE(ascii.contains(R"(\ud83c\udf0a)")) << "beyond the first plane: a surrogate pair";
    EXPECT_TRUE(ascii.contains(R"("\u00e9")"));
    EXPECT_EQ(parseJson(ascii), QJsonValue(object));
}
