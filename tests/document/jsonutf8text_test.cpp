// A text member read as UTF-8 is the text nonEmptyText reads, as UTF-8, at every length the
// stored form's head can give (up to 23, one, two and four bytes of length), trimmed the same
// way, and held in a buffer of its own size; a member of another type reads as nonEmptyText
// reads it.
#include <document/jsonutf8text.h>
#include <document/jsonvalues.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace jsonutf8text_test {

TEST(JsonUtf8Text, readsWhatTheTextReaderReadsAsUtf8)
{
    const struct
    {
        const char *name;
        QJsonValue value;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"a short text", u"data:,a"_s, "data:,a"_ba},
        {"23 characters", QString(23, u'a'), QByteArray(23, 'a')},
        {"24 characters", QString(24, u'a'), QByteArray(24, 'a')},
        {"256 characters", QString(256, u'b'), QByteArray(256, 'b')},
        {"70000 characters", QString(70000, u'c'), QByteArray(70000, 'c')},
        {"white space around", u" \t data:,x \r\n"_s, "data:,x"_ba},
        {"other scripts inside", u"data:,caf\u00e9 \u2192 \U0001F600"_s,
         u"data:,caf\u00e9 \u2192 \U0001F600"_s.toUtf8()},
        {"a space of another script at its end", u"data:,x\u00a0"_s, "data:,x"_ba},
        {"a lone surrogate", QString(u"data:,"_s + QChar(char16_t(0xd83d))), "data:,?"_ba},
        {"only white space", u"  \n"_s, std::nullopt},
        {"empty", u""_s, std::nullopt},
        {"a number", 42, "42"_ba},
        {"null", QJsonValue(QJsonValue::Null), std::nullopt},
        {"an object", QJsonObject{{u"a"_s, 1}}, std::nullopt},
    };
    for (const auto &row : cases) {
        // As a document's text parses it, and as built in code.
        const QJsonObject built{{u"member"_s, row.value}};
        const QJsonObject parsed = QJsonDocument::fromJson(QJsonDocument(built).toJson()).object();
        for (const QJsonObject &object : {built, parsed}) {
            const std::optional<QByteArray> read = sarn::nonEmptyUtf8Text(object, u"member"_s);
            EXPECT_EQ(read, row.expected) << row.name;
            const std::optional<QString> asText = sarn::nonEmptyText(object.value(u"member"_s));
            EXPECT_EQ(read, asText ? std::optional(asText->toUtf8()) : std::nullopt) << row.name;
            if (read) {
                EXPECT_LE(read->capacity(), read->size() + 64) << row.name;
            }
        }
    }
    EXPECT_EQ(sarn::nonEmptyUtf8Text(QJsonObject{}, u"member"_s), std::nullopt);
}

} // namespace jsonutf8text_test
